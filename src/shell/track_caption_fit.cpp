#include "shell/track_caption_fit.h"

#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace tg {

namespace {

const QChar kFullWidthSpace(0x3000);

// The width of everything in menu but the text of its widest item.
int ItemOverhead(const QMenu* menu) {
  QStyle* style = menu->style();
  QStyleOptionMenuItem option;
  option.initFrom(menu);
  option.font = menu->font();
  option.fontMetrics = QFontMetrics(option.font);
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.checkType = QStyleOptionMenuItem::Exclusive;
  option.menuHasCheckableItems = true;
  option.maxIconWidth = 0;
  option.reservedShortcutWidth = 0;
  const QSize item = style->sizeFromContents(QStyle::CT_MenuItem, &option,
                                             QSize(0, option.fontMetrics.height()), menu);
  const int frame = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu) +
                    style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu);
  // A little slack for what styles add at paint time.
  return item.width() + 2 * frame + option.fontMetrics.averageCharWidth();
}

int ScreenWidth(const QMenu* menu) {
  const QScreen* screen = menu->screen();
  return screen ? screen->availableGeometry().width() : 640;
}

}  // namespace

TrackCaptionFit::TrackCaptionFit(const QMenu* menu)
    : TrackCaptionFit(QFontMetrics(menu->font()), ScreenWidth(menu) - ItemOverhead(menu)) {}

TrackCaptionFit::TrackCaptionFit(const QFontMetrics& metrics, int room)
    : metrics_(metrics), room_(std::max(room, 1)) {
  // A character is at most maxWidth wide (surrogate pairs count twice).
  surelyFits_ = room_ / std::max(1, metrics_.maxWidth());
}

QString TrackCaptionFit::Fit(const QString& caption) const {
  if (caption.size() <= surelyFits_ || metrics_.horizontalAdvance(caption) <= room_) return caption;
  // The time, when the caption ends in one.
  static const QRegularExpression kTime(QStringLiteral("^\\d+:\\d\\d$"));
  QString name = caption;
  QString time;
  const qsizetype space = caption.lastIndexOf(kFullWidthSpace);
  if (space >= 0 && kTime.match(caption.mid(space + 1)).hasMatch()) {
    name = caption.left(space);
    time = caption.mid(space);
  }
  const int nameRoom = room_ - metrics_.horizontalAdvance(time);
  return metrics_.elidedText(name, Qt::ElideMiddle, std::max(nameRoom, 0)) + time;
}

}  // namespace tg
