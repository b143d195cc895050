#pragma once
// Records the emptying of a fixed picture frame: keeps the picture source and file name the
// frame held. Undoing exchanges them with what the frame holds now, so redoing empties it again.
#include "framework/strings/CString.h"
#include "document/CCommand.h"

class CDrawImage;
class CImage;

class EmptyFrameCommand : public CCommand {
public:
    // Takes pFrame's source and file name, leaving the frame empty.
    EmptyFrameCommand(const CString& name, CDrawImage* pFrame);
    ~EmptyFrameCommand() override;
    BOOL Undo() override;

    CImage* GetKeptSource() const { return m_pSource; }

protected:
    CDrawImage* m_pFrame;
    CImage* m_pSource = nullptr; // owned while the frame does not hold it
    CString m_strFileName;
};
