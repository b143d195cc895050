#include "framework/wnd/DesktopWindowList.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// At most this many windows are looked at, and this many bytes of a title read.
constexpr uint32_t kMaxWindows = 4096;
constexpr uint32_t kMaxTitleWords = 1024;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct XServer {
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
};

// Qt's own connection to the X server; none on any other platform.
std::optional<XServer> X11()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    XServer d;
    d.conn = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(d.conn)).data;
    if (!screen)
        return std::nullopt;
    d.root = screen->root;
    return d;
}

// A property's reply; an error (a window that went meanwhile) is taken here, not left to Qt.
Reply<xcb_get_property_reply_t> PropertyReply(xcb_connection_t* conn, xcb_get_property_cookie_t cookie)
{
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(conn, cookie, &error));
    std::free(error);
    return reply;
}

// Makes a request without a reply and waits for its outcome; true when it succeeded.
bool Checked(xcb_connection_t* conn, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t* error = xcb_request_check(conn, cookie);
    const bool ok = !error;
    std::free(error);
    return ok;
}

xcb_atom_t Atom(xcb_connection_t* conn, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window manager's list of its clients; none when it keeps none.
std::optional<std::vector<xcb_window_t>> ClientList(const XServer& d)
{
    const xcb_atom_t list = Atom(d.conn, "_NET_CLIENT_LIST");
    if (list == XCB_ATOM_NONE)
        return std::nullopt;
    Reply<xcb_get_property_reply_t> reply =
        PropertyReply(d.conn, xcb_get_property(d.conn, 0, d.root, list, XCB_ATOM_WINDOW, 0, kMaxWindows));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return std::nullopt;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_window_t>(ids, ids + xcb_get_property_value_length(reply.get()) / 4);
}

QString TitleFrom(xcb_get_property_reply_t* reply, bool bUtf8)
{
    if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE)
        return QString();
    const char* text = static_cast<const char*>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    return bUtf8 ? QString::fromUtf8(text, length) : QString::fromLatin1(text, length);
}

bool SendToRoot(const XServer& d, xcb_window_t window, xcb_atom_t type, uint32_t a, uint32_t b, uint32_t c)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = a;
    event.data.data32[1] = b;
    event.data.data32[2] = c;
    xcb_send_event(d.conn, 0, d.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    return xcb_flush(d.conn) > 0;
}

// The window window is transient for, or none.
xcb_window_t OwnerOf(const XServer& d, xcb_window_t window)
{
    Reply<xcb_get_property_reply_t> reply =
        PropertyReply(d.conn, xcb_get_property(d.conn, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

bool DesktopWindowList::IsAvailable()
{
    const std::optional<XServer> d = X11();
    return d && ClientList(*d).has_value();
}

std::optional<DesktopWindowList::WindowId> DesktopWindowList::FindByTitle(const QString& title)
{
    const std::optional<XServer> d = X11();
    if (!d || title.isEmpty())
        return std::nullopt;
    const std::optional<std::vector<xcb_window_t>> windows = ClientList(*d);
    if (!windows)
        return std::nullopt;
    const xcb_atom_t netName = Atom(d->conn, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(d->conn, "UTF8_STRING");
    // Every window's two titles are asked for at once, then read in order.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows->size());
    for (xcb_window_t w : *windows)
        cookies.emplace_back(xcb_get_property(d->conn, 0, w, netName, utf8, 0, kMaxTitleWords),
                             xcb_get_property(d->conn, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxTitleWords));
    std::optional<WindowId> found;
    for (size_t i = 0; i < cookies.size(); ++i) {
        Reply<xcb_get_property_reply_t> net = PropertyReply(d->conn, cookies[i].first);
        Reply<xcb_get_property_reply_t> plain = PropertyReply(d->conn, cookies[i].second);
        if (found)
            continue; // the remaining replies are still taken off the connection
        QString name = TitleFrom(net.get(), true);
        if (name.isEmpty())
            name = TitleFrom(plain.get(), plain && plain->type == utf8);
        if (name == title)
            found = (*windows)[i];
    }
    return found;
}

bool DesktopWindowList::Raise(WindowId window)
{
    const std::optional<XServer> d = X11();
    if (!d || !window)
        return false;
    // A restack request as a pager makes it (source 2), above every sibling: the window manager
    // raises the window and leaves the focus alone.
    const xcb_atom_t restack = Atom(d->conn, "_NET_RESTACK_WINDOW");
    if (restack == XCB_ATOM_NONE)
        return false;
    return SendToRoot(*d, window, restack, 2, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE);
}

bool DesktopWindowList::KeepAbove(WindowId window, WindowId owner)
{
    const std::optional<XServer> d = X11();
    if (!d || !window || !owner || window == owner)
        return false;
    const xcb_window_t current = OwnerOf(*d, window);
    if (current != XCB_WINDOW_NONE && current != owner)
        return false;
    return Checked(d->conn, xcb_change_property_checked(d->conn, XCB_PROP_MODE_REPLACE, window,
                                                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner));
}

bool DesktopWindowList::StopKeepingAbove(WindowId window, WindowId owner)
{
    const std::optional<XServer> d = X11();
    if (!d || !window || OwnerOf(*d, window) != owner)
        return false;
    return Checked(d->conn, xcb_delete_property_checked(d->conn, window, XCB_ATOM_WM_TRANSIENT_FOR));
}
