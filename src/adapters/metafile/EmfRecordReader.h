#pragma once
// Bounds-checked reading of one record's fields: every read names a byte offset inside the
// record and fails (leaving the value untouched) when the field would pass the record's end.
#include "framework/core/WinTypes.h"

#include <cstddef>
#include <cstring>

class EmfRecordReader {
public:
    EmfRecordReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t Size() const { return m_size; }
    const BYTE* Data() const { return m_data; }
    // True when count items of itemBytes each fit from offset on.
    bool Fits(std::size_t offset, std::size_t count, std::size_t itemBytes) const
    {
        if (offset > m_size)
            return false;
        return itemBytes == 0 || count <= (m_size - offset) / itemBytes;
    }
    template <typename T>
    bool Get(std::size_t offset, T& value) const
    {
        if (!Fits(offset, 1, sizeof(T)))
            return false;
        std::memcpy(&value, m_data + offset, sizeof(T));
        return true;
    }
    LONG Long(std::size_t offset) const
    {
        LONG v = 0;
        Get(offset, v);
        return v;
    }
    DWORD Dword(std::size_t offset) const
    {
        DWORD v = 0;
        Get(offset, v);
        return v;
    }
    float Float(std::size_t offset) const
    {
        float v = 0;
        Get(offset, v);
        return v;
    }

private:
    const BYTE* m_data;
    std::size_t m_size;
};
