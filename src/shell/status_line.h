#pragma once
// StatusBar1: a status bar with one simple text panel. The panel is a label,
// so hovering menu items (which post empty status tips) never clears it.
#include <QLabel>
#include <QStatusBar>

namespace tg {

class StatusLine : public QStatusBar {
 public:
  explicit StatusLine(QWidget* parent = nullptr) : QStatusBar(parent) {
    panel_ = new QLabel(this);
    panel_->setTextFormat(Qt::PlainText);  // names of folders, never markup
    addWidget(panel_, 1);
  }
  QString SimpleText() const { return panel_->text(); }
  void SetSimpleText(const QString& text) { panel_->setText(text); }

 private:
  QLabel* panel_;
};

}  // namespace tg
