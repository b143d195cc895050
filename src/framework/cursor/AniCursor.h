#pragma once
// An animated cursor (.ANI): a RIFF file of form "ACON" holding an "anih" header, an optional
// "rate" chunk (one display time per step), an optional "seq " chunk (the frame shown at each
// step) and a "LIST" of type "fram" whose "icon" chunks are the frames, each a cursor or icon
// file. Display times are in jiffies of 1/60 s; without a "rate" chunk every step takes the
// header's rate. Without a "seq " chunk step i shows frame i.
//
// Reading is strict: each chunk must lie inside its parent, chunks that may appear once do,
// the header's frame and step counts are bounded and match the chunks present, and every
// sequence entry names a frame. Top-level chunks may come in any order; unknown chunks and
// lists (such as "INFO") are skipped. Each frame is read with CursorFile and kept at the wanted
// size.
#include "framework/core/WinTypes.h"
#include "framework/cursor/CursorError.h"
#include "framework/cursor/CursorFile.h"
#include "framework/cursor/CursorImage.h"

#include <QByteArray>
#include <QSize>

#include <cstddef>
#include <vector>

class QString;

class AniCursor {
public:
    // anih bfAttributes: frames are icon resources (not raw bitmaps); a "seq " chunk is present.
    static constexpr DWORD AF_ICON = 0x1;
    static constexpr DWORD AF_SEQUENCE = 0x2;
    static constexpr DWORD kHeaderSize = 36;
    static constexpr int kMaxFrames = 1024;
    static constexpr int kMaxSteps = 4096;
    static constexpr qint64 kMaxFileSize = 32LL * 1024 * 1024;
    // What the kept frames may take together, at four bytes a pixel.
    static constexpr qint64 kMaxFrameBytes = 64LL * 1024 * 1024;

    AniCursor() = default;

    // wanted: the size each frame is kept at (its best entry, scaled); empty keeps each frame's
    // best entry for the default size at its own size.
    static AniCursor Parse(const QByteArray& bytes, CursorError* error = nullptr,
                           QSize wanted = QSize(CursorFile::kDefaultSide, CursorFile::kDefaultSide));
    static AniCursor Parse(const void* data, std::size_t size, CursorError* error = nullptr,
                           QSize wanted = QSize(CursorFile::kDefaultSide, CursorFile::kDefaultSide));
    static AniCursor Read(const QString& path, CursorError* error = nullptr,
                          QSize wanted = QSize(CursorFile::kDefaultSide, CursorFile::kDefaultSide));

    // Whether the bytes begin like an animated cursor ("RIFF" .... "ACON").
    static bool LooksLikeAni(const QByteArray& bytes);

    bool IsNull() const { return m_frames.empty(); }

    int FrameCount() const { return int(m_frames.size()); }
    const CursorImage& Frame(int index) const { return m_frames.at(std::size_t(index)); }

    int StepCount() const { return int(m_stepFrames.size()); }
    // The frame shown at a step, and for how long.
    int StepFrame(int step) const { return m_stepFrames.at(std::size_t(step)); }
    DWORD StepJiffies(int step) const { return m_stepJiffies.at(std::size_t(step)); }
    // The step's time in milliseconds, rounded; at least one jiffy, so a zero rate cannot
    // make a player spin.
    int StepMilliseconds(int step) const;

    DWORD DefaultJiffies() const { return m_defaultJiffies; }
    DWORD Flags() const { return m_flags; }
    bool HasRates() const { return m_hasRates; }
    bool HasSequence() const { return m_hasSequence; }

private:
    std::vector<CursorImage> m_frames;
    std::vector<int> m_stepFrames;
    std::vector<DWORD> m_stepJiffies;
    DWORD m_defaultJiffies = 0;
    DWORD m_flags = 0;
    bool m_hasRates = false;
    bool m_hasSequence = false;
};
