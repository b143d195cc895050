#include "catalogue/CSkinSelDlg.h"

#include "app/AppGlobals.h"
#include "app/CMProfile.h"
#include "framework/paths/DataPath.h"

#include <QFileInfo>

#include <vector>

CSkinSelDlg* g_pSkinSelDlg = nullptr;

CSkinSelDlg::CSkinSelDlg(CWnd* pParent) : CDialog(0, pParent) {}

CSkinSelDlg::~CSkinSelDlg()
{
    if (g_pSkinSelDlg == this)
        g_pSkinSelDlg = nullptr;
}

void CSkinSelDlg::FillSkinList()
{
    m_names.clear();
    m_captions.clear();
    m_nSelection = -1;
    if (m_strSettingsPath.isEmpty() || !QFileInfo(m_strSettingsPath).isFile())
        return;

    CMProfile profile(m_strSettingsPath, FALSE);
    profile.Load();
    const CString section(u"Skin");
    const QStringList keys = QString(profile.GetSectionKeys(section)).split(QChar(0), Qt::SkipEmptyParts);

    QString folder = m_strSkinsFolder;
    if (folder.isEmpty()) {
        const QString found = DataPath::FindCaseInsensitive(g_strSkinRootDir, QStringLiteral("skin/"));
        folder = found.isEmpty() ? DataPath::Join(g_strSkinRootDir, QStringLiteral("skin")) : found;
    }

    for (const QString& key : keys) {
        const QString name = key.toUpper();
        // A skin is one folder inside the skins folder, named in any letter case.
        if (!DataPath::IsBareFileName(name))
            continue;
        const QString skinDir = DataPath::FindCaseInsensitive(folder, name + u'/');
        if (skinDir.isEmpty())
            continue;
        bool listed = false;
        for (const char* picture : {"BG.PNG", "BG.BMP", "READYU.PNG", "READYU.BMP"}) {
            const QString file = DataPath::FindCaseInsensitive(skinDir, QString::fromLatin1(picture));
            if (!file.isEmpty() && QFileInfo(file).isFile()) {
                listed = true;
                break;
            }
        }
        if (!listed)
            continue;
        std::vector<WCHAR> buffer(32767, 0);
        const std::u16string keyText = key.toStdU16String();
        profile.GetString(u"Skin", keyText.c_str(), u"", buffer.data(), DWORD(buffer.size()));
        if (QString::compare(name, m_strSkinName, Qt::CaseInsensitive) == 0)
            m_nSelection = int(m_names.size());
        m_names << name;
        m_captions << QString::fromUtf16(buffer.data());
    }
}
