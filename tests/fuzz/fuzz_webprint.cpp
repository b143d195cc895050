// Any bytes as a web-print ".pi" file for the package reader: parsing and writing never crash or
// run away, and once the reader's own output is read again (cuts that hold no section are not
// kept) it writes the same bytes every time, when no picture section asks for backing or shadow
// sections.
//
// The seed corpus in corpus/webprint/ holds the files the writer makes for a poster, a business
// card and a greeting card, and cut or damaged copies of them.
#include "document/CDtpDocument.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/file/CMemFile.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_webprint";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

QByteArray ReadAndWrite(CDtpDocument& doc, const QByteArray& bytes)
{
    doc.ClearParsedWebPrint();
    doc.ParseWebPrintBytes(bytes, CString());
    CMemFile out;
    doc.WriteParsedWebPrint(&out);
    doc.ClearParsedWebPrint();
    return out.Detach();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    static AfxMessageBoxHook* boxes = new AfxMessageBoxHook(1);
    (void)boxes;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CDtpDocument doc{CDtpDocument::Scratch{}};
    const QByteArray once = ReadAndWrite(doc, bytes);
    const QByteArray twice = ReadAndWrite(doc, once);
    const QByteArray thrice = ReadAndWrite(doc, twice);
    // Backing and shadow values are spelled out as extra sections on every write.
    if (!once.contains("[CLP]") && thrice != twice)
        std::abort();
    return 0;
}
