// Feeds arbitrary bytes to the Windows-metafile picture source: read as a file (placeable or
// plain) and normalised; then, from the records the engine accepts, with pens, fonts and sizes as
// they stand, loaded with every colour rule, shadow and backing on, scaled, mirrored and
// turned, drawn, drawn smoothly and exported. A damaged
// metafile must never crash, leak, loop without end or allocate without bound.
//
// The seed corpus in corpus/metasource/ holds clip-art items from the program's pack and
// metafiles of the engine's corpus.
#include "adapters/metafile/WmfParser.h"
#include "adapters/metafile/WmfPlayer.h"
#include "settings/ProgramFolders.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/WmfRecords.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "pictures/CMetaFile.h"
#include "FuzzPageSizes.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_metasource";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

const QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    AfxMessageBoxHook boxes(1);
    const QString raw = scratch().filePath(QStringLiteral("raw.wmf"));
    if (!writeFile(raw, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    {
        CMetaFile source(CString(raw), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        CMetaFile copy(source);
    }

    WmfParser parser;
    if (!parser.Parse(data, size))
        return 0;
    const QByteArray bytes = parser.Repaired();
    HMETAFILE hmf = SetMetaFileBitsEx(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
    if (!hmf)
        std::abort(); // a repaired metafile is always a whole one
    const QByteArray repaired = MetaFileBits(hmf);
    DeleteMetaFile(hmf);
    const QString path = scratch().filePath(QStringLiteral("repaired.wmf"));
    if (!writeFile(path, repaired))
        return 0;

    g_strUserDir = scratch().path() + QLatin1Char('/');
    const int mode = size > 0 ? data[0] % 6 : 0;
    CMetaFile source(CString(path), 0, 0, mode, RGB(200, 100, 0), 30, 40, -50, 20, 30, 1, 1, 0);
    if (!source.IsLoaded())
        return 0;
    // Drawn as a page's picture on screen twice (the second mirrored), then printed.
    for (int pass = 0; pass < 3; ++pass) {
        const QSize page = pass < 2 ? fuzzpage::kScreen : fuzzpage::kPrint;
        CDC dc(&fuzzpage::Blank(page));
        source.SetSize(CRect(0, 0, page.width() - 4 + pass, page.height() - 4));
        if (pass == 1)
            source.Mirror();
        source.SetStretch(pass != 2);
        source.SetRotation(pass * 30);
        source.Draw(&dc, CRect(2, 2, page.width() - 2, page.height() - 2));
    }
    CDC dc(&fuzzpage::Blank(fuzzpage::kScreen));
    source.DrawSmooth(&dc, CRect(0, 0, fuzzpage::kScreen.width(), fuzzpage::kScreen.height()));
    source.RenderForAnimation(&dc, CRect(0, 0, 20, 16));
    source.Export(CString(), CString(scratch().filePath(QStringLiteral("out.wmf"))));
    return 0;
}
