#pragma once
// Points the desktop's own picture slideshow at a folder, through the desktop's own setting
// tool started as an argument list: Xfce's screen saver (xfconf-query, its personal slideshow
// theme made the only one) or Plasma's lock screen (kwriteconfig6 or kwriteconfig5, the
// slideshow wallpaper plugin). Other desktops have no such slideshow: IsAvailable is false.
#include <QString>
#include <QStringList>

#include <vector>

class ScreenSaverSetting {
public:
    // One call of a setting tool: the tool's absolute path and its arguments.
    struct Call {
        QString program;
        QStringList arguments;
    };

    // The calls that point the current desktop's slideshow at folder, in order; empty when the
    // desktop (XDG_CURRENT_DESKTOP) has none or its tool is not installed.
    static std::vector<Call> CallsFor(const QString& folder);
    static bool IsAvailable();
    // Starts the calls; false when there were none or one could not be started.
    static bool PointAtFolder(const QString& folder);
};
