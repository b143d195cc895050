// Feeds arbitrary bytes to the enhanced-metafile engine: the parser, an enumeration that
// changes records in place and plays them, and plain playback, upright on a page's picture at
// screen size and mirrored at print size (the sizes the program draws at).
#include "adapters/metafile/EmfParser.h"
#include "adapters/metafile/EmfPlayback.h"
#include "framework/dc/CDC.h"
#include "FuzzPageSizes.h"

#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Text needs the font database, which needs a GUI application.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_emf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)instance;
}

// Flips the colour bytes of pen and brush records, as the program's recolouring does, then plays.
// Pens and fonts keep the sizes the metafile gives them.
// The rewritten records stay in the metafile, so the plain playback after it sees them too.
int rewriteAndPlay(HDC hdc, HANDLETABLE* table, ENHMETARECORD* rec, int handles, LPARAM)
{
    auto* bytes = reinterpret_cast<BYTE*>(rec);
    if ((rec->iType == 38 || rec->iType == 39) && rec->nSize >= 28)
        bytes[rec->iType == 38 ? 24 : 16] ^= 0x5A;
    if (rec->iType == 95)
        rec->nSize += 64; // a procedure that lies about the size is not believed
    PlayEnhMetaFileRecord(hdc, table, rec, UINT(handles));
    return 1;
}

} // namespace

// The font library keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libglib-2.0\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureApplication();
    EmfParser parser;
    const bool ok = parser.Parse(data, size);
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(size), data);
    if (ok != (h != nullptr))
        std::abort();
    if (!h)
        return 0;
    {
        CDC dc(&fuzzpage::Blank(fuzzpage::kScreen));
        const RECT upright{0, 0, fuzzpage::kScreen.width(), fuzzpage::kScreen.height()};
        EnumEnhMetaFile(&dc, h, rewriteAndPlay, nullptr, &upright);
    }
    {
        CDC dc(&fuzzpage::Blank(fuzzpage::kPrint));
        const RECT mirrored{fuzzpage::kPrint.width() - 8, fuzzpage::kPrint.height() - 10, 4, 2};
        PlayEnhMetaFile(&dc, h, &mirrored);
    }
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(h, sizeof header, &header) > sizeof header)
        std::abort();
    DeleteEnhMetaFile(h);
    return 0;
}
