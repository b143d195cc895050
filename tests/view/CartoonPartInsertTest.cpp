// Character parts picked in the character-parts bar reaching the view: a part replaces the
// page's picture of its type (bottom up) or is added as a new picture, each one undo step; a
// part file that cannot be read gives the kit's message and changes nothing. A picture file
// handed to the program goes through the picture's replace-from-file step.
#include "ViewTestSupport.h"

#include "adapters/imaging/ImageKitError.h"
#include "settings/UndoLabels.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CFrameWnd.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "pictures/GetImageErrorText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

using namespace viewtest;

namespace {

// Drives a real CDtpView, in a shown frame over a one-page document, and judges it by what it
// leaves behind. A test writes a PNG with MakePart, hands it to the view through SendPart or
// InsertPictureFile, then reads the page's object list, the view's selection and the command
// history. AddPicture puts objects on the page without a history entry, so the tests can count
// steps from zero. The document is a member of the fixture, while the frame is created and
// destroyed around each test.
class CartoonPartInsertTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The document is a member of the fixture, so closing its last view must not delete it, as
        // MFC documents otherwise do.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, so the frame may not exist yet.
        // DestroyWindow is used instead of delete because an MFC frame frees itself once its
        // window is gone.
        if (pFrame)
            pFrame->DestroyWindow();
    }

    // A part picture of w x h in the test folder.
    CString MakePart(const QString& name, int w, int h)
    {
        // A name used twice overwrites the earlier file, which the looping tests rely on when they
        // write old.png again in each round.
        const QString path = m_tmp.filePath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(image.save(path, "PNG"));
        return CString(path);
    }
    // Sends the part as the character-parts bar does.
    LRESULT SendPart(const QString& category, int nType, const CString& path)
    {
        CartoonPartRecord record;
        record.strCategory = CString(category);
        record.nPartType = nType;
        // Both parameters are plain pointers, one to the local record. That works because
        // SendMessage returns only after the handler has run; a posted message would find the
        // record gone.
        return view->SendMessage(CDtpView::WM_INSERT_CARTOON_PART, reinterpret_cast<WPARAM>(&record),
                                 reinterpret_cast<LPARAM>(&path));
    }
    CDrawImage* AddPicture(int nKind, const QString& category, const CString& file)
    {
        auto* pPicture = new CDrawImage(CRect(100, 100, 300, 200), FALSE, 0);
        pPicture->m_pDocument = &doc;
        pPicture->m_nSourceKind = nKind;
        pPicture->m_strCategory = CString(category);
        pPicture->m_strFileName = file;
        // Goes straight to the page and not through a command, so the history stays empty and only
        // the tested insertion can add a step.
        page->AddObject(pPicture);
        return pPicture;
    }
    std::vector<CDrawImage*> Pictures()
    {
        std::vector<CDrawImage*> out;
        // Runs from the head of the list, the bottom of the page, to the tail. An object that is
        // not a picture would appear as a null entry, so the size counts every object on the page.
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos;)
            out.push_back(dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetNext(pos))));
        return out;
    }
    CCommandProcessor* History() { return doc.GetCommandProcessor(); }
    QString CurrentUndoName()
    {
        CCommand* pCurrent = History()->GetCurrent();
        return pCurrent ? QString(pCurrent->GetName()) : QString();
    }
    bool SelectedAlone(CDtpObj* pObj)
    {
        // The count is tested first so that GetHead is never asked of an empty list.
        return view->m_selection.GetCount() == 1 && view->m_selection.GetHead() == pObj;
    }

    // Members are destroyed in reverse order, so the folder with the part files outlives the
    // document that refers to them.
    QTemporaryDir m_tmp;
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace

TEST_F(CartoonPartInsertTest, WithoutADocumentOrAPageTheMessageIsNotHandled)
{
    const CString part = MakePart(QStringLiteral("hair.png"), 40, 60);
    // This view has no window to send a message to, so the handler is called directly.
    CDtpView loose;   // no document
    CartoonPartRecord record;
    record.strCategory = CString(u"HAIR1003");
    record.nPartType = 22;
    CString path = part;
    EXPECT_EQ(loose.OnInsertCartoonPart(reinterpret_cast<WPARAM>(&record), reinterpret_cast<LPARAM>(&path)), 0);

    // The document has one page, at index 0: -1 lies below the valid range and 3 beyond it.
    for (int nPage : {-1, 3}) {
        view->m_nCurPage = nPage;
        EXPECT_EQ(SendPart(QStringLiteral("HAIR1003"), 22, part), 0) << nPage;
    }
    view->m_nCurPage = 0;
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(History()->GetCount(), 0);
    // The same message on a valid page is handled, which shows that the zeros above came from the
    // page index and not from the record.
    EXPECT_EQ(SendPart(QStringLiteral("HAIR1003"), 22, part), 1);
    EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(CartoonPartInsertTest, ANewPartIsAddedSelectedAndFittedAsOneUndoStep)
{
    const CString part = MakePart(QStringLiteral("hair.png"), 40, 80);
    ASSERT_EQ(SendPart(QStringLiteral("HAIR1003"), 22, part), 1);
    ASSERT_EQ(Pictures().size(), 1u);
    CDrawImage* pPart = Pictures().front();
    EXPECT_EQ(pPart->m_nSourceKind, 22);
    EXPECT_EQ(QString(pPart->m_strCategory), QStringLiteral("HAIR1003"));
    EXPECT_EQ(QString(pPart->m_strFileName), QString(part));
    ASSERT_NE(pPart->GetSource(), nullptr);
    EXPECT_TRUE(SelectedAlone(pPart));
    // On the default rectangle, fitted to the part's proportions (twice as high as wide).
    CRect r = pPart->m_position;
    // A rectangle may have its edges swapped; without this the ratio below could come out
    // negative.
    r.NormalizeRect();
    EXPECT_GT(r.left, -9000);
    // The file is 40 x 80, so height over width is 2. The tolerance leaves room for rounding to
    // whole page units: at a width of 100, heights between 195 and 205 pass.
    EXPECT_NEAR(double(r.Height()) / r.Width(), 2.0, 0.05);
    EXPECT_EQ(History()->GetCount(), 1);
    EXPECT_EQ(CurrentUndoName(), QStringLiteral("加入物件"));

    ASSERT_TRUE(History()->Undo());
    EXPECT_TRUE(Pictures().empty());
    ASSERT_TRUE(History()->Redo());
    ASSERT_EQ(Pictures().size(), 1u);
    // Redo must put back the very same object and not a copy, so the undone step has to keep the
    // picture alive while it is off the page.
    EXPECT_EQ(Pictures().front(), pPart);
    EXPECT_EQ(QString(pPart->m_strFileName), QString(part));
}

TEST_F(CartoonPartInsertTest, APartReplacesTheFirstPictureOfItsTypeUnlessTheSheetRepeats)
{
    struct Case {
        const char* what;
        int nKindOption;
        int nType;
        bool bReplaces;
    };
    const Case cases[] = {
        {"the bottom picture of the same type", 0, 22, true},
        {"no picture of that type", 0, 23, false},
        {"a repeated sheet always adds", 1, 22, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts clean. The selection holds pointers to page objects, so it is emptied
        // before they leave the page, and the cleared history lets the step count below be exactly
        // 1.
        view->OnDeselectAll();
        page->RemoveAllObjects();
        History()->ClearAll();
        doc.m_nKindOption = c.nKindOption;
        const CString oldFile = MakePart(QStringLiteral("old.png"), 50, 50);
        CDrawImage* pFace = AddPicture(21, QStringLiteral("FACE1002"), oldFile);
        // Two pictures share type 22 above a face of type 21. A replacement must pass over the
        // face, take this lower one and leave pSecond alone.
        CDrawImage* pFirst = AddPicture(22, QStringLiteral("HAIR1003"), oldFile);
        CDrawImage* pSecond = AddPicture(22, QStringLiteral("HAIR1003"), oldFile);
        const CString part = MakePart(QStringLiteral("new.png"), 30, 60);

        // The sent category differs from HAIR1003 of the pictures on the page, so a replacement
        // can only come from matching the type, and the changed category is visible afterwards.
        ASSERT_EQ(SendPart(QStringLiteral("HAIRX1003"), c.nType, part), 1);
        EXPECT_EQ(History()->GetCount(), 1);
        EXPECT_EQ(QString(pFace->m_strFileName), QString(oldFile));
        EXPECT_EQ(QString(pSecond->m_strFileName), QString(oldFile));
        if (c.bReplaces) {
            ASSERT_EQ(Pictures().size(), 3u);
            EXPECT_EQ(QString(pFirst->m_strFileName), QString(part));
            EXPECT_EQ(QString(pFirst->m_strCategory), QStringLiteral("HAIRX1003"));
            EXPECT_NE(pFirst->GetSource(), nullptr);
            EXPECT_TRUE(SelectedAlone(pFirst));
            EXPECT_EQ(CurrentUndoName(), QStringLiteral("圖庫選取"));
            // One Undo brings back the old part with its category; Redo the new one.
            ASSERT_TRUE(History()->Undo());
            EXPECT_EQ(QString(pFirst->m_strFileName), QString(oldFile));
            EXPECT_EQ(QString(pFirst->m_strCategory), QStringLiteral("HAIR1003"));
            // File name and category came back together with a single Undo, so nothing may be left
            // to undo.
            EXPECT_FALSE(History()->CanUndo());
            ASSERT_TRUE(History()->Redo());
            EXPECT_EQ(QString(pFirst->m_strFileName), QString(part));
            EXPECT_EQ(QString(pFirst->m_strCategory), QStringLiteral("HAIRX1003"));
        } else {
            ASSERT_EQ(Pictures().size(), 4u);
            EXPECT_EQ(QString(pFirst->m_strFileName), QString(oldFile));
            // A new part goes to the tail of the list, on top of the three pictures already there.
            CDrawImage* pNew = Pictures().back();
            EXPECT_EQ(QString(pNew->m_strFileName), QString(part));
            EXPECT_EQ(pNew->m_nSourceKind, c.nType);
            EXPECT_TRUE(SelectedAlone(pNew));
            EXPECT_EQ(CurrentUndoName(), QStringLiteral("加入物件"));
            ASSERT_TRUE(History()->Undo());
            EXPECT_EQ(Pictures().size(), 3u);
        }
    }
    doc.m_nKindOption = 0;
}

TEST_F(CartoonPartInsertTest, APartFileThatCannotBeReadGivesTheKitsMessageAndChangesNothing)
{
    // The folder exists but this file is never written, so the read fails on the file itself.
    const CString missing = CString(m_tmp.filePath(QStringLiteral("gone.png")));
    for (bool bReplace : {true, false}) {
        SCOPED_TRACE(bReplace ? "replacing" : "adding");
        view->OnDeselectAll();
        page->RemoveAllObjects();
        History()->ClearAll();
        const CString oldFile = MakePart(QStringLiteral("old.png"), 50, 50);
        // The sent part has type 22. An old picture of type 22 leads to the replacing path, one of
        // type 21 finds no match and leads to the adding path.
        CDrawImage* pOld = AddPicture(bReplace ? 22 : 21, QStringLiteral("HAIR1003"), oldFile);
        // Cleared after the old picture was added, so the check at the end sees only what the
        // message did to the document.
        doc.SetModifiedFlag(FALSE);

        AfxMessageBoxHook box(IDOK);
        // The message counts as handled although nothing was inserted; the user learns of the
        // failure from the message box, not from the result.
        EXPECT_EQ(SendPart(QStringLiteral("HAIRX1003"), 22, missing), 1);
        ASSERT_EQ(box.Calls().size(), 1u);
        EXPECT_EQ(QString(box.Calls().front().text), QString(GetImageErrorText(ImageKitError::kFileNotFound)));
        ASSERT_EQ(Pictures().size(), 1u);
        EXPECT_EQ(QString(pOld->m_strFileName), QString(oldFile));
        EXPECT_EQ(QString(pOld->m_strCategory), QStringLiteral("HAIR1003"));
        EXPECT_EQ(pOld->m_nSourceKind, bReplace ? 22 : 21);
        EXPECT_EQ(History()->GetCount(), 0);
        // Also rules out a step that was recorded and then undone, since that would leave
        // something to redo.
        EXPECT_FALSE(History()->CanRedo());
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(CartoonPartInsertTest, AHandedPictureFileThatCannotBeReadGivesTheKitsMessage)
{
    const CString damaged = CString(m_tmp.filePath(QStringLiteral("damaged.png")));
    // Braces are needed here: with parentheses the line would declare a function taking a QString.
    QFile f{QString(damaged)};
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A PNG signature with no image data after it: the file exists and opens, but cannot be
    // decoded.
    f.write("\x89PNG\r\n\x1a\n not a picture");
    f.close();
    struct Case {
        CString path;
        // Zero means that the wording is not checked, only that exactly one message appears.
        int nError;
    };
    const Case cases[] = {
        {CString(m_tmp.filePath(QStringLiteral("missing.png"))), ImageKitError::kFileNotFound},
        {damaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.path).toStdString());
        AfxMessageBoxHook box(IDOK);
        EXPECT_FALSE(view->InsertPictureFile(c.path));
        ASSERT_EQ(box.Calls().size(), 1u);
        if (c.nError)
            EXPECT_EQ(QString(box.Calls().front().text), QString(GetImageErrorText(c.nError)));
        EXPECT_TRUE(Pictures().empty());
    }
    // A readable file: natural proportions, then fitted on the default rectangle.
    const CString wide = MakePart(QStringLiteral("wide.png"), 90, 30);
    ASSERT_TRUE(view->InsertPictureFile(wide));
    ASSERT_EQ(Pictures().size(), 1u);
    CDrawImage* pPicture = Pictures().front();
    EXPECT_EQ(pPicture->m_nSourceKind, 3);
    EXPECT_EQ(QString(pPicture->m_strFileName), QString(wide));
    CRect r = pPicture->m_position;
    r.NormalizeRect();
    // 90 x 30 gives width over height of 3.
    EXPECT_NEAR(double(r.Width()) / r.Height(), 3.0, 0.1);
    EXPECT_TRUE(SelectedAlone(pPicture));
}
