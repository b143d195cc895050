#pragma once
// The desktop's own wallpaper setting, read and written through the desktop's tool: GNOME and
// the desktops built on its settings through gsettings, Xfce through xfconf-query, KDE Plasma
// through plasma-apply-wallpaperimage (its current picture read from its applet settings).
// The tools are started with argument lists, never through a shell, and the picture's path is
// always one argument of its own. A desktop without such a setting (or without its tool) has
// none: Detect gives Desktop::None.
#include <QString>
#include <QStringList>

class DesktopWallpaper {
public:
    enum class Desktop { None, Gnome, Cinnamon, Mate, Xfce, Plasma };
    // How the picture covers the screen.
    enum class Fit { Centred, Tiled, Stretched };

    struct Setting {
        QString path;    // the picture shown (empty: none)
        QString option;  // the desktop's own name or number for how it is laid out
    };

    // The desktop of this session whose wallpaper setting can be reached: named by
    // XDG_CURRENT_DESKTOP (else DESKTOP_SESSION), with its tool found on PATH.
    static Desktop Detect();
    static bool IsAvailable() { return Detect() != Desktop::None; }

    // The picture the desktop shows now and its layout option; false when it cannot be read.
    static bool Read(Setting* pSetting);
    // Shows the picture at path laid out as fit; false when the desktop did not take it.
    static bool Apply(const QString& path, Fit fit);
    // Shows a setting read before (an empty path: no picture, where the desktop allows it).
    static bool Apply(const Setting& setting);

    // The desktop's own option for a fit.
    static QString FitOption(Desktop desktop, Fit fit);
    // The fit an option stands for (centred for an option of none of the three).
    static Fit FitOfOption(Desktop desktop, const QString& option);

    // Runs a tool with its arguments and gives its standard output; the exit code, or -1 when it
    // could not run. Tests need nothing more than PATH to put a recording tool in its place.
    static int RunTool(const QString& program, const QStringList& arguments, QByteArray* pOutput = nullptr);
};
