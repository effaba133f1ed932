#pragma once
// The style of List1: the application's style, except that the menu
// scrolls when its items are more than the screen can hold (instead of
// running off the screen in further columns).
#include <QProxyStyle>

class QMenu;

namespace tg {

class TrackMenuStyle : public QProxyStyle {
 public:
  // Sets itself as menu's style; the menu owns it.
  explicit TrackMenuStyle(QMenu* menu);

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
};

}  // namespace tg
