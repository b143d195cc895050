// Any bytes as the cached presentation streams of the OLE items of a document: the document
// opens, and drawing its pages (which parses each presentation and plays its metafile or
// bitmap) never fails, whatever the streams hold.
//
// The document is the fixture with two OLE items; the seed corpus in corpus/olepresentation/
// holds the presentation streams of its items.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/except/CException.h"
#include "framework/storage/CStorage.h"
#include "view/CDtpView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_olepresentation";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

QByteArray Fixture()
{
    QFile file(QStringLiteral(VELMET_SOURCE_DIR "/tests/fixtures/documents/ole/ole-items.KVSX"));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    app();
    static const QByteArray fixture = Fixture();
    static QTemporaryDir* dir = new QTemporaryDir;
    static AfxMessageBoxHook* boxes = new AfxMessageBoxHook(1);
    boxes->Clear();
    const QByteArray presentation(reinterpret_cast<const char*>(data), qsizetype(size));

    // Every item's presentation streams get the input.
    const QString path = dir->path() + QStringLiteral("/fuzz.KVSX");
    {
        std::unique_ptr<CStorage> root = CStorage::OpenFromBytes(fixture);
        for (const CStorage::Element& e : root->EnumElements()) {
            if (e.type != CStorage::STGTY_STORAGE)
                continue;
            std::shared_ptr<CStorage> item = root->OpenStorage(e.name);
            for (const CStorage::Element& s : item->EnumElements())
                if (s.type == CStorage::STGTY_STREAM && s.name.startsWith(QStringLiteral("\u0002OlePres")))
                    item->WriteStream(s.name, presentation);
        }
        root->SaveAs(path);
    }

    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    BOOL opened = FALSE;
    try {
        opened = doc->OnOpenDocument(CString(path));
    } catch (const CException&) {
        opened = FALSE;
    }
    if (opened) {
        CDtpView view;
        doc->AddView(&view);
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (POSITION pos = doc->m_pages.GetHeadPosition(); pos;) {
            auto* page = static_cast<CDtpPage*>(doc->m_pages.GetNext(pos));
            CDC dc(&image);
            page->Draw(&dc, &view);
        }
        doc->RemoveView(&view);
    }
    doc->DeleteContents();
    return 0;
}
