#include "shell/message_box_prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "engine/engine.h"
#include "platform/text_codec.h"
#include "playlist/play_list_builder.h"

namespace tg {

namespace {

// A box whose text is never read as markup: names come from files. It
// stands over the main window; one that was never shown yet (a box during
// start-up) is shown first, so that the box is not left at the screen's
// corner.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text) {
  if (parent && !parent->isVisible() && !parent->testAttribute(Qt::WA_WState_ExplicitShowHide))
    parent->show();
  QMessageBox box(icon, QString::fromUtf8(kProductName), DisplayText(text), QMessageBox::Ok,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void MessageBoxPrompts::ShowError(const std::string& text) {
  QWidget* front = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_;
  if (front && front->isVisible() && front->isEnabled()) {
    front->raise();
    front->activateWindow();
  }
  ShowBox(window_, QMessageBox::Critical, text);
}

void MessageBoxPrompts::ShowInformation(const std::string& text) {
  ShowBox(window_, QMessageBox::Information, text);
}

bool MessageBoxPrompts::ConfirmQuit() {
  return Confirm(std::string(kQuitQuestion));
}

bool MessageBoxPrompts::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                  DisplayText(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  QMessageBox::NoButton, window_);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace tg
