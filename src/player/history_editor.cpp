/*
 * Edits a copy of the history entries, so deletions reach the player only when Accept hands the
 * remaining lines back.
 */
#include "player/history_editor.h"

#include "platform/file_system.h"
#include "player/player.h"

namespace tg {

HistoryEditor::HistoryEditor(Player& player) : player_(player) {
  if (!FileExists(player_.history.HistoryPath())) return;
  player_.history.LoadHistory();
  lines_ = player_.state().HistoryList.Items();
}

bool HistoryEditor::Delete(int selected) {
  // Tested before the playing-folder rule, so -1 returns quietly, without an error box.
  if (selected < 0 || selected >= static_cast<int>(lines_.size())) return false;
  if (!player_.state().TrackList.Empty() && selected == 0) {
    player_.engine.ShowError(kPlayingFolderError);
    return false;
  }
  lines_.erase(lines_.begin() + selected);
  return true;
}

void HistoryEditor::Accept() { player_.history.ReplaceHistory(lines_); }

}  // namespace tg
