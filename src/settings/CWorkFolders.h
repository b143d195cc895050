#pragma once
// The folders the user works in: where documents are opened and saved, the folder of the
// document opened last, and where the previews of imported pictures are kept. Start-up fills
// them; the file commands move them along. The application registers them for its lifetime.
#include "framework/strings/CString.h"
#include "settings/RegisteredService.h"

class CWorkFolders : public RegisteredService<CWorkFolders> {
public:
    CString GetDocumentFolder() const { return m_strDocumentFolder; }

    CString m_strProjectsDir;
    CString m_strImportPreviewDir;
    CString m_strDocumentFolder;
};
