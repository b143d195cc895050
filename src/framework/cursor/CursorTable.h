#pragma once
// The table behind cursor handles: each HCURSOR names one entry, a system cursor, a still
// picture or an animated cursor. Handles are never reused, so a destroyed handle stays
// unknown. System cursors and cursors loaded from the program's resources are shared: one
// handle per id, which DestroyCursor leaves alone, as the system does.
//
// The program's cursor resources are registered by id or name as the bytes of a .CUR or
// .ANI file and read when first loaded. Names are compared case-insensitively; an id is also
// found by the name "#<id>".
//
// The table is guarded by a mutex; the entries are immutable once added.
#include "framework/core/WinTypes.h"
#include "framework/cursor/CursorError.h"
#include "framework/cursor/CursorHandle.h"
#include "framework/cursor/CursorImage.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

class AniCursor;

class CursorTable {
public:
    enum class Kind { System, Still, Animated };

    struct Cursor {
        Kind kind = Kind::Still;
        UINT systemId = 0;                       // System
        CursorImage image;                       // Still; the first step's frame when Animated
        std::shared_ptr<const AniCursor> ani;    // Animated
        bool shared = false;
    };

    static CursorTable& Instance();

    CursorTable() = default;
    CursorTable(const CursorTable&) = delete;
    CursorTable& operator=(const CursorTable&) = delete;

    // The one shared handle of a system cursor; null for an id that is not one.
    HCURSOR System(UINT idc);
    // A new handle for a picture or an animation (null for a null one).
    HCURSOR Add(const CursorImage& image, bool shared = false);
    HCURSOR Add(std::shared_ptr<const AniCursor> ani, bool shared = false);
    // Reads a .CUR, .ICO or .ANI file's bytes (an animation is told by its RIFF header).
    HCURSOR AddFromBytes(const QByteArray& bytes, CursorError* error = nullptr, bool shared = false);

    // The entry of a handle; null for an unknown or destroyed one.
    std::shared_ptr<const Cursor> Find(HCURSOR handle) const;
    // Removes a cursor made by Add. A shared handle stays and the call succeeds; an unknown
    // handle fails.
    bool Destroy(HCURSOR handle);
    // Handles that are not shared and not yet destroyed.
    int OwnedCount() const;

    void RegisterResource(UINT id, const QByteArray& fileBytes);
    void RegisterResource(const QString& name, const QByteArray& fileBytes);
    // The shared handle of a registered resource, read on first use; null when there is none
    // or its bytes do not read (error says why).
    HCURSOR LoadResource(UINT id, CursorError* error = nullptr);
    HCURSOR LoadResource(const QString& name, CursorError* error = nullptr);

private:
    HCURSOR Insert(std::shared_ptr<Cursor> cursor); // with the mutex held
    static QString ResourceKey(const QString& name);

    mutable QMutex m_mutex;
    quintptr m_nextId = 1;
    QHash<quintptr, std::shared_ptr<const Cursor>> m_cursors;
    QHash<UINT, HCURSOR> m_system;
    QHash<QString, QByteArray> m_resourceBytes;
    QHash<QString, HCURSOR> m_resourceHandles;
};
