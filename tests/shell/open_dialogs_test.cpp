// The folder browser, the open-file dialog and drops hand the exact bytes
// of a name to LoadPlayList; Qt's own texts in Japanese; one font.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/player_state.h"
#include "platform/text_codec.h"
#include "shell/app_font.h"
#include "shell/file_dialog.h"
#include "shell/form1.h"
#include "shell/open_sources.h"
#include "shell/translations.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Load = std::pair<std::string, std::string>;

// Shift-JIS "テスト.mid" and the folder "ソフト", whose "ソ" ends in 0x5C.
const std::string kSjisFile = "\x83\x65\x83\x58\x83\x67.mid";
const std::string kSjisFolder = "\x83\x5c\x83\x74\x83\x67";

// OpenSources on a bare window, recording each LoadPlayList call.
class OpenDialogsTest : public ::testing::Test {
 protected:
  // Music holds one file whose name is not UTF-8, one plain file, one of a type the player does
  // not list and one hidden file, so a single folder tests decoding, filtering and hiding. The
  // returned path ends in a slash; the tests append names to it directly.
  void SetUp() override {
    music = app.folder("Music/", {kSjisFile, "b.mid", "notes.txt", ".hidden.mid"});
    app.folder("Music/" + kSjisFolder + "/", {"in.mid"});
    sources = std::make_unique<OpenSources>(
        &window, state, [this](const std::string& folder, const std::string& name) {
          loads.emplace_back(folder, name);
        });
    sources->BringMainToFront = [] {};
  }
  // Names that are not UTF-8 are removed by their bytes.
  void TearDown() override { std::filesystem::remove_all(music); }

  // Runs step on the dialog that the next modal run shows.
  static void OnDialog(std::function<void(ByteFileDialog&)> step) {
    // The click that opens a dialog blocks in its own event loop, so the step is queued first and
    // runs inside that loop. Call OnDialog before each click; one call serves one dialog.
    QTimer::singleShot(0, [step] {
      auto* dialog = dynamic_cast<ByteFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        ADD_FAILURE() << "no dialog of the program's own";
        // An unexpected modal window is closed here, or the blocked click would never return and
        // the test would hang.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      step(*dialog);
      // A step that leaves the dialog open ends as a cancel. This also covers a failed ASSERT in a
      // step, which returns from the step's lambda only.
      if (dialog->isVisible()) dialog->reject();
    });
  }

  // Looks an item up by its decoded text, not its bytes; nullptr if no item shows exactly that
  // text.
  static QTreeWidgetItem* ItemShowing(ByteFileDialog& d, const QString& shown) {
    const auto found = d.view()->findItems(shown, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }

  static QStringList Shown(ByteFileDialog& d) {
    QStringList shown;
    for (int i = 0; i < d.view()->topLevelItemCount(); ++i)
      shown << d.view()->topLevelItem(i)->text(0);
    return shown;
  }

  TempAppDir app;
  std::string music;
  QMainWindow window;
  PlayerState state;
  // Declared after window and state, which it is built on, so that it is destroyed before them.
  std::unique_ptr<OpenSources> sources;
  std::vector<Load> loads;
};

TEST_F(OpenDialogsTest, FolderBrowserReturnsAShiftJisFolderByTheKeyboard) {
  sources->InitDir = app.file("Music");
  QStringList firstShown;
  OnDialog([&](ByteFileDialog& d) {
    // Starts in the parent with the last folder selected.
    firstShown = Shown(d);
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Music"));
    // Enter in the list goes into the selected folder and keeps the dialog open, while Enter in
    // the name field below accepts the selection. The walk is parent, Music, ソフト, back to Music,
    // then ソフト accepted from there.
    QTest::keyClick(d.view(), Qt::Key_Return);
    EXPECT_EQ(Shown(d), QStringList{QStringLiteral("ソフト")}) << "folders only";
    d.view()->setCurrentItem(ItemShowing(d, QStringLiteral("ソフト")));
    QTest::keyClick(d.view(), Qt::Key_Return);
    EXPECT_EQ(d.listing().folder(), music + kSjisFolder + "/");
    QTest::keyClick(d.view(), Qt::Key_Backspace);
    EXPECT_EQ(d.listing().folder(), music);
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("ソフト")) << "the folder left is selected";
    QTest::keyClick(d.nameEdit(), Qt::Key_Return);
  });
  sources->Folder1Click();
  EXPECT_TRUE(firstShown.contains(QStringLiteral("Music")));
  // A chosen folder is loaded with a trailing slash and an empty file name, while InitDir
  // remembers it without the slash.
  EXPECT_EQ(loads, (std::vector<Load>{{music + kSjisFolder + "/", ""}}));
  EXPECT_EQ(sources->InitDir, music + kSjisFolder);

  OnDialog([](ByteFileDialog& d) { d.reject(); });
  sources->Folder1Click();
  EXPECT_EQ(loads.size(), 1u) << "a cancel opens nothing";
}

TEST_F(OpenDialogsTest, OpenDialogListsAndReturnsAShiftJisFile) {
  sources->OpenDialogDir = music;
  OnDialog([&](ByteFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("開く"));
    EXPECT_EQ(d.typeBox()->count(), 4);
    EXPECT_EQ(d.typeBox()->currentText(),
              QStringLiteral("全ての演奏ファイル(*.mid;*.midi;*.mp3;*.rmi;*.wav)"));
    // Folders come first, then files. notes.txt is missing because the type filter leaves it out,
    // and .hidden.mid because the hidden box is not ticked yet.
    EXPECT_EQ(Shown(d), (QStringList{QStringLiteral("ソフト"), QStringLiteral("b.mid"),
                                     QStringLiteral("テスト.mid")}));
    d.hiddenBox()->setChecked(true);
    EXPECT_TRUE(Shown(d).contains(QStringLiteral(".hidden.mid")));
    d.view()->setCurrentItem(ItemShowing(d, QStringLiteral("テスト.mid")));
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("テスト.mid"));
    QTest::keyClick(d.view(), Qt::Key_Return);
  });
  sources->Open1Click();
  EXPECT_EQ(loads, (std::vector<Load>{{music, kSjisFile}}));
  EXPECT_EQ(sources->OpenDialogDir, music);

  // A typed name, and a folder gone into on the way.
  OnDialog([&](ByteFileDialog& d) {
    d.nameEdit()->insert(QStringLiteral("ソフト"));  // typed
    // Enter on a folder's name moves into that folder instead of accepting it, so the same dialog
    // can then take in.mid from there.
    QTest::keyClick(d.nameEdit(), Qt::Key_Return);
    EXPECT_EQ(d.listing().folder(), music + kSjisFolder + "/");
    QTest::keyClicks(d.nameEdit(), QStringLiteral("in.mid"));
    QTest::keyClick(d.nameEdit(), Qt::Key_Return);
  });
  sources->Open1Click();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads.back(), Load(music + kSjisFolder + "/", "in.mid"));
}

// HOME names another folder while it lives.
class ScopedHome {
 public:
  // Must outlive the clicks that open the dialogs, as HOME is wanted while they run.
  explicit ScopedHome(const std::string& home) : old_(qgetenv("HOME")) {
    qputenv("HOME", QByteArray::fromStdString(home));
  }
  ~ScopedHome() { qputenv("HOME", old_); }

 private:
  QByteArray old_;
};

QPushButton* ButtonShowing(ByteFileDialog& d, const QString& text) {
  for (QPushButton* button : d.findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// Types text over the field's text; what QTest cannot type as keys (it
// sends Latin-1 only) is put in as an input method would.
void TypeInto(QLineEdit* edit, const QString& text) {
  // Select all and Delete empty the field by keys. For "~/Music/ソフト" the first eight characters
  // are then typed as keys and the last three inserted.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  for (const QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClick(edit, c.toLatin1());
    else
      edit->insert(QString(c));
  }
}

TEST_F(OpenDialogsTest, PlaceFieldGoesToATypedFolderAndEnterNeverTakesTheFolderShown) {
  // With the application folder as home, "~/Music/ソフト" leads to the Shift-JIS folder made in
  // SetUp.
  ScopedHome home(app.path());
  sources->InitDir = app.file("Music");
  OnDialog([&](ByteFileDialog& d) {
    EXPECT_FALSE(d.placeEdit()->isReadOnly());
    // Enter in the place field as shown stays there, its entry still chosen.
    d.placeEdit()->setFocus();
    QTest::keyClick(d.placeEdit(), Qt::Key_Return);
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.listing().folder(), app.path());
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Music"));
    auto* note = d.findChild<QLabel*>(QStringLiteral("placeNote"));
    ASSERT_NE(note, nullptr);

    // "~" is the home folder; a name that is not UTF-8 is typed as shown.
    TypeInto(d.placeEdit(), QStringLiteral("~/Music/ソフト"));
    QTest::keyClick(d.placeEdit(), Qt::Key_Return);
    ASSERT_TRUE(d.isVisible());
    // The typed text is decoded text, yet the folder reached must carry the original Shift-JIS
    // bytes, so the dialog has to match what it shows back to the name on disk.
    EXPECT_EQ(d.listing().folder(), music + kSjisFolder + "/");
    EXPECT_EQ(d.placeEdit()->text(), QString::fromStdString(music) + QStringLiteral("ソフト/"));
    EXPECT_FALSE(note->isVisible());

    // Texts that name no folder are reported in the dialog, which stays.
    const struct {
      QString typed;
      QString says;
    } wrong[] = {
        {QStringLiteral("../b.mid"), QStringLiteral("フォルダーではありません。")},
        {QStringLiteral("/no/such/place"), QStringLiteral("フォルダーが見つかりません。")},
    };
    for (const auto& w : wrong) {
      SCOPED_TRACE(w.typed.toStdString());
      TypeInto(d.placeEdit(), w.typed);
      QTest::keyClick(d.placeEdit(), Qt::Key_Return);
      ASSERT_TRUE(d.isVisible());
      EXPECT_EQ(d.listing().folder(), music + kSjisFolder + "/");
      EXPECT_EQ(d.placeEdit()->text(), w.typed) << "the text is kept to be put right";
      EXPECT_TRUE(note->isVisible());
      EXPECT_TRUE(note->text().startsWith(w.says)) << note->text().toStdString();
    }
    QTest::keyClicks(d.placeEdit(), QStringLiteral("x"));
    EXPECT_FALSE(note->isVisible()) << "typing again clears the report";

    // Nothing chosen: Enter in the list or the empty name field takes nothing.
    ASSERT_EQ(d.view()->topLevelItemCount(), 0);
    d.view()->setFocus();
    QTest::keyClick(d.view(), Qt::Key_Return);
    ASSERT_TRUE(d.isVisible());
    d.nameEdit()->setFocus();
    QTest::keyClick(d.nameEdit(), Qt::Key_Return);
    ASSERT_TRUE(d.isVisible());
    EXPECT_TRUE(loads.empty());
    // The OK button takes the folder shown.
    QPushButton* ok = ButtonShowing(d, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  sources->Folder1Click();
  EXPECT_EQ(loads, (std::vector<Load>{{music + kSjisFolder + "/", ""}}));
}

TEST_F(OpenDialogsTest, DialogsStartAtTheOpenListElseTheNewestHistoryFolderElseHome) {
  const std::string home = app.folder("Home/");
  ScopedHome scopedHome(home);
  const std::string sjis = music + kSjisFolder + "/";
  // Each row gives the lists and the expected start of both dialogs. In the first row the open
  // list wins over the history. In the second the first history entry counts, so the browser shows
  // Music with ソフト selected and the file dialog is inside ソフト. When home is the fallback, the
  // browser shows home itself with nothing selected, not its parent.
  const struct {
    const char* what;
    std::vector<std::string> tracks;
    std::vector<std::string> history;
    std::string browserFolder;  // the browser shows the start's parent,
    QString browserSelects;     // with the start selected
    std::string fileFolder;
  } cases[] = {
      {"open list",
       {music + "b.mid"},
       {sjis + "in.mid"},
       app.path(),
       QStringLiteral("Music"),
       music},
      {"history", {}, {sjis + "in.mid", music + "b.mid"}, music, QStringLiteral("ソフト"), sjis},
      {"history of a folder gone", {}, {app.file("Gone/a.mid")}, home, QString(), home},
      {"nothing", {}, {}, home, QString(), home},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // state lives through the whole loop, so both lists are emptied or a row would inherit the
    // tracks and history of the one before.
    state.TrackList.Clear();
    state.TrackList.AddStrings(c.tracks);
    state.HistoryList.Clear();
    state.HistoryList.AddStrings(c.history);
    std::string browserFolder, fileFolder;
    QString selected;
    // The step only reads; OnDialog then rejects the dialog, which is why loads is still empty
    // after all rows.
    OnDialog([&](ByteFileDialog& d) {
      browserFolder = d.listing().folder();
      selected = d.nameEdit()->text();
    });
    sources->Folder1Click();
    OnDialog([&](ByteFileDialog& d) { fileFolder = d.listing().folder(); });
    sources->Open1Click();
    EXPECT_EQ(browserFolder, c.browserFolder);
    EXPECT_EQ(selected, c.browserSelects);
    EXPECT_EQ(fileFolder, c.fileFolder);
  }
  EXPECT_TRUE(loads.empty());
}

// Drop data as the platform hands it over: the list's bytes as sent
// (QMimeData::setData would parse them as UTF-8).
class RawUriList : public QMimeData {
 public:
  explicit RawUriList(QByteArray list) : list_(std::move(list)) {}
  QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

 protected:
  // QMimeData fetches its data through this method, so the stored bytes reach the reader unparsed;
  // other types get an invalid QVariant.
  QVariant retrieveData(const QString& type, QMetaType) const override {
    return type == QStringLiteral("text/uri-list") ? QVariant(list_) : QVariant();
  }

 private:
  QByteArray list_;
};

TEST_F(OpenDialogsTest, DropsKeepTheBytesOfTheName) {
  window.show();
  const QByteArray path = QByteArray::fromStdString(music + kSjisFile);
  QMimeData encoded;
  // Bytes outside ASCII become escapes while letters and the slashes stay: the file name is sent
  // as "%83e%83X%83g.mid".
  encoded.setData(QStringLiteral("text/uri-list"),
                  "file://" + path.toPercentEncoding("/") + "\r\n");
  RawUriList raw("file://" + path + "\r\nfile:///elsewhere/b.mid\r\n");  // first item only
  for (QMimeData* data : {static_cast<QMimeData*>(&encoded), static_cast<QMimeData*>(&raw)}) {
    SCOPED_TRACE(data == &raw ? "raw" : "encoded");
    loads.clear();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    // Lets a load that the drop left in the event queue run before the record is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(loads, (std::vector<Load>{{music, kSjisFile}}));
  }
}

TEST(QtTranslations, JapaneseStandardButtonsUnderAJapaneseLocale) {
  EXPECT_EQ(InstallQtTranslations(QLocale::c()), nullptr);
  EXPECT_EQ(InstallQtTranslations(QLocale(QLocale::English)), nullptr);
  QTranslator* translator = InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
  ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is missing";
  // Built after the translator is installed, because the button texts are looked up when the
  // buttons are made.
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
  // The test owns the translator; left installed, it would turn the texts of later tests in this
  // process Japanese.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

TEST(ApplicationFont, MenusTooltipsAndBoxesUseTheWindowsFace) {
  const QFont old = QApplication::font();
  InstallApplicationFont();
  QFont design(QString::fromUtf8(TForm1::kDesignFont));
  design.setPixelSize(12);
  // QFontInfo tells the family really used, not the one asked for, so a substituted font shows up
  // here.
  const QString face = QFontInfo(design).family();
  EXPECT_EQ(face, QStringLiteral("IPAPGothic")) << "fonts-ipafont-gothic is missing";
  QMenu menu;
  QMessageBox messageBox;
  // Checks both live widgets and the fonts registered per class, since a class font can differ
  // from the application's general one.
  for (const QFont& f : {menu.font(), messageBox.font(), QToolTip::font(),
                         QApplication::font("QMenu"), QApplication::font("QMessageBox")}) {
    EXPECT_EQ(QFontInfo(f).family(), face);
    EXPECT_EQ(QFontInfo(f).pixelSize(), 12);
  }
  // The application font is shared by the process, so the earlier one is put back for other tests.
  QApplication::setFont(old);
}

}  // namespace
}  // namespace tg::test
