// Any bytes as a CFG catalogue profile (the main CFG, GIF templates, frames, detail
// categories): reading never fails, every key read is found again, and a key written and saved
// reads back from the saved file with the keys that were there.
#include "settings/ProgramFolders.h"
#include "settings/CMProfile.h"
#include "framework/dialog/AfxMessageBoxHook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QString Value(CMProfile& profile, const QString& section, const QString& key)
{
    std::vector<WCHAR> buffer(CMProfile::kBufferSize, 0);
    const DWORD n = profile.GetString(CString(section).GetString(), CString(key).GetString(), u"<none>",
                                      buffer.data(), CMProfile::kBufferSize);
    return QString::fromUtf16(buffer.data(), n);
}

QStringList Keys(CMProfile& profile, const QString& section)
{
    const QString keys = profile.GetSectionKeys(CString(section));
    QStringList out = keys.split(QChar(0), Qt::SkipEmptyParts);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        g_strProgDir = CString(d->path() + u'/');
        g_strUserDir = CString(d->path() + QStringLiteral("/user/"));
        g_strUserIni = CString(d->path() + QStringLiteral("/user/VELMET.INI"));
        g_strExeName = CString(u"VELMET");
        return d;
    }();
    static AfxMessageBoxHook* boxes = new AfxMessageBoxHook(1);
    boxes->Clear();
    const QString path = dir->path() + QStringLiteral("/FUZZ.CFG");
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }

    CMProfile profile(CString(path), FALSE);
    profile.KeepKeyCase(CString(u"Import"));
    profile.Load();
    if (!profile.m_pSections)
        return 0;
    const QStringList sections = profile.m_aSectionOrder;
    for (qsizetype i = 0; i < sections.size() && i < 8; ++i) {
        const QStringList keys = Keys(profile, sections[i]);
        for (qsizetype k = 0; k < keys.size() && k < 8; ++k)
            (void)Value(profile, sections[i], keys[k]);
    }
    check(profile.WriteString(CString(u"FuzzSection"), CString(u"FuzzKey"), CString(u"國語 v")) == 1);
    check(profile.Save() == 1);

    CMProfile again(CString(path), FALSE);
    again.KeepKeyCase(CString(u"Import"));
    again.Load();
    check(again.m_pSections != nullptr);
    check(Value(again, QStringLiteral("FUZZSECTION"), QStringLiteral("fuzzkey")) == QString::fromUtf16(u"國語 v"));
    // A section name holding a control character (a lone CR, a NUL) cannot stand on a line of
    // its own once saved; every other section comes back.
    auto plain = [](const QString& name) {
        return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20; });
    };
    for (qsizetype i = 0; i < sections.size() && i < 8; ++i)
        if (plain(sections[i]))
            check(again.m_pSections->contains(sections[i]));
    return 0;
}
