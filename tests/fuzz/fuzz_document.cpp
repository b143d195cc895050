// Feeds arbitrary bytes to the document reader as the "Contents" stream of a document file.
// A damaged stream must end in a framework exception with the document emptied, never in a
// crash, a leak, an endless loop or an unbounded allocation.
//
// The seed corpus in corpus/document/ holds streams of saved documents of several kinds at
// the four format levels, and damaged copies of them.
#include "document/CDtpDocument.h"
#include "framework/archive/CArchive.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/except/CException.h"
#include "framework/file/CMemFile.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_document";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    app();
    // A refused version shows a message: answer it instead of waiting for a click.
    static AfxMessageBoxHook* boxes = new AfxMessageBoxHook(1);
    boxes->Clear();
    // A fresh document for every input, so that a finding reproduces from its input alone.
    auto doc = std::make_unique<CDtpDocument>();
    CMemFile file(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(data)), UINT(size));
    {
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = doc.get();
        try {
            doc->Serialize(ar);
        } catch (const CException&) {
        }
    }
    doc->DeleteContents();
    return 0;
}
