#pragma once
// A round trip through a program's X event queue: the window manager's ping (_NET_WM_PING in
// WM_PROTOCOLS) sent to one of its top-level windows, which the program's toolkit answers as it
// comes to it, in order with everything the X server sent it before. Once the answer is back,
// the program has read every earlier event, such as a window manager's change of the window's
// state, and a test may go on to the next step without the two crossing.
#include <QString>

#include <cstdint>

struct xcb_connection_t;

class WindowPing {
public:
    // The display by name (":N").
    explicit WindowPing(const QString& display);
    ~WindowPing();
    WindowPing(const WindowPing&) = delete;
    WindowPing& operator=(const WindowPing&) = delete;

    // False when the display cannot be reached.
    bool IsValid() const { return m_valid; }
    // Pings the window (its X id, decimal or 0x hex) and waits up to timeoutMs for the answer.
    bool Answered(const QString& window, int timeoutMs);

private:
    xcb_connection_t* m_conn = nullptr;
    uint32_t m_root = 0;
    uint32_t m_protocols = 0;
    uint32_t m_ping = 0;
    uint32_t m_sent = 0; // the number carried by the last ping, to tell its answer from others
    bool m_valid = false;
};
