#pragma once
// Records where one handle of an object was before it was dragged. The box and the turning centre
// are kept as well: moving the handle of a turned object back to a rounded point can land a unit
// off, so undo puts the box back exactly after the handle move.
#include "framework/core/CRect.h"
#include "document/CCommand.h"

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

private:
    CRect m_rcBox;      // the object's box when the record was made
    CPoint m_ptCenter;  // its turning centre then (graphic objects only)
};
