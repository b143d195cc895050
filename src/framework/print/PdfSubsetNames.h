#pragma once
// Names the embedded font subsets of a PDF file written by Qt's PDF engine as subsets.
//
// Qt embeds only the glyphs a document uses, and tags each subset in its font descriptor
// (/FontName /QABCDE+Name), but leaves the tag out of the fonts' /BaseFont entries, which is
// where readers look for it: the file then reads as carrying each font whole. The tag of each
// descriptor is put in front of the /BaseFont names of the same font, and the file's
// cross-reference table is moved with the bytes.
//
// Only what Qt writes is read: one classic cross-reference table of one section at the end, the
// font dictionaries outside streams. Anything else is left as it is.
#include <QByteArray>
#include <QString>

class PdfSubsetNames {
public:
    // The file's bytes with the tags added; the same bytes when there is nothing to tag or the
    // file is not laid out as described above.
    static QByteArray Tag(const QByteArray& pdf);
    // Tags the file at path in place (written beside it and renamed over it). True when the file
    // is as it should be afterwards (tagged, or nothing to tag); false when it could not be read
    // or written, which leaves it as it was.
    static bool TagFile(const QString& path);

    // Files larger than this are left as they are.
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;
};
