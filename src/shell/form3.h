#pragma once
// TForm3: the history editor. It shows the lines of a HistoryEditor
// (src/player/history_editor.h holds what it does): each line is shown as
// text, while the editor keeps its bytes.
#include <QDialog>

#include "player/history_editor.h"

class QListWidget;
class QPushButton;
class QStatusBar;

namespace tg {
class Player;
}

class TForm3 : public QDialog {
 public:
  explicit TForm3(tg::Player& player, QWidget* parent = nullptr);

  // Deletes the selected line (unless it is the folder playing).
  void BitBtn1Click();
  // OK: the history becomes the lines left.
  void BitBtn2Click();

  const tg::HistoryEditor& editor() const { return editor_; }

  QListWidget* ListBox1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QStatusBar* StatusBar1;

 protected:
  // Enter and Space in ListBox1 delete, whatever the modifier keys.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  tg::Player& player_;
  tg::HistoryEditor editor_;
};
