#pragma once
// Asks where, and at which size of the kind's size list, the current page is saved as a phone
// picture. The application provides the dialog and registers it for its lifetime.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"
#include "settings/RegisteredService.h"

class CDtpDocument;

class CPhonePicturePrompt : public RegisteredService<CPhonePicturePrompt> {
public:
    // The save dialog for doc's page, starting in initialDir: the chosen path and the row of the
    // size list; FALSE when cancelled.
    virtual BOOL PromptPhonePicture(CDtpDocument& doc, const CString& initialDir, CString& path, int& nSize) = 0;

protected:
    ~CPhonePicturePrompt() = default;
};
