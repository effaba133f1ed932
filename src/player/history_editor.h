#pragma once
// The history editor without its window: a copy of the history taken when
// it opens, lines deleted from the copy (never the first one while a list
// is loaded: it is the folder playing), and OK replacing the history with
// what is left. The dialog TForm3 shows Lines() and calls these.
#include <string>
#include <vector>

namespace tg {

class Player;

inline constexpr const char* kPlayingFolderError = "現在演奏中のフォルダは消せません。";
inline constexpr const char* kEditorHint = "不要なヒストリーを削除する事が出来ます。";

class HistoryEditor {
 public:
  // Opening: when the history file exists, HistoryList is filled from it
  // and the editor's lines are its entries (bytes, as stored); otherwise
  // the editor is empty and HistoryList is left as it was.
  explicit HistoryEditor(Player& player);

  const std::vector<std::string>& Lines() const { return lines_; }

  // Deletes the line at selected (-1: none selected, nothing happens).
  // With a list loaded the first line is refused with the error box.
  // True when a line was deleted.
  bool Delete(int selected);

  // OK: the history becomes the lines, then History1 and the file follow
  // (a failed write throws WriteError).
  void Accept();

 private:
  Player& player_;
  std::vector<std::string> lines_;
};

}  // namespace tg
