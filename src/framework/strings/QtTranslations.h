#pragma once
// Qt's own dialogs (file, folder, colour, print, page set-up) and the standard buttons speak the
// interface's language, Traditional Chinese, whatever the machine's locale: Qt's translation of
// its base module for zh_TW is loaded from Qt's translations folder, and Qt's default locale
// becomes zh_TW, so the dialogs' dates, sizes and file types read as Chinese too. The program's
// own number and date texts do not use Qt's locale (they are formatted in the C locale).
#include <QString>

namespace QtTranslations {

// The translation file of Qt's base module for the interface: <Qt's translations>/qtbase_zh_TW.qm.
QString BaseModuleFile();

// Installs that translation into the application once and makes zh_TW Qt's default locale;
// true when the translation is installed (now or before), false when the file is missing or
// unreadable (Qt's dialogs then stay in English; the locale is set all the same).
bool Install();

// Takes the translation out again and gives back the default locale from before.
void Remove();

} // namespace QtTranslations
