// Feeds arbitrary files to the label-sheet dialog's style list "Paper.lst": the first byte
// picks the family, the rest is the user's file. Every style read must be a sheet the dialog
// can show (counts 1 to 16, sizes above 0, measures 0 to 999.9), and the list written back
// must read again into the same styles and the same bytes.
#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "publishing/CDlgStick.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Folder {
    QTemporaryDir root;
    Folder() { g_strUserDir = root.path() + QStringLiteral("/"); }
};

void writeFile(const QString& path, const char* data, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, size) != size)
        std::abort();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    if (size < 1)
        return 0;
    const QString path = g_strUserDir + QStringLiteral("Paper.lst");
    writeFile(path, reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    AfxMessageBoxHook hook(IDOK);

    CDlgStick first(nullptr);
    if (!first.ReadPaperList(data[0] % 9)) {
        if (!first.m_styles.empty())
            std::abort();
        return 0;
    }
    for (const auto& s : first.m_styles) {
        if (s->m_nRows < 1 || s->m_nRows > 16 || s->m_nColumns < 1 || s->m_nColumns > 16)
            std::abort();
        if (!(s->m_fPaperWidth > 0 && s->m_fCellWidth > 0 && s->m_fCellHeight > 0 && s->m_fPaperHeight > 0))
            std::abort();
        if (!(s->m_fTopMargin >= 0 && s->m_fTopMargin <= 999.9f && s->m_fColumnGap >= 0 && s->m_fRowGap >= 0))
            std::abort();
    }
    if (!first.WritePaperList())
        std::abort();
    const QByteArray once = readFile(path);

    CDlgStick second(nullptr);
    if (!second.ReadPaperList(data[0] % 9) || second.m_styles.size() != first.m_styles.size())
        std::abort();
    if (!second.WritePaperList() || readFile(path) != once)
        std::abort();
    return 0;
}
