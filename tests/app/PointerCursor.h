#pragma once
// The cursor an X display shows at its pointer, read from the X server with the XFixes
// extension: its picture, hot spot and name (the name only when the program that set it gave
// one). A test that starts a long step polls it to see whether the program shows its wait
// cursor meanwhile; one connection serves every look.
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>

struct xcb_connection_t;

class PointerCursor {
public:
    // The display by name (":N").
    explicit PointerCursor(const QString& display);
    ~PointerCursor();
    PointerCursor(const PointerCursor&) = delete;
    PointerCursor& operator=(const PointerCursor&) = delete;

    struct Shape {
        QImage picture;     // premultiplied ARGB
        QPoint hotSpot;
        QString name;       // empty when the cursor has none
        quint32 serial = 0; // the server's number of the cursor
    };

    // False when the display cannot be reached or lacks the extension.
    bool IsValid() const { return m_valid; }
    // The cursor shown now, or nullopt when it cannot be read.
    std::optional<Shape> Current() const;

    // Whether two shapes look alike (picture and hot spot; the serial and name aside).
    static bool SameLook(const Shape& a, const Shape& b);

private:
    xcb_connection_t* m_conn = nullptr;
    bool m_valid = false;
};
