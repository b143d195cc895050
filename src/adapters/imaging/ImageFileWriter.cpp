/*
 * Turns a picture or a list of frames into file bytes and swaps them in for the target through
 * QSaveFile, whose commit is the only step that changes the target. Save first asks CanWrite, then
 * hands the picture to PngWriter, to a Qt writer or to EncodeOwn, in that order of preference.
 * SaveGifList encodes the whole animation in memory before it opens the file. Both give a Result,
 * which KitError turns into the kit's code.
 */
#include "adapters/imaging/ImageFileWriter.h"

#include "adapters/imaging/GifWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/PcxWriter.h"
#include "adapters/imaging/PngWriter.h"
#include "adapters/imaging/TgaWriter.h"

#include <QImageWriter>
#include <QSaveFile>

namespace {

// The Qt writer of a format code, or null when Qt does not write it for us.
const char* QtWriterName(int nFormat)
{
    // Codes left to EncodeOwn give null here too, so null alone does not mean unsupported;
    // CanWrite checks those codes first.
    switch (nFormat) {
    case ImageFileWriter::kFormatBmp:
        return "bmp";
    case ImageFileWriter::kFormatPng:
        return "png";
    case ImageFileWriter::kFormatJpg:
        return "jpeg";
    case ImageFileWriter::kFormatTif:
        return "tiff";
    default:
        return nullptr;
    }
}

QByteArray EncodeOwn(const QImage& image, int nFormat)
{
    // An empty array is the failure signal, for an unknown code as for an encoder that gave
    // nothing; Save takes it as a failed write.
    switch (nFormat) {
    case ImageFileWriter::kFormatPcx:
        return PcxWriter::Encode(image);
    case ImageFileWriter::kFormatTga:
        return TgaWriter::Encode(image);
    case ImageFileWriter::kFormatGif:
        return GifWriter::Encode(image);
    default:
        return {};
    }
}

} // namespace

ImageFileWriter::Result ImageFileWriter::SaveGifList(const QString& path, const QList<KitBitmap>& frames, bool bLoop)
{
    if (path.isEmpty() || frames.isEmpty())
        return Result::WriteFailed;
    for (const KitBitmap& frame : frames) {
        if (frame.IsNull())
            return Result::WriteFailed;
    }
    const QByteArray bytes = GifWriter::EncodeList(frames, bLoop);
    if (bytes.isEmpty())
        return Result::WriteFailed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::WriteFailed;
    // A short write, as on a full disk, must not reach commit, or a cut-off file would replace the
    // target.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return Result::WriteFailed;
    }
    return file.commit() ? Result::Saved : Result::WriteFailed;
}

bool ImageFileWriter::CanWrite(int nFormat)
{
    if (nFormat == kFormatPcx || nFormat == kFormatTga || nFormat == kFormatGif)
        return true;
    // Qt's format list depends on the plugins installed, so a known name alone is not enough.
    const char* name = QtWriterName(nFormat);
    return name && QImageWriter::supportedImageFormats().contains(QByteArray(name));
}

ImageFileWriter::Result ImageFileWriter::Save(const QString& path, const QImage& image, int nFormat, int nQuality)
{
    // Checked before the picture and the path, so an unsupported code is reported as such even
    // with a null picture.
    if (!CanWrite(nFormat))
        return Result::Unsupported;
    if (image.isNull() || path.isEmpty())
        return Result::WriteFailed;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::WriteFailed;
    bool written = false;
    // A PNG whose pixel format PngWriter refuses falls through to Qt's writer below.
    if (nFormat == kFormatPng && PngWriter::CanWrite(image.format())) {
        written = PngWriter::Write(image, &file);
    } else if (const char* name = QtWriterName(nFormat)) {
        QImageWriter writer(&file, name);
        // A quality of 150 is cut to 100; a negative one leaves the writer's default untouched.
        if (nFormat == kFormatJpg && nQuality >= 0)
            writer.setQuality(qMin(nQuality, 100));
        written = writer.write(image);
    } else {
        const QByteArray bytes = EncodeOwn(image, nFormat);
        written = !bytes.isEmpty() && file.write(bytes) == bytes.size();
    }
    if (!written) {
        file.cancelWriting();
        return Result::WriteFailed;
    }
    return file.commit() ? Result::Saved : Result::WriteFailed;
}

// Factor 2 gives quality 98; 255 gives -155, raised to 1; a negative factor counts as 0 and gives
// 100.
int ImageFileWriter::JpegQualityForFactor(int nFactor)
{
    // The kit's factor counts down from the best picture; each step takes about one point off.
    return qBound(1, 100 - qMax(0, nFactor), 100);
}

int ImageFileWriter::KitError(Result result)
{
    switch (result) {
    case Result::Saved:
        return ImageKitError::kSuccess;
    case Result::Unsupported:
        return ImageKitError::kFormatNotSupported;
    case Result::WriteFailed:
        break;
    }
    return ImageKitError::kFileWrite;
}
