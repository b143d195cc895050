/*
 * Cuts a scanned sheet into its separate photos by comparing pixels with a background colour. For
 * an image, GenerateImage clears earlier results and passes a 32-bit copy to Split, which runs
 * borderMedian, regionBoxes and mergeOverlapping in turn and falls back to the whole sheet when
 * there is nothing to separate. m_pictures and m_rects are filled in step, so one index serves
 * both, and the getters return empty values for an index out of range.
 */
#include "adapters/scanner/PSplit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Pictures larger than this are not searched but kept whole.
constexpr qint64 kMaxSearchPixels = 250LL * 1000 * 1000;

// Collects each border pixel once, takes the middle value of every channel, then counts the pixels
// near that colour on all three channels. A 4 by 3 image gives 8 pixels from its two outer rows
// and 2 from its sides; index 10 / 2 = 5 of the sorted values is the median, and 5 near pixels are
// enough for plain. The image must not be empty, or there is no middle element.
QRgb borderMedian(const QImage& img, int tolerance, bool* plain)
{
    std::vector<int> ch[3];
    const int w = img.width();
    const int h = img.height();
    auto take = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        ch[0].push_back(qRed(c));
        ch[1].push_back(qGreen(c));
        ch[2].push_back(qBlue(c));
    };
    for (int x = 0; x < w; ++x) {
        take(x, 0);
        if (h > 1)
            take(x, h - 1);
    }
    for (int y = 1; y + 1 < h; ++y) {
        take(0, y);
        if (w > 1)
            take(w - 1, y);
    }
    int med[3];
    std::vector<int> sorted;
    for (int i = 0; i < 3; ++i) {
        // Works on a copy because nth_element reorders, while the count below needs ch[0][k],
        // ch[1][k] and ch[2][k] to belong to one pixel.
        sorted = ch[i];
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        med[i] = sorted[sorted.size() / 2];
    }
    std::size_t near = 0;
    for (std::size_t k = 0; k < ch[0].size(); ++k) {
        if (std::abs(ch[0][k] - med[0]) <= tolerance && std::abs(ch[1][k] - med[1]) <= tolerance
            && std::abs(ch[2][k] - med[2]) <= tolerance)
            ++near;
    }
    *plain = near * 2 >= ch[0].size();
    return qRgb(med[0], med[1], med[2]);
}

// The photo pixels' regions: the sheet is cut into square cells of the gap's side, each cell
// keeps the bounding box of its photo pixels, and 8-connected runs of such cells give one
// region each (pixels less than a cell apart always fall into the same or touching cells).
std::vector<QRect> regionBoxes(const QImage& sheet, QRgb bg, int tolerance, int gap)
{
    const int w = sheet.width();
    const int h = sheet.height();
    // Rounds up so that a partial cell at the right or bottom edge exists: width 100 with gap 31
    // gives 130 / 31 = 4 cells, and x = 99 falls in cell 3.
    const int cw = (w + gap - 1) / gap;
    const int chh = (h + gap - 1) / gap;
    std::vector<QRect> cells(std::size_t(cw) * std::size_t(chh));
    for (int y = 0; y < h; ++y) {
        // Reading QRgb values directly depends on the RGB32 format set in GenerateImage.
        const QRgb* row = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        QRect* cellRow = cells.data() + std::size_t(y / gap) * std::size_t(cw);
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x];
            if (std::abs(qRed(c) - qRed(bg)) <= tolerance && std::abs(qGreen(c) - qGreen(bg)) <= tolerance
                && std::abs(qBlue(c) - qBlue(bg)) <= tolerance)
                continue;
            QRect& cell = cellRow[x / gap];
            cell = cell.isNull() ? QRect(x, y, 1, 1) : cell.united(QRect(x, y, 1, 1));
        }
    }
    std::vector<QRect> boxes;
    std::vector<unsigned char> seen(cells.size(), 0);
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < cells.size(); ++start) {
        if (cells[start].isNull() || seen[start])
            continue;
        QRect box;
        // Marked when pushed, not when popped, so no cell enters the stack twice.
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t p = stack.back();
            stack.pop_back();
            box = box.isNull() ? cells[p] : box.united(cells[p]);
            const int cx = int(p % std::size_t(cw));
            const int cy = int(p / std::size_t(cw));
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx;
                    const int ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= cw || ny >= chh)
                        continue;
                    const std::size_t q = std::size_t(ny) * std::size_t(cw) + std::size_t(nx);
                    if (!cells[q].isNull() && !seen[q]) {
                        seen[q] = 1;
                        stack.push_back(q);
                    }
                }
            }
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Merges overlapping boxes until none overlap.
void mergeOverlapping(std::vector<QRect>& boxes)
{
    // Starts over after each merge, since the grown box may now reach boxes already passed. Every
    // merge removes one box, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (boxes[i].intersects(boxes[j])) {
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
    }
}

} // namespace

BOOL PSplit::GenerateImage(const QImage* pImage, int nTolerance, int nMinSide, int nMargin)
{
    if (!pImage)
        return GenerateImage(QImage(), nTolerance, nMinSide, nMargin);
    return GenerateImage(*pImage, nTolerance, nMinSide, nMargin);
}

BOOL PSplit::GenerateImage(const QImage& image, int nTolerance, int nMinSide, int nMargin)
{
    m_pictures.clear();
    m_rects.clear();
    if (image.isNull())
        return FALSE;
    Split(image.convertToFormat(QImage::Format_RGB32), nTolerance, nMinSide, nMargin);
    return TRUE;
}

BOOL PSplit::GenerateImage(const PSplit& source, int, int, int)
{
    if (&source == this)
        return !m_pictures.empty();
    m_pictures = source.m_pictures;
    m_rects = source.m_rects;
    return !m_pictures.empty();
}

void PSplit::Split(const QImage& sheet, int nTolerance, int nMinSide, int nMargin)
{
    const int w = sheet.width();
    const int h = sheet.height();
    const QRect whole(0, 0, w, h);
    auto keepWhole = [&] {
        m_pictures.push_back(sheet);
        m_rects.push_back(whole);
    };
    // Widened to 64 bits before multiplying: 50000 by 50000 is 2.5 billion, more than an int
    // holds.
    if (qint64(w) * h > kMaxSearchPixels) {
        keepWhole();
        return;
    }
    const int tolerance = nTolerance >= 1 && nTolerance <= 255 ? nTolerance : 15;
    // A 2480 by 3508 sheet with nMinSide 0 gives 2480 / 20 = 124, and so a gap of 124 / 4 = 31
    // below.
    const int minSide = nMinSide > 0 ? nMinSide : std::max(8, std::min(w, h) / 20);
    const int margin = std::max(0, nMargin);

    bool plain = false;
    const QRgb bg = borderMedian(sheet, tolerance, &plain);
    if (!plain) {
        keepWhole();
        return;
    }
    std::vector<QRect> boxes = regionBoxes(sheet, bg, tolerance, std::max(1, minSide / 4));
    // Dropped before merging, so specks neither stretch a photo's box nor add up to a box that
    // passes.
    std::erase_if(boxes, [&](const QRect& r) { return r.width() < minSide || r.height() < minSide; });
    mergeOverlapping(boxes);
    if (boxes.size() < 2) {
        keepWhole();
        return;
    }
    std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    for (const QRect& box : boxes) {
        // The margin comes after the merge, so neighbouring crops may share pixels. A box starting
        // at x = 3 with margin 10 would start at -7 and is clipped to 0.
        const QRect r = box.adjusted(-margin, -margin, margin, margin) & whole;
        m_pictures.push_back(sheet.copy(r));
        m_rects.push_back(r);
    }
}

PackedDib PSplit::GetDIB(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return PackedDib();
    return PackedDib::FromQImage(m_pictures[std::size_t(nIndex)], 24);
}

QImage PSplit::GetPicture(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return QImage();
    return m_pictures[std::size_t(nIndex)];
}

QRect PSplit::GetRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return QRect();
    return m_rects[std::size_t(nIndex)];
}
