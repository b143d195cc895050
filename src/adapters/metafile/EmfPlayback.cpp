/*
 * Plays, enumerates and describes metafiles held behind a handle. Each entry point that takes the
 * handle fetches the bytes and parses them first, and gives up if that fails. Playing and
 * enumerating then run an EmfPlayer between Begin and End over the parsed spans, while
 * PlayEnhMetaFileRecord lets an enumeration procedure play a single record through the player that
 * owns its handle table.
 */
#include "adapters/metafile/EmfPlayback.h"

#include "adapters/metafile/EmfParser.h"
#include "adapters/metafile/EmfPlayer.h"
#include "framework/dc/CDC.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

BOOL PlayEnhMetaFile(CDC* pDC, HENHMETAFILE hemf, const RECT* lpRect)
{
    if (!pDC || !lpRect)
        return FALSE;
    const QByteArray bytes = EnhMetaFileBits(hemf);
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes.constData());
    EmfParser parser;
    if (!parser.Parse(data, std::size_t(bytes.size())))
        return FALSE;
    EmfPlayer player(pDC, parser.Header(), parser.HandleCount(), lpRect);
    player.Begin();
    // The result of Play is ignored, so a record that fails does not stop the ones after it.
    for (const EmfRecordSpan& rec : parser.Records())
        player.Play(data + rec.offset, rec.size);
    player.End();
    return TRUE;
}

BOOL EnumEnhMetaFile(CDC* pDC, HENHMETAFILE hemf, ENHMFENUMPROC lpProc, void* lpData, const RECT* lpRect)
{
    // Without a DC the records are only enumerated, so no rectangle is needed.
    if (!lpProc || (pDC && !lpRect))
        return FALSE;
    // The procedure gets records of a working copy, which it may change.
    const QByteArray original = EnhMetaFileBits(hemf);
    QByteArray bytes = original;
    BYTE* data = reinterpret_cast<BYTE*>(bytes.data()); // detaches from the original
    EmfParser parser;
    if (!parser.Parse(data, std::size_t(bytes.size())))
        return FALSE;
    EmfPlayer player(pDC, parser.Header(), parser.HandleCount(), lpRect);
    player.Begin();
    const HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
    BOOL result = TRUE;
    for (const EmfRecordSpan& rec : parser.Records()) {
        auto* record = reinterpret_cast<ENHMETARECORD*>(data + rec.offset);
        // Set before the call, so the player knows the record and its parsed size even if the
        // procedure rewrites the size field.
        player.SetCurrentRecord(record, rec.size);
        if (!lpProc(hdc, player.Table(), record, player.HandleCount(), reinterpret_cast<LPARAM>(lpData))) {
            result = FALSE;
            break;
        }
    }
    player.SetCurrentRecord(nullptr, 0);
    player.End();
    // Changes are stored even when the procedure stopped early, and only if the contents differ.
    if (bytes != original)
        ReplaceEnhMetaFileBits(hemf, bytes);
    return result;
}

BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* lpHandletable, const ENHMETARECORD* lpEnhMetaRecord, UINT nHandles)
{
    EmfPlayer* player = EmfPlayer::FromTable(lpHandletable);
    if (!player || !lpEnhMetaRecord)
        return FALSE;
    // An enumeration without a DC hands out a null hdc, so playing from it ends here.
    if (!hdc || !player->DC() || CDC::FromHandle(hdc) != player->DC() || nHandles != UINT(player->HandleCount()))
        return FALSE;
    DWORD claimed = 0;
    std::memcpy(&claimed, reinterpret_cast<const BYTE*>(lpEnhMetaRecord) + 4, 4);
    const std::size_t size = player->AvailableBytes(lpEnhMetaRecord, claimed);
    // Rounds down to whole DWORDs: 30 available bytes are played as 28.
    return player->Play(reinterpret_cast<const BYTE*>(lpEnhMetaRecord), size - size % 4);
}

UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT cbBuffer, ENHMETAHEADER* lpemh)
{
    const QByteArray bytes = EnhMetaFileBits(hemf);
    EmfParser parser;
    if (!parser.Parse(reinterpret_cast<const BYTE*>(bytes.constData()), std::size_t(bytes.size())))
        return 0;
    const UINT size = std::min<UINT>(parser.Header().nSize, sizeof(ENHMETAHEADER));
    if (!lpemh)
        return size;
    ENHMETAHEADER header = parser.Header();
    // Copies no more than the caller's buffer holds: a 100-byte header and a buffer of 88 give 88.
    std::memcpy(lpemh, &header, std::min(cbBuffer, size));
    return std::min(cbBuffer, size);
}
