#pragma once
// The scan-splitting module: finds the separate photos lying on a scanned sheet.
//
// Method: the background colour is the per-channel median of the pixels of the image's outer
// border; when fewer than half of those lie within the tolerance of it, the sheet has no plain
// background (a photo fills it) and is kept whole. A pixel belongs to a photo when one of its
// channels differs from the background by more than the tolerance. Photo pixels less than a
// small gap (a quarter of the minimum side) apart form one region, so a photo with patches of
// background colour stays whole. A region whose bounding box is smaller than the minimum side
// in either direction (dust, a scratch) is dropped; boxes that overlap are merged. Each box,
// widened by the margin and clipped to the sheet, is cropped out as one picture, in reading
// order (top to bottom, then left to right). A sheet with one photo or none gives the whole
// image.
#include "framework/core/WinTypes.h"
#include "framework/dib/PackedDib.h"

#include <QImage>
#include <QRect>

#include <vector>

class PSplit {
public:
    // nTolerance: channel difference from the background that counts as a photo (1..255;
    // 15 when 0 or out of range). nMinSide: the smallest photo side in pixels (0: 1/20 of the
    // sheet's shorter side, at least 8). nMargin: pixels kept around each photo (0 none).
    // False for a null image.
    BOOL GenerateImage(const QImage* pImage, int nTolerance, int nMinSide, int nMargin);
    BOOL GenerateImage(const QImage& image, int nTolerance, int nMinSide, int nMargin);
    // Takes over the pictures another object found (the other arguments are not used).
    BOOL GenerateImage(const PSplit& source, int nTolerance, int nMinSide, int nMargin);

    int GetCount() const { return int(m_pictures.size()); }
    // Picture nIndex as a 24-bit packed DIB; null outside the range.
    PackedDib GetDIB(int nIndex = 0) const;
    QImage GetPicture(int nIndex) const;
    // Where picture nIndex lies on the sheet it came from.
    QRect GetRect(int nIndex) const;

private:
    void Split(const QImage& sheet, int nTolerance, int nMinSide, int nMargin);

    std::vector<QImage> m_pictures;
    std::vector<QRect> m_rects;
};
