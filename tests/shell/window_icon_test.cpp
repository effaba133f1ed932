// The main window carries the program's icon at 16 x 16 and 32 x 32 (16
// colours each) and names its desktop entry.
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QSet>

#include "shell/app_id.h"
#include "shell/form1.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Takes the icon from a real window and counts the colours and opaque pixels of its image at each
// size.
TEST(WindowIcon, MainWindowHasTheSixteenColourIconInBothSizes) {
  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  TForm1 form(device, &prompts);

  const QIcon icon = form.windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int side : {16, 32}) {
    SCOPED_TRACE(side);
    const QImage image = icon.pixmap(QSize(side, side)).toImage();
    // QIcon does not enlarge a smaller image, so a missing 32 x 32 one shows up here.
    ASSERT_EQ(image.size(), QSize(side, side)) << "no image of its own at this size";
    // Transparent pixels count as a colour too, within the same limit of 16.
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        colours.insert(image.pixel(x, y));
        if (qAlpha(image.pixel(x, y)) == 255) ++opaque;
      }
    }
    EXPECT_LE(colours.size(), 16);
    // More than half must be opaque: over 128 pixels at 16 x 16, over 512 at 32 x 32.
    EXPECT_GT(opaque, side * side / 2);
  }
  EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(kAppId));
}

}  // namespace
}  // namespace tg::test
