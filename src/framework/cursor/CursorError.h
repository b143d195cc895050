#pragma once
// Why a cursor or icon file (.CUR, .ICO, .ANI) was refused.

enum class CursorError {
    None = 0,
    FileError,          // the file could not be opened or read
    NotFound,           // no cursor resource of that id or name is registered
    FileTooLarge,       // the file is longer than any cursor we accept
    Truncated,          // the bytes end inside a header, directory, chunk or image
    NotCursor,          // the directory header is not that of a cursor or icon file
    BadEntryCount,      // no directory entries, or more than we accept
    BadEntryOffset,     // an image's offset or length lies outside the file or inside the directory
    BadBitmap,          // the image's bitmap header or rows were refused
    BadImageSize,       // an image side is zero, above 256, or the mask height is not doubled
    UnsupportedFormat,  // a bit count or compression a cursor image may not use
    BadPng,             // a PNG-compressed image that does not decode to its stated size
    NotRiff,            // an animated cursor that does not begin with "RIFF" ... "ACON"
    BadChunkSize,       // a chunk whose length runs past its parent
    DuplicateChunk,     // a chunk that may appear once appears twice
    MissingHeader,      // no "anih" chunk
    BadHeader,          // an "anih" chunk of the wrong length or with impossible values
    RawFramesUnsupported, // frames stored as raw bitmaps instead of icon resources
    BadFrameCount,      // frame count zero, above the cap, or not the number of frames present
    BadStepCount,       // step count zero, above the cap, or inconsistent with the frames
    BadRateChunk,       // a "rate" chunk whose length is not four bytes per step
    BadSequenceChunk,   // a "seq " chunk of the wrong length, or one announced but missing
    BadSequenceIndex,   // a sequence entry that names no frame
    TooLarge,           // the decoded frames together would pass the memory cap
};

// A short English description for logs and test output.
const char* CursorErrorText(CursorError error);
