#pragma once
// An installed font file kept open read-only, whose tables are read where they lie. A Chinese
// face's glyph table is many megabytes; read a glyph at a time, only the glyphs asked for come
// into memory, where a copy of the table would hold all of it (and a mapping of the file would
// hold every page near a glyph read, as the system maps the pages around each one it faults in).
//
// The file is found through fontconfig by family, and taken only when its 'head' table is the
// one of the face already loaded (a collection's faces are told apart the same way), so the
// outlines come from exactly the face the metrics came from.
#include "framework/font/SfntTable.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class FontFile {
public:
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // The file at path opened read-only; null when it cannot be opened or is not a font file (a
    // TrueType/OpenType font or collection).
    static std::shared_ptr<const FontFile> open(const QString& path);
    // The installed file of family whose face has exactly the 'head' table given; null when
    // fontconfig lists none (*pFaceIndex: the face within a collection, else 0).
    static std::shared_ptr<const FontFile> locate(const QString& family, const SfntTable& head, int* pFaceIndex);

    // Faces in the file: 1 for a single font, the collection's count for a collection.
    int faceCount() const { return int(m_faceOffsets.size()); }
    // Where table tag ("glyf") of face faceIndex lies in the file; false when the face or the
    // table is missing or lies outside the file.
    bool tableRange(int faceIndex, const char* tag, std::int64_t* pOffset, std::int64_t* pLength) const;
    // The table's bytes read from the file; empty when tableRange finds none.
    SfntTable table(int faceIndex, const char* tag) const;
    // length bytes of the file from offset; fewer when they lie outside it or cannot be read.
    QByteArray read(std::int64_t offset, std::int64_t length) const;

private:
    FontFile() = default;
    bool parse();

    int m_fd = -1;
    std::int64_t m_size = 0;
    std::vector<std::uint32_t> m_faceOffsets;
};
