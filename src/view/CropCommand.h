#pragma once
// Records a picture's crop fractions, position and mask name from before a crop or mask change.
#include "framework/core/CRect.h"
#include "document/CCommand.h"

class CDrawImage;

class CropCommand : public CCommand {
public:
    // Reads the picture's present state.
    explicit CropCommand(CDrawImage* pImage);
    BOOL Undo() override;

protected:
    CDrawImage* m_pImage;
    CRect m_rect;
    float m_fLeft = 0.f, m_fTop = 0.f, m_fWidth = 1.f, m_fHeight = 1.f;
    CString m_strMask;
};
