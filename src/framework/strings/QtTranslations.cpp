/*
 * Switches Qt to Traditional Chinese and back. Two function-local statics, the translator and the
 * earlier locale, record what Install did, so that repeated calls do no harm and Remove undoes
 * only what was done.
 */
#include "framework/strings/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <optional>

namespace {

// The translator is a child of the application and may be destroyed with it; the QPointer then
// turns null, so Remove does not delete it twice.
QPointer<QTranslator>& installed()
{
    static QPointer<QTranslator> translator;
    return translator;
}

// The default locale before Install, given back by Remove.
std::optional<QLocale>& savedLocale()
{
    static std::optional<QLocale> locale;
    return locale;
}

} // namespace

QString QtTranslations::BaseModuleFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_zh_TW.qm"));
}

bool QtTranslations::Install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Saved only the first time; a second Install would otherwise record zh_TW as the earlier
    // locale.
    if (!savedLocale()) {
        savedLocale() = QLocale();
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    }
    if (installed())
        return true;
    // Owned by the application, so it lives as long as the dialogs that use it.
    auto* translator = new QTranslator(app);
    if (!translator->load(BaseModuleFile()) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed() = translator;
    return true;
}

void QtTranslations::Remove()
{
    if (QTranslator* translator = installed()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    if (savedLocale()) {
        QLocale::setDefault(*savedLocale());
        // Emptied so that a later Install saves the locale afresh.
        savedLocale().reset();
    }
}
