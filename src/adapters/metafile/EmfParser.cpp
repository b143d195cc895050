/*
 * Checks a metafile's header, then walks its records from offset 0, noting where each lies without
 * copying its contents. Spans are offsets into the caller's bytes, so those must be kept for as
 * long as the spans are used. Each Parse starts afresh, and a failure goes through fail, which
 * leaves no header or records behind.
 */
#include "adapters/metafile/EmfParser.h"

#include <algorithm>
#include <cstring>

namespace {

// Copying avoids a misaligned read, as data may start at any address.
DWORD readDword(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

bool EmfParser::fail(const QString& message)
{
    m_error = message;
    m_records.clear();
    m_header = ENHMETAHEADER{};
    return false;
}

bool EmfParser::Parse(const BYTE* data, std::size_t size)
{
    m_error.clear();
    m_records.clear();
    m_header = ENHMETAHEADER{};
    m_handles = 1;
    if (!data || size < emf::kMinHeaderBytes)
        return fail(QStringLiteral("檔案太短，不是增強型圖元檔。"));
    const DWORD type = readDword(data);
    const DWORD headerBytes = readDword(data + 4);
    if (type != emf::EMR_HEADER || readDword(data + 40) != emf::kSignature)
        return fail(QStringLiteral("檔案不是增強型圖元檔。"));
    if (headerBytes < emf::kMinHeaderBytes || headerBytes % 4 != 0 || headerBytes > size)
        return fail(QStringLiteral("圖元檔的檔頭長度不正確。"));
    // A shorter header leaves the remaining fields zero; a longer one is cut to the structure.
    std::memcpy(&m_header, data, std::min<std::size_t>(headerBytes, sizeof(ENHMETAHEADER)));
    const std::size_t total = m_header.nBytes;
    if (total > size || total < headerBytes)
        return fail(QStringLiteral("圖元檔的長度與檔案不符。"));
    m_handles = std::clamp<DWORD>(m_header.nHandles, 1, emf::kMaxHandles);

    std::size_t at = 0;
    bool ended = false;
    while (at + 8 <= total) {
        const DWORD recType = readDword(data + at);
        const std::size_t recBytes = readDword(data + at + 4);
        // The minimum of 8 also keeps the walk moving, and at never passes total, so the
        // subtraction cannot wrap.
        if (recBytes < 8 || recBytes % 4 != 0 || recBytes > total - at)
            return fail(QStringLiteral("圖元檔的第 %1 筆記錄長度不正確。").arg(m_records.size() + 1));
        if (m_records.size() >= emf::kMaxRecords)
            return fail(QStringLiteral("圖元檔的記錄太多。"));
        if (m_records.empty() && recType != emf::EMR_HEADER)
            return fail(QStringLiteral("檔案不是增強型圖元檔。"));
        m_records.push_back({at, recBytes, recType});
        at += recBytes;
        if (recType == emf::EMR_EOF) {
            ended = at == total;
            break;
        }
    }
    if (!ended)
        return fail(QStringLiteral("圖元檔沒有結束記錄，或結束記錄之後還有資料。"));
    return true;
}
