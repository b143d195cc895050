#pragma once
// Starts GraphicsMagick once for the whole program, without its signal handlers, with the
// picture limits below as its resource limits, its messages kept off the console and one
// worker thread. Decoding runs under a deadline: a coder reporting progress past it is stopped.
#include <QtGlobal>

struct MagickLibrary;

class MagickRuntime {
public:
    // Limits on a picture read from a file or memory; checked by us on the header before any
    // decoding and set as the library's resource limits as a second line.
    static constexpr int kMaxSide = 32767;
    static constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;   // all frames together
    static constexpr int kMaxFrames = 1000;
    // What the frames of one picture may take together as decoded pixels (4 bytes each) plus
    // kFrameOverhead for each frame's own records.
    static constexpr qint64 kMaxFrameBytes = kMaxPixels * 4;
    static constexpr qint64 kFrameOverhead = 16 * 1024;
    static constexpr qint64 kMaxBytes = qint64(256) * 1024 * 1024;  // of the file's data
    static constexpr int kMaxDecodeMs = 20000;
    // Pixel-cache files the library may hold open at once.
    static constexpr int kMaxCacheFiles = 16;

    // Opens and starts the library on the first call; its functions, or nullptr when it cannot
    // be opened (a picture is then refused as of a format not supported). Safe to call from any
    // thread, any number of times.
    static const MagickLibrary* Start();

    // The time a decoding may take, kMaxDecodeMs unless set otherwise (tests of the limit set
    // it shorter); it holds for the coders and for the Ghostscript process alike.
    static int DecodeTimeLimitMs();
    static void SetDecodeTimeLimitMs(int ms);

    // While alive, decoding on this thread stops once the decoding time has passed.
    class Deadline {
    public:
        Deadline();
        ~Deadline();
        Deadline(const Deadline&) = delete;
        Deadline& operator=(const Deadline&) = delete;
        // Whether a coder was stopped because the time ran out.
        bool Expired() const;
    };
};
