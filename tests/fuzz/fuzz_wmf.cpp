// Feeds arbitrary bytes to the Windows-metafile reader, then enumerates what it accepts with a
// procedure that rewrites records in place and plays them into a page's picture at screen
// size, plays the result at print size at a turned, enlarged mapping and into a recording
// context. A damaged metafile must
// never crash, leak, loop without end or allocate without bound.
//
// The seed corpus in corpus/wmf/ holds metafiles our recording context wrote (shapes, text,
// bitmaps, regions, clipping), a placeable one and damaged copies.
#include "adapters/metafile/WmfParser.h"
#include "adapters/metafile/WmfPlayer.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/WmfRecords.h"
#include "FuzzPageSizes.h"

#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_wmf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

// Mirrors every rectangle and ellipse and plays each record, as the picture passes do. Pens,
// fonts and the mapping stay as the metafile gives them: whatever they ask for, playing costs
// what the page's picture calls for.
int rewriteAndPlay(HDC hdc, HANDLETABLE* table, METARECORD* mr, int nObj, LPARAM)
{
    if ((mr->rdFunction == wmf::META_RECTANGLE || mr->rdFunction == wmf::META_ELLIPSE) && mr->rdSize >= 7)
        for (int i = 0; i < 4; ++i)
            mr->rdParm[i] = WORD(-SHORT(mr->rdParm[i]));
    PlayMetaFileRecord(hdc, table, mr, UINT(nObj));
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    WmfParser parser;
    if (!parser.Parse(data, size))
        return 0;
    for (const WmfParser::Record& r : parser.Records())
        if (r.offset < 0 || r.bytes < 6 || r.offset + r.bytes > parser.Metafile().size())
            std::abort();
    const QByteArray bytes = parser.Repaired();
    HMETAFILE hmf = SetMetaFileBitsEx(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
    if (!hmf)
        std::abort(); // a repaired metafile is always a whole one

    {
        CDC dc(&fuzzpage::Blank(fuzzpage::kScreen));
        EnumMetaFile(&dc, hmf, rewriteAndPlay, 0);
        // The rewritten records are the handle's bytes now, still a whole metafile.
        if (MetaFileBits(hmf).size() != bytes.size())
            std::abort();
    }
    {
        // The rewritten metafile, turned and at another scale.
        CDC dc(&fuzzpage::Blank(fuzzpage::kPrint));
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportOrg(fuzzpage::kPrint.width() - 1, fuzzpage::kPrint.height() - 1);
        dc.SetViewportExt(-fuzzpage::kPrint.width() * 7 / 10, -fuzzpage::kPrint.height() * 6 / 10);
        PlayMetaFile(&dc, hmf);
    }
    {
        CMetaFileDC rec;
        if (rec.Create()) {
            PlayMetaFile(&rec, hmf);
            HMETAFILE copy = rec.Close();
            DeleteMetaFile(copy);
        }
    }
    DeleteMetaFile(hmf);
    return 0;
}
