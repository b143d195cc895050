// The four CFG profiles: their accessors, creation, deletion and reload.
#include "settings/CProgramProfiles.h"

#include "framework/cursor/CWaitCursor.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "settings/CMProfile.h"
#include "settings/ProgramFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace {

const WCHAR* Text(const CString& s)
{
    return s.isNull() ? u"" : s.GetString();
}

CString ValueOf(CMProfile* pProfile, const CString& section, const CString& key)
{
    if (!pProfile)
        return CString();
    std::vector<WCHAR> buffer(CMProfile::kBufferSize, 0);
    const DWORD count = pProfile->GetString(Text(section), Text(key), u"", buffer.data(), CMProfile::kBufferSize);
    return CString(buffer.data(), int(count));
}

CString KeysOf(CMProfile* pProfile, const CString& section)
{
    return pProfile ? pProfile->GetSectionKeys(section) : CString();
}

void WriteTo(CMProfile* pProfile, const CString& section, const CString& key, const CString& value)
{
    if (pProfile)
        pProfile->WriteString(section, key, value);
}

void DeleteFrom(CMProfile* pProfile, const CString& section, const CString& key)
{
    if (pProfile)
        pProfile->DeleteKeyAndFile(section, key);
}

CMProfile* MakeLoaded(const CString& path)
{
    auto* pProfile = new CMProfile(path, FALSE);
    pProfile->Load();
    return pProfile;
}

void Replace(CMProfile*& pProfile, const CString& path)
{
    delete pProfile; // saves it when modified
    pProfile = MakeLoaded(path);
}

// The main CFG: the section "Import" lists the user's own pictures by their full paths, so its
// keys keep their case; every other key is stored in lower case.
CMProfile* MakeMainCfg(const CString& path)
{
    auto* pProfile = new CMProfile(path, FALSE);
    pProfile->KeepKeyCase(CString(u"Import"));
    return pProfile;
}

// The flag is "0" from the moment a save has its whole backup until the save is done. Every file
// of a save is written beside its place and renamed over it, so whatever a crash left in the
// main CFG's place is a whole file, the old one or the new one, and it stays: a save that got as
// far as its rename is never rolled back. Only a main CFG that is not there at all gets the
// backup back. A missing flag means no save was ever started, so nothing is restored then.
void RestoreMainCfgIfGone(const CString& cfgPath)
{
    if (g_strUserIni.isEmpty() || g_strUserDir.isEmpty() || g_strExeName.isEmpty())
        return;
    const QStringList keys = GetPrivateProfileKeyNames(g_strExeName, g_strUserIni);
    if (!keys.contains(QStringLiteral("WriteCFGOK"), Qt::CaseInsensitive))
        return;
    const CString flag(GetPrivateProfileStringW(g_strExeName, QStringLiteral("WriteCFGOK"), QStringLiteral("0"),
                                                g_strUserIni, 255));
    if (flag.CompareNoCase(CString(u"0")) != 0 || QFileInfo::exists(CMProfile::ResolveFileName(cfgPath)))
        return;
    const QString backup = DataPath::FindCaseInsensitive(g_strUserDir, QStringLiteral("VELMETBK.CFG"));
    if (backup.isEmpty() || !QFileInfo(backup).isFile())
        return;
    QFile source(backup);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return;
    QSaveFile target(CMProfile::ResolveFileName(cfgPath));
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return; // the flag stays "0": the next reload tries again
    WritePrivateProfileStringW(g_strExeName, QStringLiteral("WriteCFGOK"), QStringLiteral("1"), g_strUserIni);
}

} // namespace

CString CProgramProfiles::GetCfgKeys(CString section)
{
    return KeysOf(m_pCfgProfile, section);
}

CString CProgramProfiles::GetCfgString(CString section, CString key)
{
    return ValueOf(m_pCfgProfile, section, key);
}

void CProgramProfiles::WriteCfgString(CString section, CString key, CString value)
{
    WriteTo(m_pCfgProfile, section, key, value);
}

void CProgramProfiles::DeleteCfgKeyAndFile(CString section, CString key)
{
    DeleteFrom(m_pCfgProfile, section, key);
}

CString CProgramProfiles::GetGifTemplateKeys(CString section)
{
    return KeysOf(m_pGifTemplateProfile, section);
}

void CProgramProfiles::WriteGifTemplateString(CString section, CString key, CString value)
{
    WriteTo(m_pGifTemplateProfile, section, key, value);
}

void CProgramProfiles::DeleteGifTemplateKeyAndFile(CString section, CString key)
{
    DeleteFrom(m_pGifTemplateProfile, section, key);
}

BOOL CProgramProfiles::DeleteCfgKey(CString section, CString key)
{
    return m_pCfgProfile && m_pCfgProfile->DeleteKey(section, key);
}

BOOL CProgramProfiles::DeleteGifTemplateKey(CString section, CString key)
{
    return m_pGifTemplateProfile && m_pGifTemplateProfile->DeleteKey(section, key);
}

CString CProgramProfiles::GetFrameKeys(CString section)
{
    return KeysOf(m_pFrameProfile, section);
}

CString CProgramProfiles::GetDetailCatyKeys(CString section)
{
    return KeysOf(m_pDetailCatyProfile, section);
}

CString CProgramProfiles::GetDetailCatyString(CString section, CString key)
{
    return ValueOf(m_pDetailCatyProfile, section, key);
}

void CProgramProfiles::CreateProfiles()
{
    delete m_pCfgProfile;
    m_pCfgProfile = MakeMainCfg(m_strCfgPath);
    m_pCfgProfile->Load();
    Replace(m_pGifTemplateProfile, m_strGifTemplatePath);
    Replace(m_pFrameProfile, m_strFramePath);
    Replace(m_pDetailCatyProfile, m_strDetailCatyPath);
}

void CProgramProfiles::DeleteProfiles()
{
    for (CMProfile** ppProfile : {&m_pCfgProfile, &m_pGifTemplateProfile, &m_pFrameProfile, &m_pDetailCatyProfile}) {
        delete *ppProfile;
        *ppProfile = nullptr;
    }
}

void CProgramProfiles::ReloadProfiles()
{
    CWaitCursor wait;
    delete m_pCfgProfile;
    m_pCfgProfile = MakeMainCfg(m_strCfgPath);
    RestoreMainCfgIfGone(m_strCfgPath);
    m_pCfgProfile->Load();

    Replace(m_pGifTemplateProfile, m_strGifTemplatePath);
    Replace(m_pFrameProfile, m_strFramePath);
    Replace(m_pDetailCatyProfile, m_strDetailCatyPath);
}
