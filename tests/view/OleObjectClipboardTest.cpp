// An OLE object copied and pasted in the editing view: the copy carries the item, and the
// pasted object gets an item of its own whose streams are the original's, byte for byte.
#include "ViewTestSupport.h"

#include "settings/UndoLabels.h"
#include "document/CDtpClientItem.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/COleObj.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/storage/CStorage.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/WinMessages.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "view/CDtpTool.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// Opens a temporary copy of a document with two OLE objects, sends the view the copy and paste
// commands, and compares the third object then found on the page with the first. The helpers turn
// the page's object list and a storage's streams into plain containers that can be indexed and
// compared. The steps share one document, one view and the process-wide clipboard, so the
// selection must come before the copy and the copy before the paste.
std::vector<COleObj*> OleObjectsOf(CDtpPage* pPage)
{
    std::vector<COleObj*> out;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
        if (auto* p = dynamic_cast<COleObj*>(static_cast<CObject*>(pPage->m_objects.GetNext(pos))))
            out.push_back(p);
    return out;
}

// Every stream of the storage by name.
std::map<QString, QByteArray> Streams(const CStorage& storage)
{
    std::map<QString, QByteArray> out;
    // Elements that are not streams, such as nested storages, are passed over, so the comparison
    // covers the streams of this level.
    for (const CStorage::Element& e : storage.EnumElements())
        if (e.type == CStorage::STGTY_STREAM)
            out[e.name] = storage.ReadStream(e.name);
    return out;
}

} // namespace

TEST(OleObjectClipboard, CopyAndPasteKeepTheItem)
{
    InstallStrings();
    LoadUndoNames();
    AfxMessageBoxHook boxes(IDOK);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.path() + QStringLiteral("/ole-items.KVSX");
    ASSERT_TRUE(QFile::copy(velmet::test::fixturePath(QStringLiteral("documents/ole/ole-items.KVSX")), file));
    // QFile::copy carries the permissions over, so the copy of a read-only fixture would be
    // read-only too.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    QGuiApplication::clipboard()->clear();
    CDtpTool::s_nCurrentTool = kToolSelect;
    CDtpDocument doc;
    // The document lives on the stack, so it must not delete itself.
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(CString(file)));
    auto* pFrame = new CFrameWnd;
    CDtpView* view = LoadViewFrame(pFrame, doc);
    ASSERT_NE(view, nullptr);
    pFrame->MoveWindow(0, 0, 800, 600);
    pFrame->ShowWindow(SW_SHOW);
    win::settle();

    auto* pPage = static_cast<CDtpPage*>(doc.m_pages.GetHead());
    auto objects = OleObjectsOf(pPage);
    ASSERT_EQ(objects.size(), 2u);
    view->Select(nullptr, FALSE);
    view->Select(objects[0], TRUE);
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_EQ(doc.GetItemCount(), 2); // copying leaves no item behind
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);

    // The first list is a snapshot; the pasted object shows up only in a fresh one, after the two
    // originals.
    objects = OleObjectsOf(pPage);
    ASSERT_EQ(objects.size(), 3u);
    COleObj* pPasted = objects[2];
    ASSERT_NE(pPasted->GetOwnItem(), nullptr);
    EXPECT_EQ(doc.GetItemCount(), 3);
    EXPECT_EQ(pPasted->GetOwnItem()->GetItemNumber(), 3u);
    // Pasted onto the original, the copy moves aside.
    EXPECT_EQ(pPasted->m_position, CRect(110, 110, 310, 210));
    ASSERT_TRUE(pPasted->GetOwnItem()->GetStorage());
    EXPECT_EQ(Streams(*pPasted->GetOwnItem()->GetStorage()), Streams(*objects[0]->GetOwnItem()->GetStorage()));
    EXPECT_EQ(pPasted->GetOwnItem()->GetStorage()->GetClassId(), objects[0]->GetOwnItem()->GetStorage()->GetClassId());

    QImage img(600, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner scope ends the CDC before the image's pixels are read.
        CDC dc(&img);
        pPasted->Draw(&dc, nullptr, 0);
    }
    // The object spans x 110 to 310 with its middle at 210: x 150 falls in the left half, x 260 in
    // the right.
    EXPECT_EQ(img.pixelColor(150, 160), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(260, 160), QColor(0, 0, 255));
    EXPECT_TRUE(boxes.Calls().empty());

    pFrame->DestroyWindow();
    QGuiApplication::clipboard()->clear();
}
