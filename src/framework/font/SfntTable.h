#pragma once
// One table of a TrueType/OpenType font, read big-endian with every access bounded by
// the table's size. A read outside the table gives 0; parsers check has() where the
// structure depends on it.
#include <QByteArray>

#include <cstdint>
#include <utility>

class SfntTable {
public:
    SfntTable() = default;
    explicit SfntTable(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    const QByteArray& bytes() const { return m_bytes; }

    // True when [offset, offset + length) lies inside the table.
    bool has(std::int64_t offset, std::int64_t length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }

    std::uint8_t u8(std::int64_t offset) const
    {
        return has(offset, 1) ? std::uint8_t(m_bytes[qsizetype(offset)]) : 0;
    }
    std::int8_t s8(std::int64_t offset) const { return std::int8_t(u8(offset)); }
    std::uint16_t u16(std::int64_t offset) const
    {
        if (!has(offset, 2))
            return 0;
        return std::uint16_t((byteAt(offset) << 8) | byteAt(offset + 1));
    }
    std::int16_t s16(std::int64_t offset) const { return std::int16_t(u16(offset)); }
    std::uint32_t u32(std::int64_t offset) const
    {
        if (!has(offset, 4))
            return 0;
        return (std::uint32_t(byteAt(offset)) << 24) | (std::uint32_t(byteAt(offset + 1)) << 16)
            | (std::uint32_t(byteAt(offset + 2)) << 8) | std::uint32_t(byteAt(offset + 3));
    }
    std::int32_t s32(std::int64_t offset) const { return std::int32_t(u32(offset)); }

private:
    // Callers have checked the offset with has().
    unsigned char byteAt(std::int64_t offset) const { return static_cast<unsigned char>(m_bytes.at(qsizetype(offset))); }

    QByteArray m_bytes;
};
