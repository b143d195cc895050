#pragma once
// Records where one handle of an object was before it was dragged.
#include "view/CCommand.h"

class CDtpObj;

class MovingHandleCommand : public CCommand {
public:
    MovingHandleCommand(CDtpObj* pObj, int nHandle, int x, int y);
    BOOL Undo() override;

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }

protected:
    CDtpObj* m_pObj;
    int m_nHandle;
    int m_x;
    int m_y;
};
