#pragma once
// The phone-picture prompt of the program: the file dialog in phone mode, with its list of
// picture sizes.
#include "publishing/CPhonePicturePrompt.h"

class CPhonePictureDialog : public CPhonePicturePrompt {
public:
    BOOL PromptPhonePicture(CDtpDocument& doc, const CString& initialDir, CString& path, int& nSize) override;
};
