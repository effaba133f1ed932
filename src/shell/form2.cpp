/*
 * Builds the settings dialog in code and carries its values to and from the player's settings
 * functions. The constructor creates the controls at fixed positions, fills them through Show and
 * only then connects their signals. While the dialog is open, the change handlers correct the two
 * count boxes and keep ComboBox2 in step with CheckBox2. OK collects the controls into a
 * tg::SettingsForm and applies it as an engine command, whereas the three Button handlers act at
 * the click without waiting for OK.
 */
#include "shell/form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "player/player.h"
#include "shell/dialog_frame.h"
#include "shell/form3.h"

namespace {

// The form becomes the parent and so deletes the box; the same holds for the other Add helpers.
// Captions are decoded as UTF-8 because they hold Japanese text, object names as Latin-1.
QCheckBox* AddCheckBox(QWidget* form, const char* name, const char* caption, int left, int top,
                       int width) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), form);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(left, top, width, 17);
  return box;
}

QPushButton* AddButton(QWidget* form, const char* name, const char* caption, int left, int top,
                       int width, int height) {
  auto* button = new QPushButton(QString::fromUtf8(caption), form);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, top, width, height);
  // Enter presses the button that has the focus; OK when none has it.
  button->setAutoDefault(true);
  return button;
}

QLabel* AddLabel(QWidget* form, const char* name, const char* caption, int left, int top,
                 int width) {
  auto* label = new QLabel(QString::fromUtf8(caption), form);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(left, top, width, 12);
  return label;
}

QComboBox* AddComboBox(QWidget* form, const char* name, int left, int top,
                       const std::initializer_list<const char*>& items) {
  auto* box = new QComboBox(form);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(left, top, 57, 20);
  // Must come before the completer and line edit calls below: a box that is not editable has no
  // line edit, so lineEdit() would return null.
  box->setEditable(true);
  // Pressing Enter on a typed count must not add it to the drop-down list.
  box->setInsertPolicy(QComboBox::NoInsert);
  // What is typed stays as typed, so a letter always empties the box.
  box->setCompleter(nullptr);
  for (const char* item : items) box->addItem(QString::fromLatin1(item));
  // Counts only: the input method stays off.
  box->setAttribute(Qt::WA_InputMethodEnabled, false);
  // The line edit is a widget of its own and does not take this attribute from the box.
  box->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Only a hint to on-screen keyboards; it rejects nothing, so the change handlers still have to
  // check the text.
  box->setInputMethodHints(Qt::ImhDigitsOnly);
  return box;
}

}  // namespace

TForm2::TForm2(tg::Player& player, const tg::StatusBarLayout& layout,
               std::function<void(bool visible, int clientHeight)> onStatusBar, QWidget* parent)
    : QDialog(parent), player_(player), layout_(layout), onStatusBar_(std::move(onStatusBar)) {
  tg::SetUpFixedDialog(this, "Form2", "設定 - Ondrel Tonegrove", 396, 279);

  // Rows are 24 apart, from 8 down to 224, which puts OK and Cancel at 248.
  CheckBox5 = AddCheckBox(this, "CheckBox5", "演奏時間キャッシュを利用する", 16, 8, 257);
  Button1 = AddButton(this, "Button1", "キャッシュ初期化", 280, 8, 105, 21);
  Label1 = AddLabel(this, "Label1", "ヒストリー保存最大件数", 16, 32, 121);
  // The entries are listed by index, so a sixth one in the array would not appear until it is
  // added here; the same goes for ComboBox2.
  ComboBox1 =
      AddComboBox(this, "ComboBox1", 216, 32,
                  {tg::kHistoryMaxItems[0], tg::kHistoryMaxItems[1], tg::kHistoryMaxItems[2],
                   tg::kHistoryMaxItems[3], tg::kHistoryMaxItems[4]});
  Button3 = AddButton(this, "Button3", "編集", 280, 32, 51, 21);
  Button2 = AddButton(this, "Button2", "初期化", 336, 32, 49, 21);
  CheckBox2 = AddCheckBox(this, "CheckBox2", "曲数が多い場合はメニューを折り返す", 16, 56, 209);
  // The top is 56 + 4: a label 12 high is centred on a box 20 high by (20 - 12) / 2 = 4.
  Label2 = AddLabel(this, "Label2", "曲数", 296, 60, 24);
  ComboBox2 = AddComboBox(
      this, "ComboBox2", 328, 56,
      {tg::kListBreakLineItems[0], tg::kListBreakLineItems[1], tg::kListBreakLineItems[2],
       tg::kListBreakLineItems[3], tg::kListBreakLineItems[4]});
  CheckBox1 = AddCheckBox(
      this, "CheckBox1", "演奏ファイル未指定時、起動と同時に前回のファイルを演奏する", 16, 80, 361);
  CheckBox3 = AddCheckBox(this, "CheckBox3",
                          "リスト演奏後、次のヒストリーを演奏する （次リスト先頭曲より演奏）", 16,
                          104, 361);
  CheckBox4 =
      AddCheckBox(this, "CheckBox4", "タイトルバーに曲のタイトルデータを表示する", 16, 128, 361);
  CheckBox6 = AddCheckBox(this, "CheckBox6", "演奏時間の取得は演奏開始時に行なう", 16, 152, 361);
  CheckBox8 =
      AddCheckBox(this, "CheckBox8", "演奏時ステータスバーにフルパスを表示する", 16, 176, 377);
  CheckBox7 = AddCheckBox(this, "CheckBox7", "ステータスバーを表示する", 16, 200, 369);
  CheckBox9 = AddCheckBox(this, "CheckBox9", "ボタンをフラットにする", 16, 224, 377);
  BitBtn1 = AddButton(this, "BitBtn1", "OK", 200, 248, 91, 25);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn1->setDefault(true);
  BitBtn2 = AddButton(this, "BitBtn2", "キャンセル", 296, 248, 89, 25);
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

  // The tab order: OK and Cancel first, CheckBox7 before CheckBox8.
  QWidget* order[] = {BitBtn1,   BitBtn2,   CheckBox5, Button1,   ComboBox1, Button3,
                      Button2,   CheckBox2, ComboBox2, CheckBox1, CheckBox3, CheckBox4,
                      CheckBox6, CheckBox7, CheckBox8, CheckBox9};
  // Each call links one neighbouring pair, so the 16 controls need 15 calls, made from front to
  // back. A new control has to be put into the array to get its place in the order.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  Show(tg::FillSettingsForm(player_, layout_.visible));

  // Connected once filled: the filling already did what a tick of
  // CheckBox2 does.
  connect(ComboBox1, &QComboBox::editTextChanged, this, &TForm2::ComboBox1Change);
  connect(ComboBox2, &QComboBox::editTextChanged, this, &TForm2::ComboBox2Change);
  connect(CheckBox2, &QCheckBox::toggled, this, &TForm2::CheckBox2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
  // Goes straight to reject, so the form's values are dropped unread; what the three buttons have
  // already done is not taken back.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  tg::CentreOnScreen(this);
  BitBtn1->setFocus();
}

// Copies the form into the controls and does not make the window visible; that is left to exec.
void TForm2::Show(const tg::SettingsForm& f) {
  CheckBox5->setChecked(f.CheckBox5);
  ComboBox1->setEditText(f.ComboBox1);
  CheckBox2->setChecked(f.CheckBox2);
  ComboBox2->setEditText(f.ComboBox2);
  ComboBox2->setEnabled(f.ComboBox2Enabled);
  CheckBox1->setChecked(f.CheckBox1);
  CheckBox3->setChecked(f.CheckBox3);
  CheckBox4->setChecked(f.CheckBox4);
  CheckBox6->setChecked(f.CheckBox6);
  CheckBox8->setChecked(f.CheckBox8);
  CheckBox7->setChecked(f.CheckBox7);
  CheckBox9->setChecked(f.CheckBox9);
}

// Counts are returned as the text stands, not as numbers. The enabled state of ComboBox2 goes
// along so that CheckBox2Click starts from a complete form.
tg::SettingsForm TForm2::Values() const {
  tg::SettingsForm f;
  f.CheckBox5 = CheckBox5->isChecked();
  f.ComboBox1 = ComboBox1->currentText();
  f.CheckBox2 = CheckBox2->isChecked();
  f.ComboBox2 = ComboBox2->currentText();
  f.ComboBox2Enabled = ComboBox2->isEnabled();
  f.CheckBox1 = CheckBox1->isChecked();
  f.CheckBox3 = CheckBox3->isChecked();
  f.CheckBox4 = CheckBox4->isChecked();
  f.CheckBox6 = CheckBox6->isChecked();
  f.CheckBox8 = CheckBox8->isChecked();
  f.CheckBox7 = CheckBox7->isChecked();
  f.CheckBox9 = CheckBox9->isChecked();
  return f;
}

// The values are read inside the command, while the dialog is still open. The lambda holds this,
// so the command has to run before the dialog is destroyed.
void TForm2::BitBtn1Click() {
  // The dialog closes with OK even when a write failed (its error is
  // shown and the options not yet written keep their values).
  player_.engine.RunCommand(
      [this] { tg::ApplySettingsForm(player_, Values(), layout_, onStatusBar_); });
  accept();
}

// Writes the text back only when ComboBoxChange reports a change. Typing a letter after 12 empties
// the box, and that write emits editTextChanged again, so the handler runs a second time, nested,
// on the empty text.
void TForm2::ComboBox1Change() {
  QString text = ComboBox1->currentText();
  if (tg::ComboBoxChange(text)) ComboBox1->setEditText(text);
}

void TForm2::ComboBox2Change() {
  QString text = ComboBox2->currentText();
  if (tg::ComboBoxChange(text)) ComboBox2->setEditText(text);
}

// The toggled signal comes after the state has changed, so Values already holds the new tick. Only
// the two ComboBox2 fields are copied back; a change to another field of f would be lost. Writing
// a different text also sets off ComboBox2Change.
void TForm2::CheckBox2Click() {
  tg::SettingsForm f = Values();
  tg::CheckBox2Click(player_, f);
  ComboBox2->setEnabled(f.ComboBox2Enabled);
  ComboBox2->setEditText(f.ComboBox2);
}

void TForm2::Button1Click() { tg::ClearCacheButton(player_); }

void TForm2::Button2Click() {
  player_.engine.RunCommand([this] { tg::ClearHistoryButton(player_); });
}

// The editor is modal over this dialog and is gone when exec returns. Its result is not read, and
// the controls here are not refilled.
void TForm2::Button3Click() {
  TForm3 editor(player_, this);
  editor.exec();
}
