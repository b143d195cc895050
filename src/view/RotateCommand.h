#pragma once
// Records a rotation by an angle about a centre; undo turns back by the same angle.
#include "document/CCommand.h"

class CDtpObj;

class RotateCommand : public CCommand {
public:
    RotateCommand(CDtpObj* pObj, int cx, int cy, int nAngle);
    BOOL Undo() override;

    int GetAngle() const { return m_nAngle; }

protected:
    CDtpObj* m_pObj;
    int m_cx;
    int m_cy;
    int m_nAngle;
};
