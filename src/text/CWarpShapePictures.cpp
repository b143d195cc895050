#include "text/CWarpShapePictures.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/CFont.h"
#include "text/CDrawTitle.h"
#include "text/TextWarp.h"

namespace {

// The word every shape is shown on, its face and colour.
constexpr char16_t kShapeWord[] = u"ABC";
constexpr COLORREF kShapeColour = RGB(0, 64, 160);

} // namespace

CWarpShapePictures::CWarpShapePictures() = default;
CWarpShapePictures::~CWarpShapePictures() = default;

void CWarpShapePictures::Draw(CDC* pDC, int nStyle, const CRect& rect)
{
    if (nStyle < 0 || nStyle >= int(m_shapes.size()) || rect.Width() < 4 || rect.Height() < 4)
        return;
    auto& pShape = m_shapes[std::size_t(nStyle)];
    // The picture is sized to the item, so the outline is built once for the item's size and
    // kept; only a different item size builds it again.
    const CRect frame(rect.left - 4, rect.top - 4, rect.right + 2, rect.bottom + 2);
    if (!pShape || pShape->m_position.Size() != frame.Size()) {
        pShape = std::make_unique<CDrawTitle>(frame, TRUE);
        CFont::SetFaceName(pShape->m_logFont, QStringLiteral("Arial"));
        pShape->m_logFont.lfWeight = FW_BOLD;
        pShape->m_logFont.lfCharSet = ANSI_CHARSET;
        pShape->m_crFill = kShapeColour;
        pShape->m_nWarpStyle = nStyle;
        pShape->m_strText = CString(kShapeWord);
        pShape->BuildOutline();
    }
    if (pShape->m_position != frame) {
        pShape->m_position = frame;
        pShape->m_ptCenter = frame.CenterPoint();
    }
    pShape->Draw(pDC, nullptr, 0);
}
