// The main window as it comes up: controls, captions, hints, shortcuts,
// sizes and enabled states.
#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "shell/button_glyphs.h"
#include "shell/form1.h"
#include "shell/status_line.h"
#include "shell/track_bar.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Order matters: the window takes its folder from app and is given device and prompts, so form is
// declared last and destroyed first.
class Form1Test : public ::testing::Test {
 protected:
  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  TForm1 form{device, &prompts};
};

TEST_F(Form1Test, ToolBarLayoutHintsAndEnabledState) {
  struct Button {
    QToolButton* button;
    int left;
    const char* hint;
    bool enabled;
  };
  // The positions add up without overlap: two buttons of 23 end at 46, where Panel1 fills 3 pixels
  // up to 49; five more end at 49 + 115 = 164, where Panel2 reaches to 167; the last two end at
  // 213, where TrackBar1 begins. Changing one width shifts everything to its right.
  const Button buttons[] = {
      {form.FolderBtn, 0, "演奏フォルダを開く", true},
      {form.FileBtn, 23, "演奏ファイルを開く", true},
      {form.PlayBtn, 49, "再生", false},
      {form.PauseBtn, 72, "一時停止", false},
      {form.StopBtn, 95, "停止", false},
      {form.BeforeBtn, 118, "前へ", false},
      {form.NextBtn, 141, "次へ", false},
      {form.RepeatBtn, 167, "単曲繰り返し", true},
      {form.RandomBtn, 190, "ランダム演奏", true},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.button->objectName().toStdString());
    EXPECT_EQ(b.button->parentWidget(), form.ToolBar1);
    EXPECT_EQ(b.button->geometry(), QRect(b.left, 2, 23, 22));
    EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
    EXPECT_EQ(b.button->isEnabled(), b.enabled);
    EXPECT_FALSE(b.button->icon().isNull());
  }
  EXPECT_EQ(form.Panel1->geometry().left(), 46);
  EXPECT_EQ(form.Panel2->geometry().left(), 164);

  EXPECT_EQ(form.TimeLabel->text(), "00:00/00:00");
  EXPECT_EQ(form.TimeLabel->width(), 72);
  EXPECT_EQ(form.TimeLabel->height(), 22);
  EXPECT_EQ(form.TimeLabel->font().pixelSize(), 13);
  EXPECT_FALSE(form.TrackBar1->isEnabled());
  EXPECT_EQ(form.TrackBar1->x(), 213);
  EXPECT_EQ(form.TrackBar1->minimum(), 0);
  // The range before any track is loaded, not a length.
  EXPECT_EQ(form.TrackBar1->maximum(), 10);
  EXPECT_EQ(form.TrackBar1->Position(), 0);
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 1000);
  EXPECT_EQ(form.StatusBar1->SimpleText(), "");
}

TEST_F(Form1Test, ClientAreaAndResizing) {
  form.show();
  EXPECT_EQ(form.width(), 412);
  EXPECT_EQ(form.ToolBar1->height(), 26);
  EXPECT_EQ(form.StatusBar1->height(), 19);
  // The bar takes the width the label leaves.
  EXPECT_EQ(form.TrackBar1->width(), 412 - 72 - 213);
  // QRect::right() is left + width - 1, hence the + 1 to get the edge.
  EXPECT_EQ(form.TimeLabel->geometry().right() + 1, 412);
  form.resize(512, form.height());
  QCoreApplication::processEvents();
  // The 100 added pixels all go to the bar, 127 + 100 = 227, while the label keeps its 72 and
  // stays at the right edge.
  EXPECT_EQ(form.TrackBar1->width(), 227);
  EXPECT_EQ(form.TimeLabel->geometry().right() + 1, 512);
}

TEST_F(Form1Test, MenuTree) {
  struct Item {
    QAction* item;
    const char* text;
    QKeySequence shortcut;
    bool enabled;
  };
  // PlayMenu and PauseMenu both carry Space. Qt triggers neither of two enabled actions that share
  // a key, so only one may hold it once they are enabled; here both are disabled. The text after a
  // tab is drawn in the shortcut column in place of the key's own name.
  const Item items[] = {
      {form.Open1, "ファイルを開く(&O)", {}, true},
      {form.Folder1, "フォルダを開く(&F)", QKeySequence(Qt::CTRL | Qt::Key_F), true},
      {form.Property1, "プロパティ(&P)", {}, false},
      {form.Close1, "リストを閉じる(&C)", {}, false},
      {form.Exit1, "終了(&X)", {}, true},
      {form.PlayMenu, "再生(&P)", QKeySequence(Qt::Key_Space), false},
      {form.PauseMenu, "一時停止(&O)", QKeySequence(Qt::Key_Space), false},
      {form.StopMenu, "停止(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), false},
      {form.BeforeMenu, "前の曲に戻る(&B)\t↑Up", QKeySequence(Qt::Key_Up), false},
      {form.NextMenu, "次の曲に進む(&F)\t↓Down", QKeySequence(Qt::Key_Down), false},
      {form.R1, "単曲繰り返し(&R)", QKeySequence(Qt::CTRL | Qt::Key_R), true},
      {form.M1, "ランダム演奏(&M)", QKeySequence(Qt::CTRL | Qt::Key_M), true},
      {form.H1, "ヘルプ表示(&H)", {}, true},
      {form.About1, "バージョン情報(&A)", {}, true},
      {form.E1, "設定(&E)", {}, true},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.item->objectName().toStdString());
    EXPECT_EQ(i.item->text(), QString::fromUtf8(i.text));
    EXPECT_EQ(i.item->shortcut(), i.shortcut);
    EXPECT_EQ(i.item->isEnabled(), i.enabled);
  }
  EXPECT_EQ(form.Reload1->text(), QString::fromUtf8("前のフォルダを開く(&R)"));
  EXPECT_FALSE(form.R1->isChecked());
  EXPECT_FALSE(form.M1->isChecked());

  // Joins the object names in menu order, so an item moved, added or dropped changes the string.
  auto names = [](QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << a->objectName();
    return out.join(',');
  };
  EXPECT_EQ(names(form.File1), "Open1,Folder1,Reload1,N3,Property1,Close1,N1,Exit1");
  EXPECT_EQ(names(form.P1), "PlayMenu,PauseMenu,StopMenu,N2,BeforeMenu,NextMenu,N4,R1,M1");
  EXPECT_EQ(names(form.Help1), "H1,About1,N5,E1");
  EXPECT_TRUE(form.List1->actions().isEmpty());
  EXPECT_TRUE(form.History1->actions().isEmpty());

  QStringList top;
  for (QAction* a : form.MainMenu1->actions()) top << a->text();
  EXPECT_EQ(top.join(','),
            QString::fromUtf8("ファイル(&F),演奏リスト(&L),再生(&P),ヒストリー(&G),ヘルプ(&H)"));
}

TEST_F(Form1Test, CaptionTitleAndFonts) {
  EXPECT_EQ(form.windowTitle(), "Ondrel Tonegrove");
  EXPECT_EQ(form.engine().view.ApplicationTitle(), "OndrelTG");
  EXPECT_EQ(form.font().pixelSize(), 12);
  // family() returns the name asked for, not the face found, so the substitution is checked
  // separately, under the Japanese and the Latin name of the font.
  EXPECT_EQ(form.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
  EXPECT_TRUE(QFont::substitutes(QString::fromUtf8("ＭＳ Ｐゴシック"))
                  .contains("IPAPGothic", Qt::CaseInsensitive));
  EXPECT_TRUE(QFont::substitutes("MS PGothic").contains("IPAPGothic", Qt::CaseInsensitive));
  EXPECT_EQ(form.state().AppDir, app.path());
  EXPECT_EQ(form.state().CacheDir, app.path() + "Cache/");
  EXPECT_EQ(form.state().PlayState, Fresh);
}

// The program's own captions (menu bar, time) are drawn from the one face
// without searching other fonts; everything that may show a file or folder
// name keeps the search, so no name loses a character.
TEST_F(Form1Test, OnlyTheProgramsOwnCaptionsSkipOtherFonts) {
  // Without this face Qt would fall back on another, and the character checks below would say
  // nothing about it.
  if (!QFontDatabase::hasFamily("IPAPGothic")) GTEST_SKIP() << "IPAPGothic is not installed";
  // With NoFontMerging Qt draws from the one face and shows a character it lacks as an empty box;
  // the widget searches other fonts when the flag is clear.
  auto searches = [](const QWidget* w) {
    return !(w->font().styleStrategy() & QFont::NoFontMerging);
  };
  EXPECT_FALSE(searches(form.MainMenu1));
  EXPECT_FALSE(searches(form.TimeLabel));
  for (const QWidget* w : std::initializer_list<const QWidget*>{
           &form, form.File1, form.List1, form.P1, form.History1, form.Help1, form.StatusBar1})
    EXPECT_TRUE(searches(w)) << w->objectName().toStdString();
  // The captions lose nothing: every character of them is in the face.
  const QFontMetrics metrics(form.MainMenu1->font());
  // Whole texts are checked, with the "&" that marks the mnemonic.
  for (QAction* a : form.MainMenu1->actions())
    for (QChar c : a->text()) EXPECT_TRUE(metrics.inFont(c)) << a->text().toStdString();
  for (QChar c : QStringLiteral("00:00/00:00"))
    EXPECT_TRUE(QFontMetrics(form.TimeLabel->font()).inFont(c));
}

TEST_F(Form1Test, TrackBarKeepsItsRules) {
  // The bar's rules live in the player's view; the slider shows them.
  PlayerView& view = form.engine().view;
  view.SetTrackBarMaximum(5000);
  // A negative maximum is ignored, so 5000 stays. Positions are clamped to the range instead: 9000
  // becomes 5000 and -3 becomes 0.
  view.SetTrackBarMaximum(-1);  // an unmeasured length
  EXPECT_EQ(form.TrackBar1->maximum(), 5000);
  EXPECT_EQ(form.TrackBar1->minimum(), 0);
  view.SetTrackBarPosition(9000);
  EXPECT_EQ(form.TrackBar1->Position(), 5000);
  view.SetTrackBarPosition(-3);
  EXPECT_EQ(form.TrackBar1->Position(), 0);
  // The user moving the slider moves the view's bar.
  form.TrackBar1->setValue(1200);
  EXPECT_EQ(view.TrackBarPosition(), 1200);
  // Shrinking the range below the position pulls it along, from 1200 to 1000, and slider and view
  // must agree afterwards.
  view.SetTrackBarMaximum(1000);
  EXPECT_EQ(form.TrackBar1->Position(), 1000);
  EXPECT_EQ(view.TrackBarPosition(), 1000);
}

TEST_F(Form1Test, TimeLabelShowsAWholeTime) {
  const QFontMetrics metrics(form.TimeLabel->font());
  // Measured in the label's own font; a wider text would be cut off at the label's edge.
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("59:59/59:59")), form.TimeLabel->width());
}

TEST_F(Form1Test, F1WithoutHelpFolderShowsTheError) {
  form.show();
  // Help is asked for in three ways: the key on the window, the menu item, and the key on a child
  // widget. Each must report once, which makes the three errors expected at the end.
  QTest::keyClick(&form, Qt::Key_F1);
  form.H1->trigger();
  form.activateWindow();
  // A QLabel takes no focus by default; it gets it here so that the key arrives at a widget that
  // does not handle it and has to travel up to its parent.
  form.TimeLabel->setFocusPolicy(Qt::StrongFocus);
  form.TimeLabel->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(form.TimeLabel, Qt::Key_F1);  // passed on to the window
  QCoreApplication::processEvents();            // the help runs once the key is delivered
  EXPECT_EQ(prompts.errors, std::vector<std::string>(3, "ヘルプファイルが存在しません。"));
}

TEST_F(Form1Test, TrackBarTicksStayDrawable) {
  TrackBar bar;
  bar.resize(124, 22);
  EXPECT_EQ(bar.tickInterval(), 1);  // the default range of 10: one per unit
  // One tick per unit would now put over 2400 ticks on each of the 124 pixels. 62 is half that
  // width, so an interval of at least 300000 / 62 = 4838 keeps ticks about two pixels apart.
  bar.SetRange(0, 300000);           // five minutes in milliseconds
  EXPECT_GE(bar.tickInterval(), 300000 / 62);
  bar.show();  // resize events reach shown widgets only
  bar.resize(1240, 22);
  QCoreApplication::processEvents();
  // At ten times the width there is room for more ticks, so the interval has to drop; it would
  // stay put if it were worked out only in SetRange.
  EXPECT_LT(bar.tickInterval(), 300000 / 62);
}

TEST_F(Form1Test, GlyphStripsAreDesignedBitmaps) {
  for (const char* name :
       {"PLAYBTN", "PAUSEBTN", "STOPBTN", "BEFOREBTN", "NEXTBTN", "REPEAT", "RANDOM"}) {
    SCOPED_TRACE(name);
    const QPalette palette;
    // Pure red is unlike the disabled colours, so pixels of the enabled symbol can be counted
    // exactly and any left in the disabled picture are noticed.
    const QIcon icon = GlyphIcon(QString::fromLatin1(name), QColor(255, 0, 0), palette);
    const DisabledColours disabled = DisabledColoursFor(palette);
    ASSERT_FALSE(icon.isNull());
    QFile file(QStringLiteral(":/glyphs/%1.bmp").arg(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 1592);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(bytes[28], 24);  // bits per pixel

    const QImage on =
        icon.pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage off =
        icon.pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(on.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(on.pixel(0, 15)), 0);  // the background is transparent
    int red = 0, grey = 0, white = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        red += on.pixel(x, y) == qRgb(255, 0, 0);
        grey += off.pixel(x, y) == disabled.symbol.rgb();  // the designed grey
        white += off.pixel(x, y) == disabled.edge.rgb();   // the designed white edge
        EXPECT_NE(off.pixel(x, y), qRgb(255, 0, 0));
      }
    // Guards the next check, which an empty glyph would pass with 0 == 0. Equal counts mean that
    // the disabled symbol has as many pixels as the enabled one, with the edge colour coming on
    // top.
    EXPECT_GT(red, 10);
    EXPECT_EQ(grey, red);
    EXPECT_GT(white, 0);
  }
  // The mode buttons show their "off" glyph until their mode is switched on.
  const qint64 repeatOff = form.RepeatBtn->icon().cacheKey();
  const qint64 randomOff = form.RandomBtn->icon().cacheKey();
  // The click goes to the engine, not to the button, so the icon and the menu's check mark have to
  // follow the mode by themselves.
  form.engine().RepeatBtnClick();
  EXPECT_NE(form.RepeatBtn->icon().cacheKey(), repeatOff);
  EXPECT_TRUE(form.R1->isChecked());
  form.engine().RepeatBtnClick();
  EXPECT_EQ(form.RepeatBtn->icon().cacheKey(), repeatOff);
  EXPECT_FALSE(form.R1->isChecked());
  form.engine().RandomBtnClick();  // no list: only the mode changes
  EXPECT_NE(form.RandomBtn->icon().cacheKey(), randomOff);
  EXPECT_TRUE(form.M1->isChecked());
  form.engine().RandomBtnClick();
  EXPECT_EQ(form.RandomBtn->icon().cacheKey(), randomOff);
}

}  // namespace
}  // namespace tg::test
