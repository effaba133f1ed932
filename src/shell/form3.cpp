#include "shell/form3.h"

#include <algorithm>

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include "platform/text_codec.h"
#include "player/player.h"
#include "shell/dialog_frame.h"

namespace {

QPushButton* AddButton(QWidget* form, const char* name, const char* caption, int left) {
  auto* button = new QPushButton(QString::fromUtf8(caption), form);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, 144, 89, 25);
  // Enter presses the button that has the focus (in the list it deletes a
  // line, see eventFilter).
  button->setAutoDefault(true);
  return button;
}

}  // namespace

TForm3::TForm3(tg::Player& player, QWidget* parent)
    : QDialog(parent), player_(player), editor_(player) {
  tg::SetUpFixedDialog(this, "Form3", "ヒストリーの編集 - Ondrel Tonegrove", 408, 191);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(8, 0, 393, 137);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  // Shown as text; the editor keeps each line's bytes.
  for (const std::string& line : editor_.Lines()) ListBox1->addItem(tg::DisplayPath(line));
  ListBox1->installEventFilter(this);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm3::BitBtn1Click);

  BitBtn1 = AddButton(this, "BitBtn1", "削除", 8);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  BitBtn2 = AddButton(this, "BitBtn2", "OK", 216);
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn3 = AddButton(this, "BitBtn3", "キャンセル", 312);
  BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(ListBox1, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  setTabOrder(BitBtn2, BitBtn3);
  BitBtn2->setDefault(true);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setGeometry(0, 172, 408, 19);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->showMessage(QString::fromUtf8(tg::kEditorHint));

  tg::CentreOnScreen(this);
  // The first line is chosen from the start, so that Enter, Space and 削除
  // act on it at once.
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  ListBox1->setFocus();
}

void TForm3::BitBtn1Click() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  const int row = selected.isEmpty() ? -1 : ListBox1->row(selected.first());
  if (!editor_.Delete(row)) return;
  delete ListBox1->takeItem(row);
  // Nothing is selected after a deletion.
  ListBox1->clearSelection();
}

void TForm3::BitBtn2Click() {
  player_.engine.RunCommand([this] { editor_.Accept(); });
  accept();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == ListBox1 && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      // The key is the list's, never a shortcut's (the main window plays
      // and pauses with Space).
      if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
      }
      BitBtn1Click();
      return true;
    }
    // With nothing selected, the first arrow key selects the line that has
    // the focus frame (the list puts it on the first line by itself).
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
    if (type == QEvent::KeyPress && arrow && ListBox1->selectedItems().isEmpty() &&
        ListBox1->count() > 0) {
      ListBox1->setCurrentRow(std::max(0, ListBox1->currentRow()),
                              QItemSelectionModel::ClearAndSelect);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
