/*
 * Filters a fixed table of picture formats down to those Qt can read or write at run time, and
 * translates between codec ids, Qt format names and file format ids. A caller first asks for the
 * count and byte size, then passes both back to have its own buffer filled; both steps rebuild the
 * filtered list, so they agree as long as Qt reports the same formats. The filled records point at
 * texts in the static table, so nothing in them has to be freed.
 */
#include "framework/gdiplus/ImageCodecInfo.h"

#include <QImageReader>
#include <QImageWriter>

#include <vector>

namespace Gdiplus {

namespace {

struct Codec {
    const char* qtFormat;
    CLSID clsid;
    GUID format;
    const WCHAR* name;
    const WCHAR* description;
    const WCHAR* extensions;
    const WCHAR* mime;
};

// The Qt names must stay lower case, because they are compared with Qt's own lists and with
// lowered input. One class id serves a format as both encoder and decoder.
const Codec kCodecs[] = {
    {"bmp", {0x76656c04, 0x6d65, 0x4704, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x01}}, ImageFormatBMP, u"Built-in BMP Codec",
     u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {"jpeg", {0x76656c04, 0x6d65, 0x4704, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x02}}, ImageFormatJPEG,
     u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    {"gif", {0x76656c04, 0x6d65, 0x4704, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x03}}, ImageFormatGIF, u"Built-in GIF Codec",
     u"GIF", u"*.GIF", u"image/gif"},
    {"png", {0x76656c04, 0x6d65, 0x4704, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x04}}, ImageFormatPNG, u"Built-in PNG Codec",
     u"PNG", u"*.PNG", u"image/png"},
    {"ico", {0x76656c04, 0x6d65, 0x4704, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x05}}, ImageFormatIcon, u"Built-in ICO Codec",
     u"ICO", u"*.ICO", u"image/x-icon"},
};

// Keeps the table's order. The pointers lead into the static table and so outlive the returned
// vector.
std::vector<const Codec*> available(bool encoders)
{
    const QList<QByteArray> formats =
        encoders ? QImageWriter::supportedImageFormats() : QImageReader::supportedImageFormats();
    std::vector<const Codec*> out;
    for (const Codec& c : kCodecs)
        if (formats.contains(QByteArray(c.qtFormat)))
            out.push_back(&c);
    return out;
}

Status listSize(bool encoders, UINT* num, UINT* size)
{
    if (!num || !size)
        return InvalidParameter;
    const auto list = available(encoders);
    *num = UINT(list.size());
    *size = UINT(list.size() * sizeof(ImageCodecInfo));
    return Ok;
}

Status list(bool encoders, UINT num, UINT size, ImageCodecInfo* out)
{
    const auto codecs = available(encoders);
    // The count has to match exactly, while the buffer may be larger than needed. With four codecs
    // available, asking for five fails and writes nothing.
    if (!out || num != codecs.size() || size < codecs.size() * sizeof(ImageCodecInfo))
        return InvalidParameter;
    for (size_t i = 0; i < codecs.size(); ++i) {
        const Codec& c = *codecs[i];
        ImageCodecInfo& info = out[i];
        info.Clsid = c.clsid;
        info.FormatID = c.format;
        info.CodecName = c.name;
        info.DllName = nullptr;
        info.FormatDescription = c.description;
        info.FilenameExtension = c.extensions;
        info.MimeType = c.mime;
        info.Flags = (encoders ? ImageCodecFlagsEncoder : ImageCodecFlagsDecoder) | ImageCodecFlagsSupportBitmap
            | ImageCodecFlagsBuiltin;
        info.Version = 1;
        info.SigCount = 0;
        info.SigSize = 0;
        info.SigPattern = nullptr;
        info.SigMask = nullptr;
    }
    return Ok;
}

} // namespace

Status GetImageEncodersSize(UINT* numEncoders, UINT* size) { return listSize(true, numEncoders, size); }
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders)
{
    return list(true, numEncoders, size, encoders);
}
Status GetImageDecodersSize(UINT* numDecoders, UINT* size) { return listSize(false, numDecoders, size); }
Status GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders)
{
    return list(false, numDecoders, size, decoders);
}

namespace detail {

// Searches the writable formats alone, so the id of a format Qt can only read gives an empty name.
QByteArray QtFormatForEncoder(const CLSID& clsid)
{
    for (const Codec* c : available(true))
        if (c->clsid == clsid)
            return QByteArray(c->qtFormat);
    return QByteArray();
}

GUID RawFormatForQtFormat(const QByteArray& format)
{
    const QByteArray f = format.toLower();
    // Goes through the whole table, whatever Qt supports at the moment. "JPG" is lowered to "jpg"
    // and then matched to the "jpeg" entry by the extra test.
    for (const Codec& c : kCodecs)
        if (f == c.qtFormat || (f == "jpg" && QByteArray(c.qtFormat) == "jpeg"))
            return c.format;
    return ImageFormatUndefined;
}

} // namespace detail

} // namespace Gdiplus
