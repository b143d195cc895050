/*
 * Asks an X server for the cursor now displayed and copies the reply into a Qt image. The
 * constructor connects and settles the XFixes version once; Current() then makes one blocking
 * round trip per call over that connection, and yields nothing unless the constructor succeeded.
 * SameLook() compares two such copies without the server.
 */
#include "PointerCursor.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies with malloc, so they need free() rather than delete.
struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, ReplyFree>;

} // namespace

PointerCursor::PointerCursor(const QString& display)
{
    m_conn = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect reports failure through a connection object in an error state, so m_conn is kept
    // here for the destructor to release.
    if (!m_conn || xcb_connection_has_error(m_conn))
        return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(m_conn, &xcb_xfixes_id);
    if (!ext || !ext->present)
        return;
    // The extension answers cursor requests only after the client has said which version it
    // speaks; names came with version 2.
    Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(m_conn, xcb_xfixes_query_version(m_conn, 4, 0), nullptr));
    m_valid = version && version->major_version >= 2;
}

PointerCursor::~PointerCursor()
{
    if (m_conn)
        xcb_disconnect(m_conn);
}

std::optional<PointerCursor::Shape> PointerCursor::Current() const
{
    if (!m_valid)
        return std::nullopt;
    Reply<xcb_xfixes_get_cursor_image_and_name_reply_t> reply(xcb_xfixes_get_cursor_image_and_name_reply(
        m_conn, xcb_xfixes_get_cursor_image_and_name(m_conn), nullptr));
    if (!reply || reply->width == 0 || reply->height == 0)
        return std::nullopt;
    const int w = reply->width, h = reply->height;
    // The copy below reads w * h pixels, so a shorter reply is refused first.
    if (xcb_xfixes_get_cursor_image_and_name_cursor_image_length(reply.get()) < w * h)
        return std::nullopt;
    Shape shape;
    shape.picture = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (shape.picture.isNull())
        return std::nullopt;
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_and_name_cursor_image(reply.get());
    // The reply's rows are packed, so with w = 24 row 2 starts at pixel 48.
    for (int y = 0; y < h; ++y)
        std::memcpy(shape.picture.scanLine(y), pixels + qsizetype(y) * w, size_t(w) * 4);
    shape.hotSpot = QPoint(reply->xhot, reply->yhot);
    // The name in the reply is not null-terminated, so its length goes along.
    shape.name = QString::fromLatin1(xcb_xfixes_get_cursor_image_and_name_name(reply.get()),
                                     xcb_xfixes_get_cursor_image_and_name_name_length(reply.get()));
    shape.serial = reply->cursor_serial;
    return shape;
}

bool PointerCursor::SameLook(const Shape& a, const Shape& b)
{
    return a.hotSpot == b.hotSpot && a.picture == b.picture;
}
