#pragma once
// Qt's own texts (standard buttons, file and message dialogs) in the user's
// language, from the system's Qt translations.
#include <QLocale>

class QTranslator;

namespace tg {

// Installs Qt's base catalogue for locale ("qtbase_ja.qm" under a Japanese
// locale) on the application, which owns it. Only that one catalogue is
// read. Nothing for English or the C locale, or when no catalogue exists.
QTranslator* InstallQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace tg
