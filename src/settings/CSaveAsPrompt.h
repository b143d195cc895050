#pragma once
// The program's Save As prompt, for the rooms that save a document or a scan under a new name.
// The application provides it and registers it for its lifetime.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"
#include "settings/RegisteredService.h"

class CSaveAsPrompt : public RegisteredService<CSaveAsPrompt> {
public:
    // Path in, chosen path out; FALSE when cancelled.
    virtual BOOL PromptSaveAs(CString& path) = 0;

    // In: 1 ticks the box that carries the document's pictures along; out: whether it was ticked.
    int m_nSaveAsOption = 0;
    // Out: the level of the format chosen (0 the current format, 1 to 3 the older ones).
    int m_nSaveLevel = 0;

protected:
    ~CSaveAsPrompt() = default;
};
