#pragma once
// An installed font file mapped read-only, whose tables are read in place. A Chinese face's
// glyph table is many megabytes; read through the mapping, only the pages of the glyphs asked
// for are brought in, where a copy of the table would hold all of it in memory.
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

    // The file at path mapped read-only; null when it cannot be opened or mapped, or is not a
    // font file (a TrueType/OpenType font or collection).
    static std::shared_ptr<const FontFile> open(const QString& path);
    // The installed file of family whose face has exactly the 'head' table given; null when
    // fontconfig lists none (*pFaceIndex: the face within a collection, else 0).
    static std::shared_ptr<const FontFile> locate(const QString& family, const SfntTable& head, int* pFaceIndex);

    // Faces in the file: 1 for a single font, the collection's count for a collection.
    int faceCount() const { return int(m_faceOffsets.size()); }
    // Table tag ("glyf") of face faceIndex as a view into the mapping (no copy; valid while
    // this object lives); empty when the face or the table is missing or lies outside the file.
    SfntTable table(int faceIndex, const char* tag) const;

private:
    FontFile() = default;
    bool parse();

    const char* m_data = nullptr;
    std::int64_t m_size = 0;
    std::vector<std::uint32_t> m_faceOffsets;
};
