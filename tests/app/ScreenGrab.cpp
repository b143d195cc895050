#include "ScreenGrab.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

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

} // namespace

ScreenGrab::ScreenGrab(const QString& display, quint32 window)
    : m_display(display), m_window(window)
{
}

QImage ScreenGrab::Picture() const
{
    int screenNumber = 0;
    Connection conn(xcb_connect(m_display.toLocal8Bit().constData(), &screenNumber));
    if (!conn || xcb_connection_has_error(conn.get()))
        return QImage();
    const xcb_setup_t* setup = xcb_get_setup(conn.get());
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return QImage();
    const xcb_window_t window = m_window ? xcb_window_t(m_window) : screens.data->root;

    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(conn.get(), xcb_get_geometry(conn.get(), window), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return QImage();
    const int width = geometry->width;
    const int height = geometry->height;
    // Blue, green, red and a spare (or alpha) byte, lowest first: QImage's RGB32 on a
    // little-endian machine.
    if ((geometry->depth != 24 && geometry->depth != 32) || BitsPerPixel(setup, geometry->depth) != 32 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return QImage();

    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        conn.get(),
        xcb_get_image(conn.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u),
        nullptr));
    if (!image)
        return QImage();
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    // Rows of 32-bit pixels are whole 32-bit units: no padding between them.
    const qsizetype rowBytes = qsizetype(width) * 4;
    if (length < rowBytes * height)
        return QImage();

    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        std::memcpy(row, data + rowBytes * y, size_t(rowBytes));
        // The spare byte holds whatever the server left there; the picture is opaque.
        for (int x = 0; x < width; ++x)
            row[x] |= 0xFF000000u;
    }
    return picture;
}
