/*
 * Maps each CursorError to a fixed English phrase through a single switch; the results are string
 * literals, so they stay valid for the whole run and a caller must not free them.
 */
#include "framework/cursor/CursorError.h"

const char* CursorErrorText(CursorError error)
{
    // There is no default label, so a compiler that checks switches over an enum can warn when a
    // new CursorError has no phrase here.
    switch (error) {
    case CursorError::None: return "no error";
    case CursorError::FileError: return "cursor file could not be read";
    case CursorError::NotFound: return "no such cursor resource";
    case CursorError::FileTooLarge: return "cursor file too large";
    case CursorError::Truncated: return "cursor data ends too soon";
    case CursorError::NotCursor: return "not a cursor or icon file";
    case CursorError::BadEntryCount: return "bad image count in the cursor directory";
    case CursorError::BadEntryOffset: return "cursor image lies outside the file";
    case CursorError::BadBitmap: return "damaged cursor bitmap";
    case CursorError::BadImageSize: return "cursor image size out of range";
    case CursorError::UnsupportedFormat: return "unsupported cursor image format";
    case CursorError::BadPng: return "damaged PNG cursor image";
    case CursorError::NotRiff: return "not an animated cursor (RIFF ACON)";
    case CursorError::BadChunkSize: return "chunk runs past its parent";
    case CursorError::DuplicateChunk: return "chunk appears more than once";
    case CursorError::MissingHeader: return "animated cursor has no header chunk";
    case CursorError::BadHeader: return "bad animated cursor header";
    case CursorError::RawFramesUnsupported: return "raw bitmap frames are not supported";
    case CursorError::BadFrameCount: return "bad frame count";
    case CursorError::BadStepCount: return "bad step count";
    case CursorError::BadRateChunk: return "bad rate chunk";
    case CursorError::BadSequenceChunk: return "bad sequence chunk";
    case CursorError::BadSequenceIndex: return "sequence names a frame that does not exist";
    case CursorError::TooLarge: return "animated cursor too large";
    }
    // Reached for a value that matches no enumerator, such as an integer cast to CursorError. The
    // result is therefore never null and can go straight into a log line.
    return "unknown error";
}
