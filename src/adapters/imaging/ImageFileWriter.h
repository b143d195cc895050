#pragma once
// Writes a picture to a file in one of the imaging kit's file formats, named by the kit's
// format codes. The file is written beside the target and renamed over it only when complete,
// so a failed or refused write leaves whatever was there before.
//
// BMP, JPEG and TIFF go through Qt's image writers, PCX, Targa and GIF through our encoders;
// PNG through our fast encoder for true-colour pictures (PngWriter), else through Qt's. Any other code is refused, as is a format whose Qt writer is not installed.
#include <QImage>
#include <QList>
#include <QString>

struct KitBitmap;

class ImageFileWriter {
public:
    // The kit's file-format codes.
    enum Format {
        kFormatPcx = 1,
        kFormatGif = 2,
        kFormatTif = 3,
        kFormatTga = 4,
        kFormatBmp = 6,
        kFormatJpg = 10,
        kFormatPng = 75,
    };

    enum class Result {
        Saved,       // the file holds the picture
        Unsupported, // no writer for this format; nothing was written
        WriteFailed, // the picture could not be encoded or the file not written; nothing changed
    };

    // Whether Save can write nFormat on this system.
    static bool CanWrite(int nFormat);
    // nQuality: the JPEG writer's quality from 0 to 100 (-1: its default); other formats ignore it.
    static Result Save(const QString& path, const QImage& image, int nFormat, int nQuality = -1);
    // The JPEG quality that stands for the kit's quality factor (2 to 255, lower is better).
    static int JpegQualityForFactor(int nFactor);
    // A list of frames as one animated GIF (each frame with its place and delay); an empty list
    // or a null frame is WriteFailed and writes nothing.
    // bLoop false: the list plays once.
    static Result SaveGifList(const QString& path, const QList<KitBitmap>& frames, bool bLoop = true);
    // The kit's error code of a result (ImageKitError): kSuccess, kFormatNotSupported or
    // kFileWrite.
    static int KitError(Result result);
};
