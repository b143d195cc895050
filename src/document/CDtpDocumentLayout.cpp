// The document's sheet geometry.
#include "document/CDtpDocument.h"

#include <cmath>

namespace {
constexpr UINT IDS_BUSINESS_CARD = 33214;

int MmToUnits(float mm) { return int(std::floor(double(mm) * 1000.0 / 254.0 + 0.5)); }
} // namespace

void CDtpDocument::SetDefaultCardSheet()
{
    CString card;
    card.LoadString(IDS_BUSINESS_CARD);
    m_paperStyle.m_nShape = CPaperStyle::shapeRectangle;
    m_paperStyle.m_strName = CString(u"DIY ") + card;
    m_paperStyle.m_fRowGap = 0.0f;
    m_paperStyle.m_fColumnGap = 0.0f;
    if (m_nLayoutVariant != 0) {
        m_paperStyle.m_nRows = 2;
        m_paperStyle.m_nColumns = 5;
        m_paperStyle.m_fPaperWidth = 297.0f;
        m_paperStyle.m_fPaperHeight = 210.0f;
        m_paperStyle.m_fTopMargin = 15.0f;
        m_paperStyle.m_fLeftMargin = 13.0f;
        m_paperStyle.m_fCellWidth = 54.0f;
        m_paperStyle.m_fCellHeight = 90.0f;
    } else {
        m_paperStyle.m_nRows = 5;
        m_paperStyle.m_nColumns = 2;
        m_paperStyle.m_fPaperWidth = 210.0f;
        m_paperStyle.m_fPaperHeight = 297.0f;
        m_paperStyle.m_fTopMargin = 13.0f;
        m_paperStyle.m_fLeftMargin = 15.0f;
        m_paperStyle.m_fCellWidth = 90.0f;
        m_paperStyle.m_fCellHeight = 54.0f;
    }
    m_nPageWidth = MmToUnits(m_paperStyle.m_fCellWidth);
    m_nPageHeight = MmToUnits(m_paperStyle.m_fCellHeight);
}
