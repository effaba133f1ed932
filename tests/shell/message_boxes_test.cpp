// The player's message boxes stand centred over the window or dialog in
// front, and are wide enough for a window manager to show their caption
// whole beside the frame's buttons.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/form3.h"
#include "shell/status_line.h"
#include "support/fake_media_port.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

struct SeenBox {
  QWidget* parent;
  QRect geometry;
  QString caption;
  QFont font;
};

// Notes each message box that opens, then closes it.
class BoxWatch {
 public:
  BoxWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      seen.push_back({box->parentWidget(), box->geometry(), box->windowTitle(), box->font()});
      box->accept();
    });
    timer_.start(5);
  }
  std::vector<SeenBox> seen;

 private:
  QTimer timer_;
};

// The width a title bar needs at the least: the caption in bold, and four
// frame buttons (window menu, minimise, maximise, close) no narrower than a
// line of it.
int TitleBarNeeds(const SeenBox& box) {
  QFont bold = box.font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  return metrics.horizontalAdvance(box.caption) + 4 * metrics.height();
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main window small, in the screen's corner, as it is on a desktop.
    form.show();
    form.move(0, 0);
  }

  // Runs step once the dialog shows modally, then closes the dialog.
  static void RunOn(QDialog& dialog, const std::function<void()>& step) {
    QTimer::singleShot(0, [&dialog, step] {
      step();
      dialog.reject();
    });
    dialog.exec();
  }

  static void ExpectOver(const SeenBox& box, const QWidget* owner) {
    EXPECT_EQ(box.parent, owner);
    const QPoint off = box.geometry.center() - owner->geometry().center();
    EXPECT_LE(std::abs(off.x()), 3) << "box " << box.geometry.x() << "," << box.geometry.y();
    EXPECT_LE(std::abs(off.y()), 3) << "box " << box.geometry.x() << "," << box.geometry.y();
    EXPECT_GE(box.geometry.width(), TitleBarNeeds(box)) << box.caption.toStdString();
  }

  TempAppDir app;
  FakeMediaPort device;
  TForm1 form{device, nullptr};  // the real boxes
};

TEST_F(MessageBoxTest, BoxesOfTheSettingsDialogStandOverIt) {
  TForm2 settings(
      form.player(), StatusBarLayout{}, [](bool, int) {}, &form);
  BoxWatch watch;
  RunOn(settings, [&] {
    settings.Button1->click();  // cache cleared
    settings.Button2->click();  // history cleared
  });
  ASSERT_EQ(watch.seen.size(), 2u);
  for (const SeenBox& box : watch.seen) ExpectOver(box, &settings);
}

TEST_F(MessageBoxTest, BoxesRaisedWhileTheHistoryEditorIsOpenStandOverIt) {
  TForm3 editor(form.player(), &form);
  BoxWatch watch;
  RunOn(editor, [&] {
    form.engine().prompts().ShowError("x");
    form.engine().prompts().ShowInformation("x");
  });
  ASSERT_EQ(watch.seen.size(), 2u);
  for (const SeenBox& box : watch.seen) ExpectOver(box, &editor);
}

TEST_F(MessageBoxTest, WithoutADialogBoxesStandOverTheMainWindow) {
  form.move(200, 200);
  BoxWatch watch;
  form.engine().prompts().ShowError("x");
  form.engine().prompts().ShowInformation("x");
  ASSERT_EQ(watch.seen.size(), 2u);
  for (const SeenBox& box : watch.seen) ExpectOver(box, &form);
}

}  // namespace
}  // namespace tg::test
