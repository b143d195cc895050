#pragma once
// Hands a web page or a web address to the user's browser. When no browser can be started, or
// the desktop's opener starts and then finds none, the user is told so, once, with what was to
// be opened, so that it can be opened by hand.
#include <QString>

class BrowserOpen {
public:
    // Opens the page file at the absolute path; false when nothing could be started (the user
    // has been told).
    static bool OpenPage(const QString& path);
    // Opens the http or https address; false when it is not such an address or nothing could be
    // started (the user has been told of the latter).
    static bool OpenAddress(const QString& address);

private:
    // The message, ending with where the page is.
    static void NoBrowser(const QString& where);
};
