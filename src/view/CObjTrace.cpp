/*
 * Builds and destroys the stroke's GDI+ pen here, where its type is complete; SetPen alters it in
 * place.
 */
#include "view/CObjTrace.h"

#include "framework/gdiplus/Pen.h"

CObjTrace::CObjTrace() : m_pPen(std::make_unique<Gdiplus::Pen>(Gdiplus::Color(255, 255, 0, 0), 3.0f)) {}

CObjTrace::~CObjTrace() = default;

void CObjTrace::SetPen(COLORREF color, BYTE alpha, float width)
{
    m_pPen->SetColor(Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color)));
    m_pPen->SetWidth(width);
}
