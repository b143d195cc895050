#pragma once
// What the imaging kit tells about a picture file without decoding its pixels.
struct KitFileInfo {
    int nFormat = 0;        // the kit's format code (ImageFileWriter::Format)
    int nWidth = 0;         // of the first frame
    int nHeight = 0;
    int nBitsPerPixel = 0;  // of the first frame
    int nFrameCount = 0;
};
