/*
 * Keeps a page's pixels in one anonymous mapping that m_image wraps without owning. Create sets up
 * the mapping and the image together, and Release takes both down. The row methods clamp their
 * range to the page and do nothing on an empty surface, so a reversed range counts as empty.
 */
#include "framework/print/BandSurface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

BandSurface::~BandSurface()
{
    Release();
}

bool BandSurface::Create(int nWidth, int nHeight)
{
    Release();
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    const std::size_t stride = std::size_t(nWidth) * 4;
    // Dividing the limit avoids overflow in the product: a width of 10000 gives a stride of 40000
    // and at most 429496 rows.
    if (stride / 4 != std::size_t(nWidth) || std::size_t(nHeight) > kMaxBytes / stride)
        return false;
    const std::size_t bytes = stride * std::size_t(nHeight);
    // Anonymous private memory reads as zero until written and is only backed where written.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    m_pBits = static_cast<unsigned char*>(p);
    m_nBytes = bytes;
    m_nStride = stride;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_image = QImage(m_pBits, nWidth, nHeight, qsizetype(stride), QImage::Format_RGB32);
    return true;
}

void BandSurface::Release()
{
    // The image points into the mapping, so it is dropped before the memory is unmapped.
    m_image = QImage();
    if (m_pBits)
        munmap(m_pBits, m_nBytes);
    m_pBits = nullptr;
    m_nBytes = 0;
    m_nStride = 0;
    m_nWidth = 0;
    m_nHeight = 0;
}

void BandSurface::FillRows(int nTop, int nBottom, uint32_t pixel)
{
    nTop = std::clamp(nTop, 0, m_nHeight);
    nBottom = std::clamp(nBottom, nTop, m_nHeight);
    if (!m_pBits || nTop == nBottom)
        return;
    auto* first = reinterpret_cast<uint32_t*>(m_pBits + std::size_t(nTop) * m_nStride);
    // One run covers all the rows because the stride is exactly four bytes per pixel, without
    // padding.
    std::fill(first, first + std::size_t(nBottom - nTop) * std::size_t(m_nWidth), pixel);
}

QImage BandSurface::Rows(int nTop, int nBottom) const
{
    nTop = std::clamp(nTop, 0, m_nHeight);
    nBottom = std::clamp(nBottom, nTop, m_nHeight);
    if (!m_pBits || nTop == nBottom)
        return QImage();
    // The returned image borrows these pixels: it must not be used after Release or another
    // Create, and later drawing or discarding shows through it.
    const unsigned char* first = m_pBits + std::size_t(nTop) * m_nStride;
    return QImage(first, m_nWidth, nBottom - nTop, qsizetype(m_nStride), QImage::Format_RGB32);
}

void BandSurface::DiscardRows(int nTop, int nBottom)
{
    nTop = std::clamp(nTop, 0, m_nHeight);
    nBottom = std::clamp(nBottom, nTop, m_nHeight);
    if (!m_pBits || nTop == nBottom)
        return;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // Rounds inwards to whole memory pages. With 4096-byte pages and a stride of 4000, rows 1 to 3
    // span bytes 4000 to 12000, and only 4096 to 8192 is given back.
    const std::size_t begin = (std::size_t(nTop) * m_nStride + page - 1) / page * page;
    const std::size_t end = std::size_t(nBottom) * m_nStride / page * page;
    if (end > begin)
        madvise(m_pBits + begin, end - begin, MADV_DONTNEED);
}
