/*
 * Builds the command lines that make the running desktop show the pictures of one folder, and
 * starts them. CallsFor picks the desktop from the environment and hands over to one builder per
 * desktop, which looks up its tool. An empty list is the one sign for "not possible here", and
 * both public questions rest on it. Nothing is cached, so each call reads the environment and
 * searches for the tools again.
 */
#include "framework/shell/ScreenSaverSetting.h"

#include "framework/shell/ShellOpen.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// The variable is a colon-separated list, so "ubuntu:XFCE" has to match on its second part. Unset,
// it yields no parts and the answer is false.
bool DesktopIs(const QString& name)
{
    const QString desktops = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    for (const QString& desktop : desktops.split(u':', Qt::SkipEmptyParts)) {
        if (desktop.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::vector<ScreenSaverSetting::Call> XfceCalls(const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xfconf-query"));
    // The setting tool alone is not enough: without the screen saver the values would be stored
    // with nothing to read them.
    if (tool.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xfce4-screensaver")).isEmpty())
        return {};
    const QString channel = QStringLiteral("xfce4-screensaver");
    // -n creates a property that does not exist yet, which is why the type is always given. -a
    // keeps a single value an array, as the theme list needs.
    auto set = [&](const QString& property, const QString& type, const QString& value, bool bArray = false) {
        QStringList arguments{QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-n")};
        if (bArray)
            arguments << QStringLiteral("-a");
        arguments << QStringLiteral("-t") << type << QStringLiteral("-s") << value;
        return ScreenSaverSetting::Call{tool, arguments};
    };
    // Mode 2 shows the single theme of the list.
    return {set(QStringLiteral("/screensavers/xfce-personal-slideshow/location"), QStringLiteral("string"), folder),
            set(QStringLiteral("/saver/themes/list"), QStringLiteral("string"),
                QStringLiteral("screensavers-xfce-personal-slideshow"), true),
            set(QStringLiteral("/saver/mode"), QStringLiteral("int"), QStringLiteral("2")),
            set(QStringLiteral("/saver/enabled"), QStringLiteral("bool"), QStringLiteral("true"))};
}

std::vector<ScreenSaverSetting::Call> PlasmaCalls(const QString& folder)
{
    QString tool = QStandardPaths::findExecutable(QStringLiteral("kwriteconfig6"));
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("kwriteconfig5"));
    if (tool.isEmpty())
        return {};
    // Each further --group nests inside the one before, so the second call below writes SlidePaths
    // under Greeter, Wallpaper, the plugin's name and General.
    const QStringList file{QStringLiteral("--file"), QStringLiteral("kscreenlockerrc"), QStringLiteral("--group"),
                           QStringLiteral("Greeter")};
    const QString plugin = QStringLiteral("org.kde.slideshow");
    return {{tool, file + QStringList{QStringLiteral("--key"), QStringLiteral("WallpaperPlugin"), plugin}},
            {tool, file + QStringList{QStringLiteral("--group"), QStringLiteral("Wallpaper"), QStringLiteral("--group"),
                                      plugin, QStringLiteral("--group"), QStringLiteral("General"),
                                      QStringLiteral("--key"), QStringLiteral("SlidePaths"), folder}}};
}

} // namespace

std::vector<ScreenSaverSetting::Call> ScreenSaverSetting::CallsFor(const QString& folder)
{
    const QString dir = QDir::cleanPath(folder);
    if (DesktopIs(QStringLiteral("XFCE")))
        return XfceCalls(dir);
    if (DesktopIs(QStringLiteral("KDE")))
        return PlasmaCalls(dir);
    return {};
}

// The home folder only fills the parameter: whether the list is empty depends on the desktop and
// its tools, not on the folder.
bool ScreenSaverSetting::IsAvailable() { return !CallsFor(QDir::homePath()).empty(); }

bool ScreenSaverSetting::PointAtFolder(const QString& folder)
{
    const std::vector<Call> calls = CallsFor(folder);
    bool ok = !calls.empty();
    // StartProgram stands left of && so that the remaining calls still start after one has failed.
    for (const Call& call : calls)
        ok = ShellOpen::StartProgram(call.program, call.arguments) && ok;
    return ok;
}
