#pragma once
// The program's four CFG profiles: the main CFG (template lists, categories, the user's own
// pictures), the animated-template list, the frame list and the detail categories. The
// application names their files at start-up, makes them and registers them; the rooms read and
// write them through here. Every profile is written back as soon as it changes.
#include "framework/strings/CString.h"
#include "settings/RegisteredService.h"

class CMProfile;

class CProgramProfiles : public RegisteredService<CProgramProfiles> {
public:
    CString GetCfgKeys(CString section);
    CString GetCfgString(CString section, CString key);
    void WriteCfgString(CString section, CString key, CString value);
    void DeleteCfgKeyAndFile(CString section, CString key);
    CString GetGifTemplateKeys(CString section);
    void WriteGifTemplateString(CString section, CString key, CString value);
    void DeleteGifTemplateKeyAndFile(CString section, CString key);
    // Remove only the key (its value names no file); each profile is written back at once.
    BOOL DeleteCfgKey(CString section, CString key);
    BOOL DeleteGifTemplateKey(CString section, CString key);
    CString GetFrameKeys(CString section);
    CString GetDetailCatyKeys(CString section);
    CString GetDetailCatyString(CString section, CString key);
    // Makes the four profiles for the four paths and loads them.
    void CreateProfiles();
    // Deletes the four (each saves itself when modified).
    void DeleteProfiles();
    void ReloadProfiles();

    CString m_strCfgPath;
    CMProfile* m_pCfgProfile = nullptr;
    CMProfile* m_pGifTemplateProfile = nullptr;
    CMProfile* m_pFrameProfile = nullptr;
    CMProfile* m_pDetailCatyProfile = nullptr;
    CString m_strGifTemplatePath, m_strFramePath, m_strDetailCatyPath;
};
