/*
 * Weighs a picture's decoded size against an allowance that grows with the bytes read. Budgets
 * form a stack per thread, linked through m_pOuter, and Charge books on the top one. Sums and
 * products stop at the largest value instead of wrapping, so a huge pixel count cannot turn into a
 * small charge.
 */
#include "pictures/PictureDecodeBudget.h"

#include <limits>

namespace {

thread_local PictureDecodeBudget* t_pCurrent = nullptr;

constexpr ULONGLONG kMax = std::numeric_limits<ULONGLONG>::max();

// a + b, or the largest value when the sum would overflow.
ULONGLONG Add(ULONGLONG a, ULONGLONG b) { return a > kMax - b ? kMax : a + b; }

// a * b, or the largest value when the product would overflow.
ULONGLONG Times(ULONGLONG a, ULONGLONG b) { return b != 0 && a > kMax / b ? kMax : a * b; }

// With 1 MiB read, a full read may hold 32 + 256 = 288 MiB and a preview 32 + 32 = 64 MiB.
ULONGLONG Allowance(ULONGLONG nBytesIn, PictureDecodeBudget::Mode mode)
{
    const ULONGLONG slack =
        mode == PictureDecodeBudget::Mode::preview ? PictureDecodeBudget::kPreviewSlack : PictureDecodeBudget::kSlack;
    return Add(Times(nBytesIn, PictureDecodeBudget::kFactor), slack);
}

} // namespace

PictureDecodeBudget::PictureDecodeBudget(Mode mode) : m_mode(mode), m_pOuter(t_pCurrent) { t_pCurrent = this; }

// Budgets must end in the reverse order of their making, or t_pCurrent would point to the wrong
// one.
PictureDecodeBudget::~PictureDecodeBudget() { t_pCurrent = m_pOuter; }

PictureDecodeBudget* PictureDecodeBudget::Current() { return t_pCurrent; }

bool PictureDecodeBudget::InPreview()
{
    // A full budget nested in a preview still counts as preview, so the outer ones are searched
    // too.
    for (const PictureDecodeBudget* p = t_pCurrent; p; p = p->m_pOuter) {
        if (p->m_mode == Mode::preview)
            return true;
    }
    return false;
}

bool PictureDecodeBudget::Fits(ULONGLONG nStreamBytes, ULONGLONG nDecoded) const
{
    return Add(m_nCharge, nDecoded) <= Allowance(Add(nStreamBytes, m_nSourceBytes), m_mode);
}

bool PictureDecodeBudget::Charge(ULONGLONG nStreamBytes, ULONGLONG nSourceBytes, ULONGLONG nPixels)
{
    const ULONGLONG nDecoded = Times(nPixels, kBytesPerPixel);
    PictureDecodeBudget* p = t_pCurrent;
    if (!p)
        return nDecoded <= Allowance(Add(nStreamBytes, nSourceBytes), Mode::full);
    // Added before the check, so that the file's own bytes help to cover it; they stay counted
    // after a refusal.
    p->m_nSourceBytes = Add(p->m_nSourceBytes, nSourceBytes);
    if (!p->Fits(nStreamBytes, nDecoded)) {
        ++p->m_nRefused;
        return false;
    }
    p->m_nCharge = Add(p->m_nCharge, nDecoded);
    return true;
}
