#include "shell/message_box_prompts.h"

#include <QApplication>
#include <QPushButton>

#include "engine/engine.h"
#include "platform/text_codec.h"
#include "playlist/play_list_builder.h"
#include "shell/fitted_message_box.h"

namespace tg {

namespace {

// What a box stands over: the dialog in front while one is open (the
// settings dialog, the history editor), else the main window.
QWidget* Owner(QWidget* window) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() ? modal : window;
}

// A box whose text is never read as markup: names come from files. A main
// window that was never shown yet (a box during start-up) is shown first,
// so that the box is not left at the screen's corner.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text) {
  if (parent && !parent->isVisible() && !parent->testAttribute(Qt::WA_WState_ExplicitShowHide))
    parent->show();
  FittedMessageBox box(icon, QString::fromUtf8(kProductName), DisplayText(text), QMessageBox::Ok,
                       parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void MessageBoxPrompts::ShowError(const std::string& text) {
  QWidget* front = Owner(window_);
  if (front && front->isVisible() && front->isEnabled()) {
    front->raise();
    front->activateWindow();
  }
  ShowBox(Owner(window_), QMessageBox::Critical, text);
}

void MessageBoxPrompts::ShowInformation(const std::string& text) {
  ShowBox(Owner(window_), QMessageBox::Information, text);
}

bool MessageBoxPrompts::ConfirmQuit() { return Confirm(std::string(kQuitQuestion)); }

bool MessageBoxPrompts::Confirm(const std::string& text) {
  FittedMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                       DisplayText(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                       QMessageBox::NoButton, Owner(window_));
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace tg
