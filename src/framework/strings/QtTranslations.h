#pragma once
// Qt's own dialogs (file, folder, colour, print, page set-up) and the standard buttons speak the
// interface's language, Traditional Chinese, whatever the machine's locale: Qt's translation of
// its base module for zh_TW is loaded from Qt's translations folder.
#include <QString>

namespace QtTranslations {

// The translation file of Qt's base module for the interface: <Qt's translations>/qtbase_zh_TW.qm.
QString BaseModuleFile();

// Installs that translation into the application once; true when it is installed (now or
// before), false when the file is missing or unreadable (Qt's dialogs then stay in English).
bool Install();

// Takes the translation out again (tests that look for Qt's English texts).
void Remove();

} // namespace QtTranslations
