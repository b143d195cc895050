#pragma once
// Records an object's position rectangle from before a move (resize flag 0) or a resize (1).
#include "framework/core/CRect.h"
#include "document/CCommand.h"

class CDtpObj;

class MovingCommand : public CCommand {
public:
    MovingCommand(CDtpObj* pObj, int left, int top, int right, int bottom, int bResize);
    BOOL Undo() override;

    const CRect& GetRect() const { return m_rect; }

protected:
    CDtpObj* m_pObj;
    CRect m_rect;
    int m_bResize;
};
