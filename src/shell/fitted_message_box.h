#pragma once
// The program's message box: it stands centred over the window or dialog
// it belongs to (its parent), and is wide enough for the window manager to
// show its whole caption beside the frame's buttons.
#include <QMessageBox>
#include <QPointer>

class QFont;
class QGridLayout;
class QShowEvent;

namespace tg {

// The least width of a box captioned caption. Title bars draw the caption
// in a bold face of about the desktop's size, so it is measured in bold, in
// the larger of font and the desktop's title font; six line heights of that
// face are added for the frame's buttons (window menu, minimise, maximise,
// close, each about a title bar high) and the title bar's margins.
int CaptionFitWidth(const QString& caption, const QFont& font);

class FittedMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StandOverOwner();

  QPointer<QGridLayout> widened_;  // the layout given the caption's width
};

}  // namespace tg
