#include "WindowPing.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, ReplyFree>;

uint32_t Atom(xcb_connection_t* conn, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

} // namespace

WindowPing::WindowPing(const QString& display)
{
    m_conn = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (!m_conn || xcb_connection_has_error(m_conn))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
    if (!screen)
        return;
    m_root = screen->root;
    m_protocols = Atom(m_conn, "WM_PROTOCOLS");
    m_ping = Atom(m_conn, "_NET_WM_PING");
    // A client answers a ping by sending it on to the root window, for the window manager
    // (which redirects the root's children) and whoever listens to the root's own changes or
    // its children's, as this connection does.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Reply<xcb_generic_error_t> error(
        xcb_request_check(m_conn, xcb_change_window_attributes_checked(m_conn, m_root, XCB_CW_EVENT_MASK, &mask)));
    m_valid = !error && m_protocols && m_ping;
}

WindowPing::~WindowPing()
{
    if (m_conn)
        xcb_disconnect(m_conn);
}

bool WindowPing::Answered(const QString& window, int timeoutMs)
{
    if (!m_valid)
        return false;
    bool ok = false;
    const uint32_t id = window.toUInt(&ok, 0);
    if (!ok || !id)
        return false;
    // Whatever arrived before this ping is no answer to it.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(m_conn))
        std::free(stale);

    xcb_client_message_event_t ping;
    std::memset(&ping, 0, sizeof ping);
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = id;
    ping.type = m_protocols;
    ping.data.data32[0] = m_ping;
    // In place of a server time, a number of our own that the window manager's pings do not carry.
    ping.data.data32[1] = 0x7e570000u + (++m_sent & 0xffffu);
    ping.data.data32[2] = id;
    xcb_send_event(m_conn, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
    xcb_flush(m_conn);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
            bool answer = false;
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                answer = message->type == m_protocols && message->data.data32[0] == m_ping &&
                         message->data.data32[1] == ping.data.data32[1] && message->data.data32[2] == id;
            }
            std::free(event);
            if (answer)
                return true;
        }
        if (xcb_connection_has_error(m_conn))
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        poll(&fd, 1, int(std::min<long long>(left, 100)));
    }
}
