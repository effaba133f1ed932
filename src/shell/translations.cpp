/*
 * Loads one Qt catalogue into a translator parented to the application and installs it, returning
 * null when nothing was installed.
 */
#include "shell/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tg {

QTranslator* InstallQtTranslations(const QLocale& locale) {
  auto* app = QCoreApplication::instance();
  if (!app) return nullptr;
  // Qt speaks English already.
  if (locale.language() == QLocale::C || locale.language() == QLocale::English) return nullptr;
  auto* translator = new QTranslator(app);
  // The search shortens the locale's name step by step, so ja_JP ends at qtbase_ja.qm.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace tg
