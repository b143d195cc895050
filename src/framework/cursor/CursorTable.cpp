/*
 * Keeps the table behind cursor handles: a handle is a number cast to a pointer type, and
 * m_cursors maps it to a shared entry. System cursors, resources and plain additions all go in
 * through Insert, and Find turns a handle back into its entry. System and resource cursors are
 * made on first request and remembered in maps of their own, so later requests return the same
 * handle. One mutex guards all these maps.
 */
#include "framework/cursor/CursorTable.h"

#include "framework/cursor/AniCursor.h"
#include "framework/cursor/CursorFile.h"
#include "framework/cursor/SystemCursor.h"

#include <QMutexLocker>

namespace {

quintptr IdOf(HCURSOR handle) { return reinterpret_cast<quintptr>(handle); }
HCURSOR HandleOf(quintptr id) { return reinterpret_cast<HCURSOR>(id); }

} // namespace

CursorTable& CursorTable::Instance()
{
    static CursorTable table;
    return table;
}

// The caller must hold m_mutex, as no lock is taken here. Ids only count upward, so the handle of
// a destroyed cursor is not given to the next one.
HCURSOR CursorTable::Insert(std::shared_ptr<Cursor> cursor)
{
    const quintptr id = m_nextId++;
    m_cursors.insert(id, std::move(cursor));
    return HandleOf(id);
}

HCURSOR CursorTable::System(UINT idc)
{
    if (!SystemCursor::IsKnown(idc))
        return nullptr;
    // The lock is held from the lookup to the insert, so two threads asking for the same id cannot
    // each create an entry.
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_system.constFind(idc); it != m_system.cend())
        return it.value();
    auto cursor = std::make_shared<Cursor>();
    cursor->kind = Kind::System;
    cursor->systemId = idc;
    cursor->image = SystemCursor::Picture(idc);
    cursor->shared = true;
    const HCURSOR handle = Insert(std::move(cursor));
    m_system.insert(idc, handle);
    return handle;
}

HCURSOR CursorTable::Add(const CursorImage& image, bool shared)
{
    if (image.IsNull())
        return nullptr;
    auto cursor = std::make_shared<Cursor>();
    cursor->kind = Kind::Still;
    cursor->image = image;
    cursor->shared = shared;
    QMutexLocker lock(&m_mutex);
    return Insert(std::move(cursor));
}

HCURSOR CursorTable::Add(std::shared_ptr<const AniCursor> ani, bool shared)
{
    if (!ani || ani->IsNull())
        return nullptr;
    auto cursor = std::make_shared<Cursor>();
    cursor->kind = Kind::Animated;
    // Shows the frame of the first step, which a sequence may set to something other than frame 0.
    // This has to come before the move below, which leaves ani empty.
    cursor->image = ani->Frame(ani->StepFrame(0));
    cursor->ani = std::move(ani);
    cursor->shared = shared;
    QMutexLocker lock(&m_mutex);
    return Insert(std::move(cursor));
}

// The contents alone decide between an animation and a still cursor. The parser that runs fills in
// error, and a null file adds nothing to the table.
HCURSOR CursorTable::AddFromBytes(const QByteArray& bytes, CursorError* error, bool shared)
{
    if (AniCursor::LooksLikeAni(bytes)) {
        auto ani = std::make_shared<AniCursor>(AniCursor::Parse(bytes, error));
        return ani->IsNull() ? nullptr : Add(std::move(ani), shared);
    }
    const CursorFile file = CursorFile::Parse(bytes, error);
    // Image() without a size gives the default 32 by 32, so a file holding only a 48 by 48 picture
    // is scaled down.
    return file.IsNull() ? nullptr : Add(file.Image(), shared);
}

// Returns shared ownership, so an entry in use outlives a Destroy from elsewhere. An unknown
// handle gives a null pointer.
std::shared_ptr<const CursorTable::Cursor> CursorTable::Find(HCURSOR handle) const
{
    QMutexLocker lock(&m_mutex);
    return m_cursors.value(IdOf(handle));
}

bool CursorTable::Destroy(HCURSOR handle)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_cursors.find(IdOf(handle));
    if (it == m_cursors.end())
        return false;
    // Destroying a shared cursor succeeds but leaves it in place, because the system and resource
    // maps still hold its handle.
    if (!it.value()->shared)
        m_cursors.erase(it);
    return true;
}

int CursorTable::OwnedCount() const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const auto& cursor : m_cursors)
        count += cursor->shared ? 0 : 1;
    return count;
}

QString CursorTable::ResourceKey(const QString& name) { return name.toUpper(); }

void CursorTable::RegisterResource(UINT id, const QByteArray& fileBytes)
{
    // Ids and names share one map: id 12 is stored as "#12", and asking for the name "#12" finds
    // the same resource.
    RegisterResource(QStringLiteral("#%1").arg(id), fileBytes);
}

void CursorTable::RegisterResource(const QString& name, const QByteArray& fileBytes)
{
    QMutexLocker lock(&m_mutex);
    const QString key = ResourceKey(name);
    m_resourceBytes.insert(key, fileBytes);
    // A later registration replaces the picture for handles loaded from now on.
    m_resourceHandles.remove(key);
}

HCURSOR CursorTable::LoadResource(UINT id, CursorError* error)
{
    return LoadResource(QStringLiteral("#%1").arg(id), error);
}

HCURSOR CursorTable::LoadResource(const QString& name, CursorError* error)
{
    const QString key = ResourceKey(name);
    QByteArray bytes;
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_resourceHandles.constFind(key); it != m_resourceHandles.cend()) {
            // No parser runs for a remembered handle, so the code is cleared here.
            if (error)
                *error = CursorError::None;
            return it.value();
        }
        const auto found = m_resourceBytes.constFind(key);
        if (found == m_resourceBytes.cend()) {
            if (error)
                *error = CursorError::NotFound;
            return nullptr;
        }
        bytes = found.value();
    }
    // Read outside the lock; should two threads race here, the first handle stored wins and
    // the other is dropped.
    const HCURSOR handle = AddFromBytes(bytes, error, true);
    // A failure is not remembered, so the next request parses the bytes again.
    if (!handle)
        return nullptr;
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_resourceHandles.constFind(key); it != m_resourceHandles.cend()) {
        // Removes the entry directly: Destroy would take the mutex already held here, and it
        // leaves shared cursors in the table.
        m_cursors.remove(IdOf(handle));
        return it.value();
    }
    m_resourceHandles.insert(key, handle);
    return handle;
}
