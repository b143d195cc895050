#pragma once
// What decoding pictures may take while a document is read on this thread. A picture's decoded
// size is known from its header before any pixel is decoded; it is charged here first, and a
// picture the budget does not cover is left undecoded (it keeps its name and carried bytes, so
// nothing is lost on a save) and counted, so that the reader can say so.
//
// The budget grows with what the read takes in: kFactor times the document's bytes read so far
// and the bytes of the picture files it names, plus a slack (smaller for a preview, which only
// keeps its pictures at preview size). A small document naming or carrying a picture that
// decompresses to hundreds of megabytes is thus refused that picture before it is decoded.
//
// A budget is current on its thread from its construction to its destruction; budgets nest, and
// the innermost one is charged. A picture decoded with no budget current (a record read from
// the clipboard) is held to the same rule on its own.
#include "framework/core/WinTypes.h"

class PictureDecodeBudget {
public:
    enum class Mode { full, preview };

    static constexpr ULONGLONG kFactor = 32;
    static constexpr ULONGLONG kSlack = ULONGLONG(256) << 20;
    static constexpr ULONGLONG kPreviewSlack = ULONGLONG(32) << 20;
    // What decoding holds for each pixel of each frame: the library's 16-bit-per-channel
    // pixels and our 32-bit copy of them.
    static constexpr ULONGLONG kBytesPerPixel = 12;

    explicit PictureDecodeBudget(Mode mode);
    ~PictureDecodeBudget();
    PictureDecodeBudget(const PictureDecodeBudget&) = delete;
    PictureDecodeBudget& operator=(const PictureDecodeBudget&) = delete;

    // The innermost budget on this thread, or null.
    static PictureDecodeBudget* Current();
    // Whether the read in progress on this thread is for a preview.
    static bool InPreview();

    // Whether decoding a picture of nPixels (all frames together) may go ahead, nStreamBytes
    // into the document's stream and with nSourceBytes read from a file outside it (0 for bytes
    // the stream carries). Charged to the current budget when it fits; counted as refused when
    // not. Without a current budget only this picture is weighed.
    static bool Charge(ULONGLONG nStreamBytes, ULONGLONG nSourceBytes, ULONGLONG nPixels);

    Mode GetMode() const { return m_mode; }
    // The decoded bytes charged so far, and the pictures refused.
    ULONGLONG GetCharge() const { return m_nCharge; }
    int GetRefusedCount() const { return m_nRefused; }

private:
    bool Fits(ULONGLONG nStreamBytes, ULONGLONG nDecoded) const;

    Mode m_mode;
    ULONGLONG m_nSourceBytes = 0;
    ULONGLONG m_nCharge = 0;
    int m_nRefused = 0;
    PictureDecodeBudget* m_pOuter = nullptr;
};
