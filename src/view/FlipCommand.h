#pragma once
// Records a mirroring about a centre; mirroring again undoes it.
#include "document/CCommand.h"

class CDtpObj;

class FlipCommand : public CCommand {
public:
    // nDirection 1: horizontal.
    FlipCommand(CDtpObj* pObj, int cx, int cy, int nDirection);
    BOOL Undo() override;

protected:
    CDtpObj* m_pObj;
    int m_cx;
    int m_cy;
    int m_nDirection;
};
