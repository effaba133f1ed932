#include "shell/app_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include "shell/form1.h"

namespace tg {

void InstallApplicationFont() {
  TForm1::InstallFontSubstitutes();
  QFont font(QString::fromUtf8(TForm1::kDesignFont));
  font.setPixelSize(12);
  // Without a class name this also drops the fonts the platform theme gives
  // menus, tooltips and message boxes of their own.
  QApplication::setFont(font);
}

QFont FixedCaptionFont(QFont font) {
  if (QFontDatabase::hasFamily(QStringLiteral("IPAPGothic")))
    font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

}  // namespace tg
