#include "ScreenGrab.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, ReplyFree>;

// Bits per pixel the server uses for images of depth, 0 when it has no such format.
int BitsPerPixel(const xcb_setup_t* setup, uint8_t depth)
{
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
    for (; it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

// A shared-memory segment the X server writes a picture into; a picture read through it keeps it
// until its last copy goes, then it serves the next picture.
struct Segment {
    int id = -1;
    uchar* data = nullptr;
    size_t size = 0;
    xcb_shm_seg_t seg = 0;
    quint64 link = 0; // the connection it is attached through
};

// The connection to the display last pictured, kept between pictures: a test that waits for the
// screen takes several pictures a second, and a picture read over the socket costs a copy in the
// kernel and fresh pages for the reply each time. Through shared memory the server writes the
// pixels straight into pages that stay mapped.
struct Link {
    QString display;
    xcb_connection_t* conn = nullptr;
    int screenNumber = 0;
    quint64 serial = 0;
    bool shm = false;
    std::vector<Segment*> idle;
};

std::recursive_mutex& LinkMutex()
{
    // Never destroyed: a picture may be let go after the statics are. Recursive: a picture let go
    // while the next is read hands its segment back under the same lock.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

Link& TheLink()
{
    static auto* link = new Link;
    return *link;
}

void FreeSegment(Segment* s, xcb_connection_t* attachedThrough)
{
    if (attachedThrough)
        xcb_shm_detach(attachedThrough, s->seg);
    if (s->data)
        shmdt(s->data);
    delete s;
}

void Disconnect(Link& link)
{
    for (Segment* s : link.idle)
        FreeSegment(s, link.conn);
    link.idle.clear();
    if (link.conn)
        xcb_disconnect(link.conn);
    link.conn = nullptr;
    link.shm = false;
    link.display.clear();
}

bool Connect(Link& link, const QString& display)
{
    if (link.conn && link.display == display && !xcb_connection_has_error(link.conn))
        return true;
    Disconnect(link);
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (!conn)
        return false;
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return false;
    }
    link.conn = conn;
    link.display = display;
    link.screenNumber = screenNumber;
    ++link.serial;
    Reply<xcb_shm_query_version_reply_t> shm(xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr));
    link.shm = shm != nullptr;
    return true;
}

void ReleaseSegment(void* info)
{
    auto* s = static_cast<Segment*>(info);
    std::lock_guard lock(LinkMutex());
    Link& link = TheLink();
    const bool current = link.conn && s->link == link.serial;
    if (current && link.idle.size() < 4) {
        link.idle.push_back(s);
        return;
    }
    // A segment of a connection since closed went with it on the server's side.
    FreeSegment(s, current ? link.conn : nullptr);
}

// A segment of at least size bytes attached to the server, or null when the server cannot use
// shared memory from this process.
Segment* TakeSegment(Link& link, size_t size)
{
    for (auto it = link.idle.begin(); it != link.idle.end(); ++it) {
        if ((*it)->size >= size) {
            Segment* s = *it;
            link.idle.erase(it);
            return s;
        }
    }
    auto* s = new Segment;
    s->size = size;
    s->link = link.serial;
    s->id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (s->id < 0) {
        delete s;
        return nullptr;
    }
    void* at = shmat(s->id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(s->id, IPC_RMID, nullptr);
        delete s;
        return nullptr;
    }
    s->data = static_cast<uchar*>(at);
    s->seg = xcb_generate_id(link.conn);
    std::unique_ptr<xcb_generic_error_t, ReplyFree> error(
        xcb_request_check(link.conn, xcb_shm_attach_checked(link.conn, s->seg, uint32_t(s->id), 0)));
    // Marked for removal at once: it goes when the server and this process have both let it go,
    // however either ends.
    shmctl(s->id, IPC_RMID, nullptr);
    if (error) {
        FreeSegment(s, nullptr);
        return nullptr;
    }
    return s;
}

// The drawable's pixels, or a null picture; the connection is checked for errors afterwards.
QImage Grab(Link& link, quint32 window)
{
    xcb_connection_t* conn = link.conn;
    const xcb_setup_t* setup = xcb_get_setup(conn);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < link.screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return QImage();
    const xcb_drawable_t drawable = window ? xcb_window_t(window) : screens.data->root;

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, drawable), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return QImage();
    const int width = geometry->width;
    const int height = geometry->height;
    // Blue, green, red and a spare (or alpha) byte, lowest first: QImage's RGB32 on a
    // little-endian machine. Rows of 32-bit pixels are whole 32-bit units: no padding.
    if ((geometry->depth != 24 && geometry->depth != 32) || BitsPerPixel(setup, geometry->depth) != 32 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return QImage();
    const qsizetype rowBytes = qsizetype(width) * 4;
    const size_t bytes = size_t(rowBytes) * size_t(height);
    // The spare byte holds whatever the server left there; the picture is opaque.
    const auto opaque = [&](uchar* pixels) {
        auto* p = reinterpret_cast<quint32*>(pixels);
        for (size_t i = 0, n = bytes / 4; i < n; ++i)
            p[i] |= 0xFF000000u;
    };

    if (link.shm) {
        if (Segment* s = TakeSegment(link, bytes)) {
            Reply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(
                conn,
                xcb_shm_get_image(conn, drawable, 0, 0, uint16_t(width), uint16_t(height), ~0u,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, s->seg, 0),
                nullptr));
            if (!image) {
                ReleaseSegment(s);
                return QImage();
            }
            opaque(s->data);
            return QImage(s->data, width, height, rowBytes, QImage::Format_RGB32, ReleaseSegment, s);
        }
        link.shm = false; // the server cannot reach this process's shared memory: over the socket
    }

    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        conn,
        xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, uint16_t(width), uint16_t(height), ~0u),
        nullptr));
    if (!image)
        return QImage();
    const uint8_t* data = xcb_get_image_data(image.get());
    if (xcb_get_image_data_length(image.get()) < rowBytes * height)
        return QImage();
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), data + rowBytes * y, size_t(rowBytes));
    opaque(picture.bits());
    return picture;
}

} // namespace

ScreenGrab::ScreenGrab(const QString& display, quint32 window)
    : m_display(display), m_window(window)
{
}

QImage ScreenGrab::Picture() const
{
    std::lock_guard lock(LinkMutex());
    Link& link = TheLink();
    // A connection kept from an earlier picture may lead to a server that has since ended (a
    // later test's server can have the same display number): then once more on a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connect(link, m_display))
            return QImage();
        QImage picture = Grab(link, m_window);
        if (!xcb_connection_has_error(link.conn))
            return picture;
        Disconnect(link);
    }
    return QImage();
}
