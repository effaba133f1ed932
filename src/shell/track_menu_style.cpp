/*
 * Gives one menu a style of its own that differs from the application's in a single hint.
 */
#include "shell/track_menu_style.h"

#include <QApplication>
#include <QMenu>
#include <QStyleFactory>

namespace tg {

// QProxyStyle owns its base style, so it gets a new instance, not the application's own.
TrackMenuStyle::TrackMenuStyle(QMenu* menu)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(menu);
  menu->setStyle(this);
}

int TrackMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
  if (hint == SH_Menu_Scrollable) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace tg
