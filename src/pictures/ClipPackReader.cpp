/*
 * Looks up a named metafile in an opened pack and reads its bits or makes a handle from them. Find
 * is the step the reads depend on: it leaves the item's position and size in the members that
 * ReadBits and ReadFoundBits use, while LoadWmf and LoadEmf call it themselves. A failed Find,
 * like Close, leaves the size at 0, so a later read fails and does not return the previous item.
 */
#include "pictures/ClipPackReader.h"

#include "controls/ClipPackIndex.h"

#include <QtEndian>

#include <new>

ClipPackReader::ClipPackReader(const QString& dataPath, const QString& indexPath)
{
    // Linux has no share modes; the files are only read.
    if (dataPath.isEmpty() || indexPath.isEmpty())
        return;
    m_data.setFileName(dataPath);
    m_index.setFileName(indexPath);
    // If only one of the two files opens, Close releases it again, so the reader is never half
    // open.
    if (m_data.open(QIODevice::ReadOnly) && m_index.open(QIODevice::ReadOnly))
        m_bOpen = true;
    else
        Close();
}

ClipPackReader::~ClipPackReader() { Close(); }

UINT ClipPackReader::Find(const QString& name)
{
    m_nBitsOffset = 0;
    m_nBitsSize = 0;
    if (!m_bOpen)
        return 0;
    QByteArray records;
    if (ClipPackIndex::Read(m_index, &records) != ClipPackIndex::ReadResult::Ok)
        return 0;
    const auto record = ClipPackIndex::Find(records, name);
    // More than the tag is needed: an item of the tag alone has no metafile.
    if (!record || !ClipPackIndex::Fits(*record, m_data.size(), 5) || !m_data.seek(record->offset))
        return 0;
    uchar tag[4];
    if (m_data.read(reinterpret_cast<char*>(tag), 4) != 4)
        return 0;
    const DWORD wanted = ClipPackIndex::TagForName(name);
    if (wanted == 0 || qFromLittleEndian<quint32>(tag) != wanted)
        return 0;
    // The bits start after the 4-byte tag: an item at offset 1000 with size 504 has 500 bytes of
    // bits from 1004.
    m_nBitsOffset = qint64(record->offset) + 4;
    m_nBitsSize = qint64(record->size) - 4;
    return UINT(m_nBitsSize);
}

bool ClipPackReader::ReadBits(void* pBuffer)
{
    if (!m_bOpen || m_nBitsSize <= 0 || !pBuffer || !m_data.seek(m_nBitsOffset))
        return false;
    return m_data.read(static_cast<char*>(pBuffer), m_nBitsSize) == m_nBitsSize;
}

QByteArray ClipPackReader::ReadFoundBits()
{
    if (!m_bOpen || m_nBitsSize <= 0 || !m_data.seek(m_nBitsOffset))
        return {};
    // The size comes from the index and may be as large as the data file allows, so a failed
    // allocation is reported as an empty array, which the Load methods turn into null.
    try {
        return m_data.read(m_nBitsSize);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

HMETAFILE ClipPackReader::LoadWmf(const QString& name)
{
    if (!m_bOpen || Find(name) == 0)
        return nullptr;
    const QByteArray bits = ReadFoundBits();
    if (bits.isEmpty())
        return nullptr;
    return SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
}

HENHMETAFILE ClipPackReader::LoadEmf(const QString& name)
{
    if (!m_bOpen || Find(name) == 0)
        return nullptr;
    const QByteArray bits = ReadFoundBits();
    if (bits.isEmpty())
        return nullptr;
    return SetEnhMetaFileBits(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
}

void ClipPackReader::Close()
{
    m_data.close();
    m_index.close();
    m_bOpen = false;
    m_nBitsOffset = 0;
    m_nBitsSize = 0;
}
