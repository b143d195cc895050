#pragma once
// The pixels of one printer page, held a band of rows at a time.
//
// The page is a 32-bit image of the whole printable area over an address range reserved without
// memory behind it; only the rows that are written take memory. A band is cleared, drawn (the
// printer DC's clip keeps drawing inside it), sent, and its memory given back, after which its
// rows read as zero again. So a page of any size costs the memory of one band, while device
// coordinates stay page coordinates for the drawing code.
#include <QImage>

#include <cstddef>
#include <cstdint>

class BandSurface {
public:
    BandSurface() = default;
    ~BandSurface();
    BandSurface(const BandSurface&) = delete;
    BandSurface& operator=(const BandSurface&) = delete;

    // Reserves a width x height page. False for an empty or too large page, or when the address
    // range cannot be reserved (then the surface is empty).
    bool Create(int nWidth, int nHeight);
    void Release();
    bool IsValid() const { return m_pBits != nullptr; }

    // The whole page as a Format_RGB32 image over the reserved range (the DC draws into it).
    QImage* Image() { return IsValid() ? &m_image : nullptr; }
    // Whether the image still draws into the reserved range (nobody made it copy itself).
    bool IsIntact() const { return m_image.constBits() == m_pBits; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Fills rows [nTop, nBottom) with one pixel value (0xAARRGGBB).
    void FillRows(int nTop, int nBottom, uint32_t pixel);
    // A read-only image of rows [nTop, nBottom), sharing the page's pixels.
    QImage Rows(int nTop, int nBottom) const;
    // Gives back the memory of rows [nTop, nBottom); those rows read as zero afterwards (the
    // parts of the first and last memory page shared with neighbouring rows are kept).
    void DiscardRows(int nTop, int nBottom);

    // The largest page reserved, in bytes.
    static constexpr std::size_t kMaxBytes = std::size_t(16) << 30;

private:
    unsigned char* m_pBits = nullptr;
    std::size_t m_nBytes = 0;
    std::size_t m_nStride = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QImage m_image;
};
