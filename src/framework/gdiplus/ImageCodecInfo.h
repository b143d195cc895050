#pragma once
// The picture encoders and decoders the drawing layer offers (through Qt's
// image I/O), listed the way callers look up an encoder by its MIME type.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QByteArray>

namespace Gdiplus {

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

constexpr DWORD ImageCodecFlagsEncoder = 0x00000001;
constexpr DWORD ImageCodecFlagsDecoder = 0x00000002;
constexpr DWORD ImageCodecFlagsSupportBitmap = 0x00000004;
constexpr DWORD ImageCodecFlagsBuiltin = 0x00010000;

// File formats (Image::GetRawFormat).
constexpr GUID ImageFormatUndefined = {0x76656c03, 0x6d65, 0x4703, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x00}};
constexpr GUID ImageFormatMemoryBMP = {0x76656c03, 0x6d65, 0x4703, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x01}};
constexpr GUID ImageFormatBMP = {0x76656c03, 0x6d65, 0x4703, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x02}};
constexpr GUID ImageFormatJPEG = {0x76656c03, 0x6d65, 0x4703, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x03}};
constexpr GUID ImageFormatPNG = {0x76656c03, 0x6d65, 0x4703, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x04}};
constexpr GUID ImageFormatGIF = {0x76656c03, 0x6d65, 0x4703, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x05}};
constexpr GUID ImageFormatIcon = {0x76656c03, 0x6d65, 0x4703, {0x8a, 0x11, 0, 0, 0, 0, 0, 0x06}};

// numEncoders codecs fill size bytes (the records; their texts are static).
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
Status GetImageDecodersSize(UINT* numDecoders, UINT* size);
Status GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders);

namespace detail {
// Qt's format name for an encoder id; empty when unknown or not writable here.
QByteArray QtFormatForEncoder(const CLSID& clsid);
// The file format id for a Qt format name ("png", "gif" ...).
GUID RawFormatForQtFormat(const QByteArray& format);
} // namespace detail

} // namespace Gdiplus
