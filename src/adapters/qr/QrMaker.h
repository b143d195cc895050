#pragma once
// The QR module: turns the text of a file into a PNG picture of its QR symbol, on libqrencode.
#include <QByteArray>
#include <QImage>

namespace QrMaker {

// Pixels per module and modules of white margin around the symbol in the written picture.
constexpr int kModulePixels = 8;
constexpr int kMarginModules = 4;

// The symbol of the bytes (taken as they are, in 8-bit mode, medium error correction, low when
// the text is too long for medium) as a one-pixel-per-module picture without margin, black
// modules on white; a null picture when the bytes do not fit in any symbol.
QImage EncodeModules(const QByteArray& bytes);

// Reads the text file at textPath (narrow path), encodes its bytes up to the first zero byte
// and writes the symbol, kModulePixels per module inside a kMarginModules margin, as a PNG at
// pngPath (narrow path). 1 on success, 0 when the file cannot be read, the text is empty or
// too long, or the picture cannot be written.
int MakeQrPng(const QByteArray& textPath, const QByteArray& pngPath);

} // namespace QrMaker
