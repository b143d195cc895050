#pragma once
// Records a switch of the document's colouring-book mode. It has no name.
#include "document/CCommand.h"

class CDtpDocument;

class SetLineCommand : public CCommand {
public:
    // nMode: the mode after the change.
    SetLineCommand(CDtpDocument* pDoc, int nMode);
    BOOL Undo() override;

protected:
    CDtpDocument* m_pDoc;
    int m_nMode;
};
