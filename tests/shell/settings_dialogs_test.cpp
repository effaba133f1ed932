// The settings dialog and the history editor as a user meets them: their
// controls, tab order and keys, driven offscreen by keyboard, and what they
// leave in the settings and history files.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "platform/ini_store.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/form3.h"
#include "shell/status_line.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Drives the settings dialog and the history editor with key and mouse events, then reads back
// their widgets, the recorded prompts and the files in a temporary folder. Each test has its own
// TForm1, built on a fake device and recording prompts. A test either opens the settings dialog
// itself through OpenSettings, which returns at once, or lets the program open a modal dialog. In
// the second case WhenModal has to be called first, because the call that opens the dialog returns
// only after it has closed.
class DialogTest : public ::testing::Test {
 protected:
  std::string Setting(const std::string& key) {
    return IniStore(app.file("Ondrel.ini")).ReadIniString("OndrelTG", key, "<none>");
  }

  // Runs action on the dialog that opens next, once it shows.
  void WhenModal(std::function<void(QWidget*)> action) {
    // The zero timer fires when an event loop next runs, which is the modal dialog's own loop. The
    // action has to close the dialog, or the call that opened it never returns. A failed ASSERT in
    // here leaves only the lambda, not the test.
    QTimer::singleShot(0, [action] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      action(modal);
    });
  }

  TForm2* OpenSettings() {
    StatusBarLayout layout;
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // form has not been shown, as in most tests here.
    layout.visible = !form.StatusBar1->isHidden();
    // The callback does nothing, so a dialog opened this way does not pass a status bar change on
    // to the form. The test that triggers E1 covers the real route.
    auto* dialog = new TForm2(
        form.player(), layout, [](bool, int) {}, &form);
    // The dialog deletes itself after closing, so callers neither free it nor use the pointer
    // afterwards without a check.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // Keyboard focus exists only in the active window, and the tests ask QApplication for the
    // focused widget.
    QApplication::setActiveWindow(dialog);
    return dialog;
  }

  // The order matters: form is built from device and prompts, and as the last member it is
  // destroyed before them and before the folder.
  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  TForm1 form{device, &prompts};
};

TEST_F(DialogTest, SettingsDialogControls) {
  // This dialog is not shown, so the checks below see the state its constructor leaves.
  TForm2 dialog(
      form.player(), StatusBarLayout{}, [](bool, int) {}, &form);
  EXPECT_EQ(dialog.windowTitle(), "設定 - Ondrel Tonegrove");
  EXPECT_EQ(dialog.size(), QSize(396, 279));
  // Equal minimum and maximum sizes keep the user from resizing the dialog.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(dialog.font().pixelSize(), 12);
  EXPECT_EQ(dialog.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));

  // A null caption marks the combo boxes, whose entries are compared separately below.
  struct Control {
    QWidget* widget;
    QRect geometry;
    const char* caption;
  };
  const Control controls[] = {
      {dialog.CheckBox5, {16, 8, 257, 17}, "演奏時間キャッシュを利用する"},
      {dialog.Button1, {280, 8, 105, 21}, "キャッシュ初期化"},
      {dialog.Label1, {16, 32, 121, 12}, "ヒストリー保存最大件数"},
      {dialog.ComboBox1, {216, 32, 57, 20}, nullptr},
      {dialog.Button3, {280, 32, 51, 21}, "編集"},
      {dialog.Button2, {336, 32, 49, 21}, "初期化"},
      {dialog.CheckBox2, {16, 56, 209, 17}, "曲数が多い場合はメニューを折り返す"},
      {dialog.Label2, {296, 60, 24, 12}, "曲数"},
      {dialog.ComboBox2, {328, 56, 57, 20}, nullptr},
      {dialog.CheckBox1,
       {16, 80, 361, 17},
       "演奏ファイル未指定時、起動と同時に前回のファイルを演奏する"},
      {dialog.CheckBox3,
       {16, 104, 361, 17},
       "リスト演奏後、次のヒストリーを演奏する （次リスト先頭曲より演奏）"},
      {dialog.CheckBox4, {16, 128, 361, 17}, "タイトルバーに曲のタイトルデータを表示する"},
      {dialog.CheckBox6, {16, 152, 361, 17}, "演奏時間の取得は演奏開始時に行なう"},
      {dialog.CheckBox8, {16, 176, 377, 17}, "演奏時ステータスバーにフルパスを表示する"},
      {dialog.CheckBox7, {16, 200, 369, 17}, "ステータスバーを表示する"},
      {dialog.CheckBox9, {16, 224, 377, 17}, "ボタンをフラットにする"},
      {dialog.BitBtn1, {200, 248, 91, 25}, "OK"},
      {dialog.BitBtn2, {296, 248, 89, 25}, "キャンセル"},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.widget->objectName().toStdString());
    EXPECT_EQ(c.widget->geometry(), c.geometry);
    if (!c.caption) continue;
    // Check boxes and push buttons share QAbstractButton; labels don't, so they need a cast of
    // their own.
    if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) {
      EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
    } else if (auto* l = qobject_cast<QLabel*>(c.widget)) {
      EXPECT_EQ(l->text(), QString::fromUtf8(c.caption));
    }
  }
  QStringList items1, items2;
  for (int i = 0; i < dialog.ComboBox1->count(); ++i) items1 << dialog.ComboBox1->itemText(i);
  for (int i = 0; i < dialog.ComboBox2->count(); ++i) items2 << dialog.ComboBox2->itemText(i);
  EXPECT_EQ(items1.join(','), "10,20,40,80,200");
  // The trailing comma stands for a fifth entry that is empty.
  EXPECT_EQ(items2.join(','), "20,30,40,50,");
  EXPECT_TRUE(dialog.ComboBox1->isEditable());
  // With input methods off, typed keys reach the field directly instead of going through a
  // Japanese composition first.
  EXPECT_FALSE(dialog.ComboBox1->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(dialog.BitBtn1->isDefault());
  // The track count belongs to the split in CheckBox2 and stays disabled until that is ticked.
  EXPECT_FALSE(dialog.ComboBox2->isEnabled());
  EXPECT_EQ(dialog.ComboBox1->currentText(), "20");
}

TEST_F(DialogTest, SettingsDialogTabOrderAndKeys) {
  TForm2* dialog = OpenSettings();
  // The order does not simply follow the layout: OK and Cancel come first although they sit at the
  // bottom, and CheckBox7 comes before CheckBox8, which is placed above it.
  QWidget* expected[] = {dialog->BitBtn1,   dialog->BitBtn2,   dialog->CheckBox5, dialog->Button1,
                         dialog->ComboBox1, dialog->Button3,   dialog->Button2,   dialog->CheckBox2,
                         dialog->CheckBox1, dialog->CheckBox3, dialog->CheckBox4, dialog->CheckBox6,
                         dialog->CheckBox7, dialog->CheckBox8, dialog->CheckBox9};
  // ComboBox2 is disabled here, so Tab passes it by.
  EXPECT_TRUE(dialog->BitBtn1->hasFocus());
  // The walk starts at 1 because BitBtn1, entry 0, already has the focus.
  for (size_t i = 1; i < std::size(expected); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus may lie on an inner widget, such as the line edit of a combo box, so the loop
    // climbs to the dialog's direct child. A null focus ends the climb and fails the comparison.
    QWidget* focus = QApplication::focusWidget();
    while (focus && focus->parentWidget() != dialog) focus = focus->parentWidget();
    EXPECT_EQ(focus, expected[i]) << i;
  }
  // Space ticks the focused CheckBox9; Enter is OK.
  QTest::keyClick(dialog->CheckBox9, Qt::Key_Space);
  EXPECT_TRUE(dialog->CheckBox9->isChecked());
  QTest::keyClick(dialog->CheckBox9, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Setting("ButtonStyle"), "1");
  EXPECT_EQ(Setting("HistoryMax"), "20");
  // "None" goes with an unticked CheckBox2; a ticked one gives "BarBreak", as the typing test
  // shows.
  EXPECT_EQ(Setting("ListBreak"), "None");
}

TEST_F(DialogTest, SettingsDialogEscapeWritesNothing) {
  // Comparing the whole file catches a change to any key, not just to the one behind CheckBox5.
  const std::string before = app.read("Ondrel.ini");
  TForm2* dialog = OpenSettings();
  // Both Tabs are sent to BitBtn1, yet the second moves on from Cancel: Qt moves the focus from
  // the window's focused widget, not from the widget that received the key.
  QTest::keyClick(dialog->BitBtn1, Qt::Key_Tab);  // Cancel
  QTest::keyClick(dialog->BitBtn1, Qt::Key_Tab);  // CheckBox5
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  // The box starts ticked, so Space unticks it and leaves a change for Escape to throw away.
  EXPECT_FALSE(dialog->CheckBox5->isChecked());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(app.read("Ondrel.ini"), before);
}

TEST_F(DialogTest, SettingsDialogEnterPressesTheFocusedButton) {
  app.setting("HistoryMax", 40);
  app.write("Cache/TGHistory.dat", "/m/a/a.mid\r\n");
  // The form was built before the file was written, so the history has to be loaded by hand.
  form.history().LoadHistory();
  struct Case {
    const char* button;
    bool closes;
    std::vector<std::string> said;  // the information boxes
  };
  // Button2 comes last because it clears the history that the editor in the Button3 row works on.
  const Case cases[] = {
      {"BitBtn2", true, {}},  // キャンセル
      {"Button1", false, {"キャッシュを消去しました。"}},
      {"Button3", false, {}},  // 編集: the editor, closed by Esc
      {"Button2", false, {"ヒストリーを消去しました。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string before = app.read("Ondrel.ini");
    prompts.information.clear();
    TForm2* dialog = OpenSettings();
    // This pointer turns null when the dialog is deleted, which the plain pointer can't tell.
    QPointer<TForm2> alive(dialog);
    dialog->CheckBox9->setChecked(true);  // what OK would write
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    button->setFocus();
    bool editorOpened = false;
    if (std::string(c.button) == "Button3") {
      // This has to be set up before the Return key is sent, since the editor runs its own event
      // loop inside that keyClick. For the same reason the captured local is still alive when the
      // action runs.
      WhenModal([&editorOpened](QWidget* modal) {
        editorOpened = dynamic_cast<TForm3*>(modal) != nullptr;
        QTest::keyClick(modal, Qt::Key_Escape);
      });
    }
    QTest::keyClick(button, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.read("Ondrel.ini"), before);
    EXPECT_EQ(prompts.information, c.said);
    EXPECT_EQ(editorOpened, std::string(c.button) == "Button3");
    // A closed dialog may be gone already or only hidden with its deletion still pending, and both
    // count as closed. Testing alive first keeps the second half from touching a deleted dialog.
    ASSERT_EQ(alive.isNull() || !dialog->isVisible(), c.closes);
    if (!c.closes) {
      // With the focus off the buttons, Enter is OK again.
      dialog->CheckBox5->setFocus();
      // Key_Enter is the key on the number pad, so together with Key_Return above both Enter keys
      // are covered.
      QTest::keyClick(dialog->CheckBox5, Qt::Key_Enter);
      QCoreApplication::processEvents();
      EXPECT_EQ(Setting("ButtonStyle"), "1");
    }
  }
}

TEST_F(DialogTest, TypingALetterEmptiesTheCountAndOkSetsTwenty) {
  TForm2* dialog = OpenSettings();
  dialog->ComboBox1->setFocus();
  // With all text selected, the typed 4 replaces the old count instead of being added to it.
  dialog->ComboBox1->lineEdit()->selectAll();
  QTest::keyClicks(dialog->ComboBox1->lineEdit(), "4");
  EXPECT_EQ(dialog->ComboBox1->currentText(), "4");
  QTest::keyClicks(dialog->ComboBox1->lineEdit(), "x");
  // A character that is not a digit empties the whole field, including the 4 typed just before.
  EXPECT_EQ(dialog->ComboBox1->currentText(), "");
  // Ticking the split enables the track count.
  QTest::keyClick(dialog->CheckBox2, Qt::Key_Space);
  EXPECT_TRUE(dialog->ComboBox2->isEnabled());
  // No count was chosen here: 50 is what the box shows once it is enabled.
  EXPECT_EQ(dialog->ComboBox2->currentText(), "50");
  dialog->BitBtn1->click();
  // An empty count does not stop OK. The user is told, 20 is stored in its place and the other
  // settings are still written.
  EXPECT_EQ(prompts.errors,
            std::vector<std::string>{"ヒストリー件数が無効です。20件に設定します。"});
  EXPECT_EQ(Setting("HistoryMax"), "20");
  EXPECT_EQ(Setting("ListBreak"), "BarBreak");
  EXPECT_EQ(Setting("ListBreakLine"), "50");
}

// The trigger of E1 blocks until the dialog closes. Checks on the open dialog therefore sit in the
// WhenModal actions, and checks on the window follow each trigger.
TEST_F(DialogTest, E1OpensTheDialogAndUpdatesTheWindowAfterIt) {
  form.show();
  ASSERT_EQ(form.state().ButtonStyle, 0);
  // Unticking the status bar and ticking flat buttons, then OK by Enter.
  WhenModal([this](QWidget* modal) {
    auto* dialog = dynamic_cast<TForm2*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->focusWidget(), dialog->BitBtn1);
    dialog->CheckBox7->setChecked(false);
    dialog->CheckBox9->setChecked(true);
    // The buttons change only after the dialog has closed.
    EXPECT_FALSE(form.PlayBtn->autoRaise());
    QTest::keyClick(dialog->BitBtn1, Qt::Key_Return);
  });
  // Clearing the log leaves only the commands that E1 itself causes.
  device.ClearLog();
  form.E1->trigger();
  EXPECT_EQ(device.Log(), std::vector<std::string>{"status midifile mode"});
  EXPECT_TRUE(form.PlayBtn->autoRaise());
  EXPECT_TRUE(form.StatusBar1->isHidden());
  // The menu bar's height depends on the style and font, so it is taken off first. What remains is
  // 26 without the status bar and 45 with it, so the bar takes up 19.
  EXPECT_EQ(form.height() - form.MainMenu1->sizeHint().height(), 26);
  EXPECT_EQ(Setting("StatusBarOnOff"), "0");

  // Again, ticking it back; Cancel still brings the buttons up to date.
  WhenModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<TForm2*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The reopened dialog takes its tick from the window's present state, where the bar is now
    // hidden.
    EXPECT_FALSE(dialog->CheckBox7->isChecked());
    dialog->CheckBox7->setChecked(true);
    QTest::keyClick(dialog->BitBtn1, Qt::Key_Return);
  });
  form.E1->trigger();
  EXPECT_FALSE(form.StatusBar1->isHidden());
  EXPECT_EQ(form.height() - form.MainMenu1->sizeHint().height(), 45);

  // This puts the buttons out of step with the stored style, so that the update after the dialog
  // has something to put right.
  form.SetButtonsFlat(0);
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  form.E1->trigger();
  EXPECT_TRUE(form.PlayBtn->autoRaise());  // ButtonStyle is still 1
}

TEST_F(DialogTest, HistoryEditorByKeyboard) {
  // "曲" in Shift-JIS names the second folder.
  const std::string sjis = "/m/\x8b\xc8/b.mid";
  app.write("Cache/TGHistory.dat", "/m/a/a.mid\r\n" + sjis + "\r\n/m/c/c.mid\r\n");
  form.history().LoadHistory();
  form.history().RebuildHistoryMenu();
  // With a track list loaded, the first line counts as playing and can't be deleted. The next test
  // leaves the list empty and deletes its first line.
  form.state().TrackList.Add("/m/a/a.mid");  // a list is loaded

  TForm3 editor(form.player(), &form);
  EXPECT_EQ(editor.windowTitle(), "ヒストリーの編集 - Ondrel Tonegrove");
  EXPECT_EQ(editor.size(), QSize(408, 191));
  EXPECT_EQ(editor.ListBox1->geometry(), QRect(8, 0, 393, 137));
  EXPECT_EQ(editor.BitBtn1->geometry(), QRect(8, 144, 89, 25));
  EXPECT_EQ(editor.BitBtn2->geometry(), QRect(216, 144, 89, 25));
  EXPECT_EQ(editor.BitBtn3->geometry(), QRect(312, 144, 89, 25));
  EXPECT_EQ(editor.StatusBar1->geometry(), QRect(0, 172, 408, 19));
  EXPECT_EQ(editor.StatusBar1->currentMessage(), "不要なヒストリーを削除する事が出来ます。");
  EXPECT_EQ(editor.BitBtn1->text(), "削除");
  EXPECT_EQ(editor.BitBtn3->text(), "キャンセル");
  // Enter presses the focused button; OK when the focus is on none.
  EXPECT_TRUE(editor.BitBtn2->isDefault());
  for (QPushButton* b : {editor.BitBtn1, editor.BitBtn2, editor.BitBtn3})
    EXPECT_TRUE(b->autoDefault());
  ASSERT_EQ(editor.ListBox1->count(), 3);
  // The file holds Shift-JIS bytes, while the list shows them decoded.
  EXPECT_EQ(editor.ListBox1->item(1)->text(), QString::fromUtf8("/m/曲/b.mid"));

  editor.show();
  QApplication::setActiveWindow(&editor);
  EXPECT_TRUE(editor.ListBox1->hasFocus());
  // The first line is chosen from the start: it is the folder playing.
  EXPECT_EQ(editor.ListBox1->currentRow(), 0);
  // Qt keeps the current row and the selection apart, so both are checked.
  ASSERT_EQ(editor.ListBox1->selectedItems().size(), 1);
  EXPECT_EQ(editor.ListBox1->row(editor.ListBox1->selectedItems()[0]), 0);
  QTest::keyClick(editor.ListBox1, Qt::Key_Return);
  QTest::keyClick(editor.ListBox1, Qt::Key_Space);
  // Return and Space each tried to delete the line, hence two copies of the same message.
  EXPECT_EQ(prompts.errors, std::vector<std::string>(2, "現在演奏中のフォルダは消せません。"));
  EXPECT_EQ(editor.ListBox1->count(), 3);
  // Down selects the Shift-JIS line, Space deletes it (not only moves).
  QTest::keyClick(editor.ListBox1, Qt::Key_Down);
  // The earlier Space came without Shift; this one has it held, and both have to be taken as the
  // delete key.
  QKeyEvent shiftSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
  QApplication::sendEvent(editor.ListBox1, &shiftSpace);
  ASSERT_EQ(editor.ListBox1->count(), 2);
  EXPECT_EQ(editor.ListBox1->item(1)->text(), "/m/c/c.mid");
  // A double-click deletes too.
  const QPoint line2 = editor.ListBox1->visualItemRect(editor.ListBox1->item(1)).center();
  // A real double-click begins with a single click, so both are sent. They go to the viewport
  // because visualItemRect gives viewport coordinates.
  QTest::mouseClick(editor.ListBox1->viewport(), Qt::LeftButton, {}, line2);
  QTest::mouseDClick(editor.ListBox1->viewport(), Qt::LeftButton, {}, line2);
  EXPECT_EQ(editor.ListBox1->count(), 1);
  // Enter does not close the editor.
  EXPECT_TRUE(editor.isVisible());
  // Enter on OK does.
  editor.BitBtn2->setFocus();
  QTest::keyClick(editor.BitBtn2, Qt::Key_Return);
  EXPECT_FALSE(editor.isVisible());
  // The editor lives on the stack and is only hidden by OK, so its result can still be read.
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  // The two deletions reach the file and the menu through OK; the line for the playing folder is
  // what remains.
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/m/a/a.mid\r\n");
  ASSERT_EQ(form.History1->actions().size(), 1);
}

TEST_F(DialogTest, HistoryEditorCancelAndTheSettingsButton) {
  app.write("Cache/TGHistory.dat", "/m/a/a.mid\r\n/m/b/b.mid\r\n");
  form.history().LoadHistory();
  form.history().RebuildHistoryMenu();
  TForm2* dialog = OpenSettings();
  // Button3 opens the editor over the dialog; a deletion, then Enter on
  // キャンセル.
  WhenModal([](QWidget* modal) {
    auto* editor = dynamic_cast<TForm3*>(modal);
    ASSERT_NE(editor, nullptr);
    // No track list is loaded in this test, so Return on the first line deletes it without an
    // error.
    QTest::keyClick(editor->ListBox1, Qt::Key_Return);
    EXPECT_EQ(editor->ListBox1->count(), 1);
    // The focus has to leave the list first, since Return there would delete another line.
    editor->BitBtn3->setFocus();
    QTest::keyClick(editor->BitBtn3, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    if (editor->isVisible()) editor->reject();  // the test goes on either way
  });
  dialog->Button3->click();
  // The deletion was made only in the editor's own list, so Cancel leaves both lines in the file
  // and both entries in the menu.
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/m/a/a.mid\r\n/m/b/b.mid\r\n");
  EXPECT_EQ(form.History1->actions().size(), 2);
  // The clearing buttons act at once and say so; Cancel does not undo.
  app.write("Cache/TGName.dat", "x\r\n");
  dialog->Button1->click();
  dialog->Button2->click();
  EXPECT_EQ(prompts.information,
            (std::vector<std::string>{"キャッシュを消去しました。", "ヒストリーを消去しました。"}));
  dialog->BitBtn2->click();
  // The files are removed, not just emptied, and the menu is cleared along with the history.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(app.file("Cache/TGName.dat"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(app.file("Cache/TGHistory.dat"))));
  EXPECT_TRUE(form.History1->actions().isEmpty());
}

}  // namespace
}  // namespace tg::test
