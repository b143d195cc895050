/*
 * Turns the bytes of an animated cursor into frames plus a frame index and display time for each
 * step. Read loads a file within the size limit and hands it to Parse, which walks the top-level
 * chunks once to locate the parts, checks the header against them, fills the step tables and only
 * then decodes the frames in a second walk. A failure returns a null AniCursor and puts the reason
 * in the optional error, so no partly filled object gets out.
 */
#include "framework/cursor/AniCursor.h"

#include <QFile>
#include <QString>

#include <cstring>

namespace {

// Little-endian, byte by byte, so p needs no alignment: 24 00 00 00 in hex gives 36. The casts
// come before the shifts because a high byte of 0x80 or more would overflow a signed int.
DWORD Read32(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }

// Compares exactly four bytes, case and trailing space included; the caller makes sure that four
// can be read.
bool IsId(const BYTE* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Also called with None to clear the caller's error before parsing starts.
void Fail(CursorError* error, CursorError code)
{
    if (error)
        *error = code;
}

// A chunk's data: where it starts and how long it is.
struct Span {
    // Offset -1 marks a chunk not seen, so an empty chunk still counts as found.
    qint64 begin = -1;
    qint64 size = 0;
    bool Found() const { return begin >= 0; }
};

// Walks the chunks between begin and end, calling visit(id, span) for each; visit returns
// CursorError::None to go on. Each chunk must lie inside [begin, end); the pad byte after an
// odd-sized chunk may be missing at the very end.
template <class Visit>
CursorError WalkChunks(const BYTE* p, qint64 begin, qint64 end, Visit visit)
{
    qint64 pos = begin;
    while (pos < end) {
        if (end - pos < 8)
            return CursorError::Truncated;
        const qint64 size = Read32(p + pos + 4);
        // Compared with the space left rather than added to pos; in 64 bits even a size of
        // 0xFFFFFFFF stays positive and is refused.
        if (size > end - pos - 8)
            return CursorError::BadChunkSize;
        const CursorError code = visit(p + pos, Span{pos + 8, size});
        if (code != CursorError::None)
            return code;
        // Chunks start on even offsets: a size of 5 advances 8 + 5 + 1 = 14 bytes. With the last
        // pad byte missing, pos ends one past end and the loop stops.
        pos += 8 + size + (size & 1);
    }
    return CursorError::None;
}

} // namespace

bool AniCursor::LooksLikeAni(const QByteArray& bytes)
{
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "ACON";
}

int AniCursor::StepMilliseconds(int step) const
{
    // Adding 30 rounds the division by 60: 10 jiffies give 10030 / 60 = 167 ms, and a rate of 0
    // counts as 1 jiffy, 17 ms. The cap keeps a huge rate within int. A step out of range throws
    // from at().
    const qint64 jiffies = qMax<qint64>(1, StepJiffies(step));
    return int(qMin<qint64>((jiffies * 1000 + 30) / 60, 0x7FFFFFFF));
}

AniCursor AniCursor::Parse(const QByteArray& bytes, CursorError* error, QSize wanted)
{
    return Parse(bytes.constData(), std::size_t(bytes.size()), error, wanted);
}

AniCursor AniCursor::Parse(const void* data, std::size_t size, CursorError* error, QSize wanted)
{
    Fail(error, CursorError::None);
    if (size > std::size_t(kMaxFileSize)) {
        Fail(error, CursorError::FileTooLarge);
        return {};
    }
    const BYTE* p = static_cast<const BYTE*>(data);
    const qint64 n = qint64(size);
    if (!p || n < 12) {
        // Input too short for the 12 byte preamble is called truncated if it at least starts with
        // RIFF; otherwise it is not this format.
        Fail(error, n >= 4 && p && IsId(p, "RIFF") ? CursorError::Truncated : CursorError::NotRiff);
        return {};
    }
    if (!IsId(p, "RIFF") || !IsId(p + 8, "ACON")) {
        Fail(error, CursorError::NotRiff);
        return {};
    }
    // The RIFF size counts from byte 8 and includes the four bytes of the form type, so 4 is the
    // least possible. Bytes after the RIFF's end are ignored.
    const qint64 riffSize = Read32(p + 4);
    if (riffSize < 4) {
        Fail(error, CursorError::BadChunkSize);
        return {};
    }
    if (8 + riffSize > n) {
        Fail(error, CursorError::Truncated);
        return {};
    }

    // First pass: find the chunks we read, refusing repeats.
    Span header, rates, sequence, frames;
    CursorError code = WalkChunks(p, 12, 8 + riffSize, [&](const BYTE* chunk, Span span) {
        Span* slot = nullptr;
        if (IsId(chunk, "anih")) {
            slot = &header;
        } else if (IsId(chunk, "rate")) {
            slot = &rates;
        } else if (IsId(chunk, "seq ")) {
            slot = &sequence;
        } else if (IsId(chunk, "LIST")) {
            // The list type takes the first four bytes of the data; a list of another type leaves
            // slot null and is passed over.
            if (span.size < 4)
                return CursorError::BadChunkSize;
            if (IsId(p + span.begin, "fram"))
                slot = &frames;
        }
        if (!slot)
            return CursorError::None;
        if (slot->Found())
            return CursorError::DuplicateChunk;
        *slot = span;
        return CursorError::None;
    });
    if (code != CursorError::None) {
        Fail(error, code);
        return {};
    }

    if (!header.Found()) {
        Fail(error, CursorError::MissingHeader);
        return {};
    }
    const BYTE* h = p + header.begin;
    // The length is given twice, by the chunk and by the header's first field, and both must be 36
    // before the fixed offsets below are read.
    if (header.size != kHeaderSize || Read32(h) != kHeaderSize) {
        Fail(error, CursorError::BadHeader);
        return {};
    }
    // cbSize, nFrames, nSteps, iWidth, iHeight, iBitCount, nPlanes, iDispRate, bfAttributes.
    const DWORD frameCount = Read32(h + 4);
    const DWORD stepCount = Read32(h + 8);
    const DWORD defaultRate = Read32(h + 28);
    const DWORD flags = Read32(h + 32);
    if (!(flags & AF_ICON)) {
        Fail(error, CursorError::RawFramesUnsupported);
        return {};
    }
    if (frameCount == 0 || frameCount > DWORD(kMaxFrames)) {
        Fail(error, CursorError::BadFrameCount);
        return {};
    }
    // A sequence lets the counts differ, such as 3 frames shown in 4 steps as 0, 1, 2, 1. Without
    // one, step i shows frame i, so they must be equal.
    if (stepCount == 0 || stepCount > DWORD(kMaxSteps) || (!sequence.Found() && stepCount != frameCount)) {
        Fail(error, CursorError::BadStepCount);
        return {};
    }
    // Only a flag without its chunk is refused; a sequence chunk present without the flag is still
    // used.
    if ((flags & AF_SEQUENCE) && !sequence.Found()) {
        Fail(error, CursorError::BadSequenceChunk);
        return {};
    }
    // The exact size here and for the sequence below is what lets the step loop read four bytes
    // per step without further bounds checks.
    if (rates.Found() && rates.size != qint64(stepCount) * 4) {
        Fail(error, CursorError::BadRateChunk);
        return {};
    }
    if (sequence.Found() && sequence.size != qint64(stepCount) * 4) {
        Fail(error, CursorError::BadSequenceChunk);
        return {};
    }
    if (!frames.Found()) {
        Fail(error, CursorError::BadFrameCount);
        return {};
    }
    // Refuses an excessive total before any frame is decoded. At 32 by 32 a frame takes 4096
    // bytes, so even 1024 frames need just 4 MiB. An empty size skips this, leaving the running
    // total below to enforce the limit.
    if (!wanted.isEmpty()
        && (wanted.width() > CursorImage::kMaxScaledSide || wanted.height() > CursorImage::kMaxScaledSide
            || qint64(frameCount) * wanted.width() * wanted.height() * 4 > kMaxFrameBytes)) {
        Fail(error, CursorError::TooLarge);
        return {};
    }

    AniCursor ani;
    ani.m_defaultJiffies = defaultRate;
    ani.m_flags = flags;
    ani.m_hasRates = rates.Found();
    ani.m_hasSequence = sequence.Found();
    ani.m_stepFrames.resize(stepCount);
    ani.m_stepJiffies.resize(stepCount);
    for (DWORD i = 0; i < stepCount; ++i) {
        DWORD frame = i;
        if (sequence.Found()) {
            frame = Read32(p + sequence.begin + 4 * qint64(i));
            // Keeps the rule that each step names an existing frame, which AniCursorPlayer relies
            // on when it indexes its cursors.
            if (frame >= frameCount) {
                Fail(error, CursorError::BadSequenceIndex);
                return {};
            }
        }
        ani.m_stepFrames[i] = int(frame);
        ani.m_stepJiffies[i] = rates.Found() ? Read32(p + rates.begin + 4 * qint64(i)) : defaultRate;
    }

    // The frames: every "icon" chunk of the list, in order, exactly frameCount of them.
    ani.m_frames.reserve(frameCount);
    qint64 keptBytes = 0;
    // Starts four bytes in, past the list type.
    code = WalkChunks(p, frames.begin + 4, frames.begin + frames.size, [&](const BYTE* chunk, Span span) {
        if (!IsId(chunk, "icon"))
            return CursorError::None;
        // Tested before decoding, so surplus frames cost no work.
        if (ani.m_frames.size() >= frameCount)
            return CursorError::BadFrameCount;
        CursorError frameError = CursorError::None;
        const CursorFile file = CursorFile::Parse(p + span.begin, std::size_t(span.size), &frameError);
        if (file.IsNull())
            return frameError;
        CursorImage image = file.Image(wanted);
        if (image.IsNull())
            return CursorError::TooLarge;
        // Counts the sizes the images really have, which can differ from frame to frame when each
        // keeps its own.
        keptBytes += qint64(image.Width()) * image.Height() * 4;
        if (keptBytes > kMaxFrameBytes)
            return CursorError::TooLarge;
        ani.m_frames.push_back(std::move(image));
        return CursorError::None;
    });
    // The walk catches too many frames; too few can be known only once it is over.
    if (code == CursorError::None && ani.m_frames.size() != frameCount)
        code = CursorError::BadFrameCount;
    if (code != CursorError::None) {
        Fail(error, code);
        return {};
    }
    return ani;
}

AniCursor AniCursor::Read(const QString& path, CursorError* error, QSize wanted)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Fail(error, CursorError::FileError);
        return {};
    }
    // Asking for one byte over the limit reveals a larger file without loading all of it.
    const QByteArray bytes = f.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        Fail(error, CursorError::FileTooLarge);
        return {};
    }
    if (f.error() != QFileDevice::NoError) {
        Fail(error, CursorError::FileError);
        return {};
    }
    return Parse(bytes, error, wanted);
}
