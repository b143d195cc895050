#pragma once
// Records an object's fill and border (and, for a line, its two line-end settings).
#include "document/BorderBlock.h"
#include "document/FillBlock.h"
#include "document/CCommand.h"

class CDtpObj;

class PropertyCommand : public CCommand {
public:
    PropertyCommand(CDtpObj* pObj, const FillBlock& fill, const BorderBlock& border, int nExtra1, int nExtra2);
    BOOL Undo() override;

    const FillBlock& GetFill() const { return m_fill; }
    const BorderBlock& GetBorder() const { return m_border; }

protected:
    CDtpObj* m_pObj;
    FillBlock m_fill;
    BorderBlock m_border;
    int m_nExtra1;
    int m_nExtra2;
};
