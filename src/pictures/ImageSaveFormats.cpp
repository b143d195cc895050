/*
 * Everything here rests on one constant table whose row number is the common key. A path lookup
 * cuts out the extension, turns two JPEG spellings into JPG and passes the rest to the prefix
 * lookup; the row found then serves for the name and the format code.
 */
#include "pictures/ImageSaveFormats.h"

#include "adapters/imaging/ImageFileWriter.h"

#include <QFileInfo>

#include <array>

namespace {

// The picture types of the Save As list, in its order, with the imaging kit's format codes.
struct ImageSaveFormat {
    const char16_t* name;
    int nFormat;
};
constexpr std::array<ImageSaveFormat, ImageSaveFormats::kCount> kImageSaveFormats = {{
    {u"BMP", ImageFileWriter::kFormatBmp},
    {u"PNG", ImageFileWriter::kFormatPng},
    {u"GIF", ImageFileWriter::kFormatGif},
    {u"JPG", ImageFileWriter::kFormatJpg},
    {u"PCX", ImageFileWriter::kFormatPcx},
    {u"TGA", ImageFileWriter::kFormatTga},
    {u"TIF", ImageFileWriter::kFormatTif},
}};

} // namespace

int ImageSaveFormats::GetImageTypeIndex(const CString& ext)
{
    const QString upper = QString(ext).toUpper();
    for (size_t i = 0; i < kImageSaveFormats.size(); ++i) {
        // This is a prefix test, so "tiff" matches TIF and gives row 6. An empty extension matches
        // nothing, as no name in the table is empty.
        if (upper.startsWith(QString::fromUtf16(kImageSaveFormats[i].name)))
            return int(i);
    }
    return kCount;
}

int ImageSaveFormats::GetImageTypeIndexOfPath(const CString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return kCount;
    const QString ext = name.mid(dot + 1).toUpper();
    // Neither spelling begins with "JPG", so the prefix test alone would miss both.
    if (ext == u"JPE" || ext == u"JPEG")
        return GetImageTypeIndex(CString(u"JPG"));
    return GetImageTypeIndex(CString(ext));
}

CString ImageSaveFormats::GetName(int nRow)
{
    return nRow >= 0 && nRow < kCount ? CString(kImageSaveFormats[size_t(nRow)].name) : CString();
}

int ImageSaveFormats::GetImageFormatCode(int nRow)
{
    return nRow >= 0 && nRow < kCount ? kImageSaveFormats[size_t(nRow)].nFormat : 0;
}
