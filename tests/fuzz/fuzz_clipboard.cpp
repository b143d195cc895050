// Feeds arbitrary bytes to the clipboard reader as the program's own object format, as another
// process (or a damaged one) could have put them on the clipboard. A block that does not read
// must end in a framework exception with nothing handed back, never in a crash, a leak, an
// endless loop or an unbounded allocation. What reads must write back and read again to the
// same number of objects.
//
// The seed corpus in corpus/clipboard/ holds blocks copied from pages of several kinds (shapes,
// lines, polygons, groups, texts, titles, tables, pictures) and damaged copies of them.
#include "settings/RegisteredIds.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "framework/archive/CArchive.h"
#include "framework/clipboard/COleDataObject.h"
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/except/CException.h"
#include "framework/file/CMemFile.h"
#include "view/CDtpView.h"

#include <QApplication>
#include <QByteArray>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_clipboard";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Reads the block as a paste does; the objects read, or none when it does not read.
bool Read(const QByteArray& bytes, CDtpDocument* pDoc, CObList& objects)
{
    QMimeData mime;
    mime.setData(ClipboardFormats::MimeType(g_cfObjects), bytes);
    COleDataObject data;
    data.Attach(&mime);
    try {
        return CDtpView::ReadObjectsFromData(&data, pDoc, objects);
    } catch (const CException&) {
        if (!objects.IsEmpty())
            std::abort(); // a failed read hands nothing back
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    app();
    static AfxMessageBoxHook* boxes = new AfxMessageBoxHook(1);
    boxes->Clear();
    auto doc = std::make_unique<CDtpDocument>();
    const QByteArray bytes(reinterpret_cast<const char*>(input), qsizetype(size));
    CObList objects;
    if (Read(bytes, doc.get(), objects)) {
        // What was read writes back (as a copy does) and reads again whole.
        QByteArray again;
        {
            CMemFile file(&again);
            CArchive ar(&file, CArchive::store);
            CDtpObj::WriteOwnedObjects(ar, objects);
            ar.Close();
        }
        CObList reread;
        if (!Read(again, doc.get(), reread) || reread.GetCount() != objects.GetCount())
            std::abort();
        CDtpObj::DeleteObjects(reread);
    }
    CDtpObj::DeleteObjects(objects);
    doc->DeleteContents();
    return 0;
}
