#include "shell/fitted_message_box.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <algorithm>

namespace tg {

int CaptionFitWidth(const QString& caption, const QFont& font) {
  QFont title = font;
  const QFont desktop = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  if (QFontMetrics(desktop).height() > QFontMetrics(font).height()) title = desktop;
  title.setBold(true);
  const QFontMetrics metrics(title);
  return metrics.horizontalAdvance(caption) + 6 * metrics.height();
}

void FittedMessageBox::showEvent(QShowEvent* event) {
  // The box sizes itself to its layout's least width whenever its layout
  // changes, then stands over its parent; an empty item as wide as the
  // caption needs, laid over the last row, widens it without growing it.
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (grid && grid != widened_) {
    widened_ = grid;
    const QMargins margins = grid->contentsMargins();
    int least = CaptionFitWidth(windowTitle(), font());
    // Never more than half the screen, where a box starts to wrap its text.
    if (const QScreen* s = screen()) least = std::min(least, s->availableGeometry().width() / 2);
    grid->addItem(new QSpacerItem(least - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Fixed),
                  grid->rowCount() - 1, 0, 1, grid->columnCount());
  }
  QMessageBox::showEvent(event);
  if (!event->spontaneous()) StandOverOwner();
}

void FittedMessageBox::StandOverOwner() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner || !owner->isVisible()) return;
  // Client area centred on the owner's: their frames are alike, so the
  // frames are centred too. (Qt's own placement takes the title bar off
  // twice once the window exists: the box stood a title bar too high.)
  const QRect area = owner->geometry();
  QPoint at(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  if (const QScreen* s = owner->screen()) {
    const QRect screen = s->availableGeometry();
    const int titleBar = owner->geometry().y() - owner->y();
    at.setX(
        std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - width())));
    at.setY(std::clamp(at.y(), screen.top() + titleBar,
                       std::max(screen.top() + titleBar, screen.bottom() + 1 - height())));
  }
  // move() places the frame; this box's frame is not known yet, or known.
  move(at - (geometry().topLeft() - pos()));
  setAttribute(Qt::WA_Moved, false);
}

}  // namespace tg
