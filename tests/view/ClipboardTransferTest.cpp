// The editing view's clipboard beyond its own objects: the plain forms put beside them for other
// programs (text, the selection's picture), cut, pastes of text and pictures from other
// programs, when paste is offered, and blocks under the object format that do not read.
#include "ViewTestSupport.h"

#include "settings/ProgramFolders.h"
#include "settings/RegisteredIds.h"
#include "settings/UndoLabels.h"
#include "document/CDrawLine.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "framework/archive/CArchive.h"
#include "framework/clipboard/COleDataObject.h"
#include "framework/clipboard/COleDataSource.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/file/CMemFile.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "adapters/imaging/GifWriter.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"
#include "document/NestCommand.h"

#include "support/MixedPage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// Enabled state an update handler gives, without a menu.
class ProbeCmdUI : public CCmdUI {
public:
    explicit ProbeCmdUI(UINT nId) { m_nID = nId; }
    void Enable(BOOL bOn = TRUE) override { enabled = bOn; }
    // Starts at a value other than FALSE, so a handler that never calls Enable cannot pass for one
    // that disables the command.
    BOOL enabled = -1;
};

// Sends the view's own copy, cut and paste commands and looks at both ends of the transfer: the
// clipboard as another program would read it, and the page, selection and history after a paste.
// Add and AddBox build the page, SelectOnly and Command act as the user, and Bytes and Records
// take snapshots to compare before and after. Clipboard, current tool and library folder are
// shared by the whole process, so SetUp brings them to a known state, and TearDown empties the
// clipboard and restores the folder.
class ClipboardTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        ASSERT_TRUE(library.isValid());
        savedAddIn = g_strAddInLibsDir;
        // Pasted pictures are filed below this folder; a temporary one keeps the tests out of the
        // real library and lets them count the files.
        g_strAddInLibsDir = CString(library.path() + u'/');
        QGuiApplication::clipboard()->clear();
        // The current tool is static, so another test may have left a drawing tool active.
        CDtpTool::s_nCurrentTool = kToolSelect;
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
        QGuiApplication::clipboard()->clear();
        g_strAddInLibsDir = savedAddIn;
    }
    template <class T> T* Add(T* pObj)
    {
        pObj->m_pDocument = &doc;
        // Objects with a centre of their own need it to agree with their rectangle: (100, 100,
        // 200, 200) gives (150, 150). Going through CDtpObj makes the cast a run-time question for
        // every T, and types without such a centre simply skip this.
        if (auto* pGraph = dynamic_cast<CGraphObj*>(static_cast<CDtpObj*>(pObj)))
            pGraph->m_ptCenter = pObj->m_position.CenterPoint();
        page->AddObject(pObj);
        return pObj;
    }
    CDrawRect* AddBox(const CRect& rect, COLORREF colour)
    {
        auto* pBox = Add(new CDrawRect(rect));
        pBox->m_fill = FillBlock{0, colour, 0, 0, 1110};
        // Border and fill share one colour, so a pixel test need not care which of the two it
        // hits.
        pBox->m_border.pen.lopnColor = colour;
        return pBox;
    }
    void SelectOnly(std::initializer_list<CDtpObj*> objects)
    {
        // A null object without the add flag empties the selection. The objects are then added one
        // at a time, in the order given.
        view->Select(nullptr, FALSE);
        for (CDtpObj* p : objects)
            view->Select(p, TRUE);
    }
    QByteArray Bytes()
    {
        QByteArray bytes;
        CMemFile file(&bytes);
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        page->Serialize(ar);
        // Close flushes the archive's buffer into the byte array; without it the snapshot could
        // lack its end. Two equal snapshots mean that nothing the page stores has changed.
        ar.Close();
        return bytes;
    }
    int Records() { return doc.GetCommandProcessor()->GetCount(); }
    CString LastRecordName()
    {
        CCommand* pLast = doc.GetCommandProcessor()->GetCurrent();
        return pLast ? pLast->GetName() : CString();
    }
    void Command(UINT nId) { view->SendMessage(WM_COMMAND, nId); }
    BOOL PasteEnabled()
    {
        ProbeCmdUI ui(ID_EDIT_PASTE);
        view->OnUpdateEditPaste(&ui);
        return ui.enabled;
    }
    // The clipboard as another program reads it.
    const QMimeData* Offered() { return QGuiApplication::clipboard()->mimeData(); }
    QImage OfferedPicture()
    {
        COleDataObject data;
        // Attached afresh on every call, so the picture belongs to the latest copy and not to an
        // earlier one.
        EXPECT_TRUE(data.AttachClipboard());
        return data.GetImage();
    }
    void SaveForViewing(const QImage& image, const char* name)
    {
        // Goes to the system's temporary folder and not the fixture's, so the picture is still
        // there to look at after the run. No check depends on it.
        image.save(QDir::temp().filePath(QString::fromLatin1(name)));
    }

    QTemporaryDir library;
    CString savedAddIn;
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

// ---- what other programs get ----------------------------------------------------------------------

// Two shapes: one picture of both, white around them, their joint bounds plus 2 pixels.
TEST_F(ClipboardTransfer, TwoShapesGoOutAsOnePictureOfTheirJointBounds)
{
    CDrawRect* a = AddBox(CRect(100, 100, 200, 200), RGB(200, 0, 0));
    CDrawRect* b = AddBox(CRect(300, 150, 380, 260), RGB(0, 0, 200));
    SelectOnly({a, b});
    Command(ID_EDIT_COPY);

    // A fixed pixel format makes the colour comparisons independent of the format the clipboard
    // delivers.
    const QImage picture = OfferedPicture().convertToFormat(QImage::Format_RGB32);
    SaveForViewing(picture, "velmet_clipboard_two_shapes.png");
    // The joint bounds run from (100, 100) to (380, 260), which is 280 x 160 before the 2 extra
    // pixels.
    ASSERT_EQ(picture.size(), QSize(280 + 2, 160 + 2));
    // The origin is the joint centre less half the size: (240 - 140, 180 - 80).
    const auto at = [&](int x, int y) { return picture.pixel(x - 100, y - 100) & 0xFFFFFF; };
    // QImage pixels hold red in the high byte, the reverse of a COLORREF, so RGB(200, 0, 0) is
    // read as 0xC80000, 200 being 0xC8.
    EXPECT_EQ(at(150, 150), 0xC80000u) << "inside the red box";
    EXPECT_EQ(at(340, 200), 0x0000C8u) << "inside the blue box";
    EXPECT_EQ(at(250, 120), 0xFFFFFFu) << "between them";
    EXPECT_EQ(at(380, 101), 0xFFFFFFu) << "beside the blue box, inside the bounds";
    // The last pixel, at (281, 161), lies in the 2-pixel margin beyond the joint bounds.
    EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(Offered()->hasText());
    // The selection is as it was and the page holds the same two objects.
    EXPECT_EQ(view->m_selection.GetCount(), 2);
    EXPECT_EQ(page->m_objects.GetCount(), 2);
    EXPECT_EQ(page->m_objects.GetHead(), a);
}

// What a single object sends beside the objects: text for a text box or title, a picture for
// everything else, a calendar's text box included.
TEST_F(ClipboardTransfer, SingleObjectSendsTextOrPicture)
{
    struct Case {
        const char* name;
        int kind;               // 0 text box, 1 calendar text box, 2 title, 3 shape, 4 line, 5 table,
                                // 6 a shape wider than any page
        const char16_t* text;   // expected plain text, or null for a picture
        QSize picture;          // expected picture size when there is one
    };
    const Case cases[] = {
        {"text box", 0, u"一行\r\n二行", {}},
        {"calendar text", 1, nullptr, {102, 52}},
        {"title", 2, u"標題", {}},
        {"shape", 3, nullptr, {102, 52}},
        // A line of border width 3 grows by 4 x 3 + 6 on both axes.
        {"line", 4, nullptr, {100 + 18 + 2, 50 + 18 + 2}},
        {"table", 5, nullptr, {102, 52}},
        // Too large for a picture: the objects go alone.
        {"shape wider than a page", 6, nullptr, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 100 x 50 units, which with the 2 extra pixels gives the 102 x 52 expected for most of
        // the pictures.
        const CRect rect(200, 300, 300, 350);
        CDtpObj* pObj = nullptr;
        switch (c.kind) {
        case 0:
        case 1: {
            auto* pText = Add(new CDrawText(rect));
            pText->m_strText = CString(u"一行\r\n二行");
            // The role is all that separates cases 0 and 1: the same text goes out as text in one
            // and as a picture in the other.
            pText->m_nCalendarRole = c.kind == 1 ? CAL_ROLE_DATE : CAL_ROLE_NONE;
            pObj = pText;
            break;
        }
        case 2: {
            auto* pTitle = Add(new CDrawTitle(rect));
            pTitle->m_strText = CString(u"標題");
            pObj = pTitle;
            break;
        }
        case 3: pObj = AddBox(rect, RGB(0, 128, 0)); break;
        case 4: {
            auto* pLine = Add(new CDrawLine(rect));
            pLine->m_border.pen.lopnStyle = PS_SOLID;
            // The width feeds the expected growth: 4 x 3 + 6 = 18, so the picture is 120 x 70 with
            // the 2 extra pixels.
            pLine->m_border.pen.lopnWidth.x = 3;
            pObj = pLine;
            break;
        }
        case 5: pObj = Add(new CDrawTable(&rect, 2, 2)); break;
        // 30000 units wide. No picture is offered, and a null QImage reports the size 0 x 0 that
        // the table expects.
        default: pObj = AddBox(CRect(0, 300, 30000, 350), RGB(0, 128, 0)); break;
        }
        SelectOnly({pObj});
        Command(ID_EDIT_COPY);
        // The data belongs to the clipboard and is replaced by the next copy, so it is fetched
        // again in each round and not kept.
        const QMimeData* offered = Offered();
        ASSERT_NE(offered, nullptr);
        EXPECT_TRUE(offered->hasFormat(ClipboardFormats::MimeType(g_cfObjects)));
        if (c.text) {
            EXPECT_EQ(offered->text(), QString::fromUtf16(c.text));
            EXPECT_FALSE(offered->hasImage());
        } else {
            EXPECT_FALSE(offered->hasText());
            const QImage picture = OfferedPicture();
            EXPECT_EQ(picture.size(), c.picture);
            if (c.kind == 5 && !picture.isNull()) {
                SaveForViewing(picture, "velmet_clipboard_table.png");
                EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0u) << "a table's picture has a black edge";
            }
            // (51, 26) is the middle of the 102 x 52 picture, well inside the green box.
            if (c.kind == 3 && !picture.isNull())
                EXPECT_EQ(picture.pixel(51, 26) & 0xFFFFFF, 0x008000u);
        }
        // RemoveObject only takes the object off the page; its members and the object itself are
        // freed here, so the next round starts with an empty page.
        page->RemoveObject(pObj);
        pObj->FreeMembers();
        delete pObj;
    }
}

// A turned shape's picture covers its turned corners.
TEST_F(ClipboardTransfer, TurnedShapePictureCoversItsTurnedBounds)
{
    CDrawRect* box = AddBox(CRect(200, 200, 300, 240), RGB(0, 0, 0));
    // A quarter turn of the 100 x 40 box covers 40 x 100, so width and height change places in the
    // expected size.
    box->m_nAngle = 90;
    SelectOnly({box});
    Command(ID_EDIT_COPY);
    EXPECT_EQ(OfferedPicture().size(), QSize(40 + 2, 100 + 2));
}

// ---- cut -----------------------------------------------------------------------------------------

TEST_F(ClipboardTransfer, CutCopiesThenDeletesAsOneUndoStep)
{
    // Left out of the selection, to show that cut takes only what is selected.
    CDrawRect* keep = AddBox(CRect(10, 10, 50, 50), RGB(1, 2, 3));
    CDrawRect* a = AddBox(CRect(100, 100, 200, 200), RGB(200, 0, 0));
    CDrawRect* b = AddBox(CRect(300, 150, 380, 260), RGB(0, 0, 200));
    // Holds all three boxes. The page must match it again after the paste and the cut have both
    // been undone.
    const QByteArray before = Bytes();
    const int nRecords = Records();
    SelectOnly({a, b});
    ProbeCmdUI ui(ID_EDIT_CUT);
    view->OnUpdateEditCut(&ui);
    EXPECT_TRUE(ui.enabled);

    Command(ID_EDIT_CUT);
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    EXPECT_EQ(page->m_objects.GetHead(), keep);
    EXPECT_EQ(Records(), nRecords + 1);

    // The cut objects come back by paste at their own places (nothing sits there now).
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(page->m_objects.GetCount(), 3);
    // The tail is b, the second box selected, so the paste keeps the order of the objects as well
    // as their places.
    EXPECT_EQ(static_cast<CDtpObj*>(page->m_objects.GetTail())->m_position, CRect(300, 150, 380, 260));
    // The first undo takes the paste back, the second the cut.
    view->OnEditUndo();
    view->OnEditUndo();
    EXPECT_EQ(Bytes(), before);

    view->Select(nullptr, FALSE);
    // The same probe is used again, still holding TRUE from above, so the handler has to write
    // FALSE itself.
    view->OnUpdateEditCut(&ui);
    EXPECT_FALSE(ui.enabled) << "nothing selected";
}

// ---- pastes from other programs ------------------------------------------------------------------

TEST_F(ClipboardTransfer, PlainTextBecomesATextBoxAtTheMouse)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("第一行\n second line"));
    win::settle();
    EXPECT_TRUE(PasteEnabled());
    const int nRecords = Records();

    Command(ID_EDIT_PASTE);
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    auto* pText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(pText, nullptr);
    // The bare line feed from the other program becomes CR LF inside the text box, while the
    // leading space of the second line is kept.
    EXPECT_EQ(pText->m_strText, CString(u"第一行\r\n second line"));
    EXPECT_EQ(pText->m_position.Width(), 150);
    EXPECT_EQ(pText->m_position.Height(), 100);
    EXPECT_EQ(pText->m_ptCenter, pText->m_position.CenterPoint());
    // Where the mouse is, in page units.
    CPoint mouse;
    ::GetCursorPos(&mouse);
    view->ScreenToClient(&mouse);
    view->ClientToDoc(mouse);
    EXPECT_EQ(pText->m_position.TopLeft(), mouse);
    EXPECT_TRUE(view->IsSelected(pText));
    EXPECT_EQ(Records(), nRecords + 1);
    EXPECT_EQ(LastRecordName(), CString(u"加入物件"));

    view->OnEditUndo();
    EXPECT_TRUE(page->m_objects.IsEmpty());
}

TEST_F(ClipboardTransfer, PictureFromAnotherProgramBecomesAnImportedPicture)
{
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(picture);
    win::settle();
    EXPECT_TRUE(PasteEnabled());
    const int nRecords = Records();

    Command(ID_EDIT_PASTE);
    ASSERT_EQ(page->m_objects.GetCount(), 1);
    auto* pPicture = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetHead()));
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->m_nSourceKind, 3);
    EXPECT_EQ(pPicture->m_strCategory, CString(u"IMPORT"));
    const QFileInfo file{QString(pPicture->m_strFileName)};
    EXPECT_TRUE(file.isFile());
    // Nothing in SetUp creates the Import folder, so the paste has to make it.
    EXPECT_EQ(file.absolutePath(), QDir(library.path() + QStringLiteral("/Import")).absolutePath());
    // Every pixel is compared, so the picture must be filed in a lossless format.
    EXPECT_EQ(QImage(file.filePath()).convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_NE(pPicture->GetSource(), nullptr);
    // Fitted to the picture's proportions.
    EXPECT_EQ(pPicture->m_position.Width(), 2 * pPicture->m_position.Height());
    EXPECT_TRUE(view->IsSelected(pPicture));
    EXPECT_EQ(Records(), nRecords + 1);
    EXPECT_EQ(LastRecordName(), CString(u"貼上"));

    // The same picture again is the same file.
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(page->m_objects.GetCount(), 2);
    EXPECT_EQ(static_cast<CDrawImage*>(page->m_objects.GetTail())->m_strFileName, pPicture->m_strFileName);
    EXPECT_EQ(QDir(library.path() + QStringLiteral("/Import")).entryList(QDir::Files).size(), 1);
}

// A picture that cannot be filed (no library folder) is said so and inserts nothing.
TEST_F(ClipboardTransfer, PictureThatCannotBeFiledInsertsNothing)
{
    // Two levels below a name that the next lines turn into an ordinary file, so the folder cannot
    // be created.
    g_strAddInLibsDir = CString(library.path() + QStringLiteral("/blocked/nested/"));
    QFile blocker(library.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    win::settle();
    const QByteArray before = Bytes();
    const int nRecords = Records();
    // Set up before the paste, because the box would otherwise wait for a user. It also collects
    // the messages for the checks below.
    AfxMessageBoxHook hook(IDOK);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(hook.Calls()[0].text, CString(u"寫檔錯誤！"));
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Records(), nRecords);
}

TEST_F(ClipboardTransfer, PasteIsOfferedForObjectsTextAndPicturesOnly)
{
    struct Case {
        const char* name;
        int content;   // 0 nothing, 1 objects, 2 text, 3 empty text, 4 picture, 5 other data
        bool enabled;
    };
    const Case cases[] = {{"empty clipboard", 0, false}, {"objects", 1, true}, {"text", 2, true},
                          {"empty text", 3, false},     {"picture", 4, true}, {"other data", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mime = new QMimeData;
        switch (c.content) {
        // Two zero bytes are expected to be enough: for paste to be offered, the block need not
        // hold any object.
        case 1: mime->setData(ClipboardFormats::MimeType(g_cfObjects), QByteArray(2, '\0')); break;
        case 2: mime->setText(QStringLiteral("x")); break;
        // Text is present but empty, and a paste of it would have nothing to insert.
        case 3: mime->setText(QString()); break;
        case 4: {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::blue);
            mime->setImageData(image);
            break;
        }
        case 5: mime->setData(QStringLiteral("application/x-something-else"), "abc"); break;
        default: break;
        }
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
        win::settle();
        EXPECT_EQ(bool(PasteEnabled()), c.enabled);
    }
    // Without a page nothing is offered.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // Usable text is on the clipboard, so only the lack of a page can disable the command.
    // RemoveAll empties the list without deleting the page, which is put back afterwards for the
    // rest of the test's life.
    doc.m_pages.RemoveAll();
    EXPECT_FALSE(PasteEnabled());
    doc.m_pages.AddTail(page);
}

// ---- pictures the document kind refuses, fixed pictures ------------------------------------------

// An animated picture pasted into a kind that refuses GIF pictures is left out and said so once;
// the history gets one step holding exactly what went onto the page, or none at all.
TEST_F(ClipboardTransfer, RefusedGifPicturesLeaveNoHalfStep)
{
    QImage frame(8, 6, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 0));
    const QString gif = library.filePath(QStringLiteral("anim.gif"));
    {
        // The inner block closes the file, so that the whole GIF is on disk before the pictures
        // below load it.
        QFile f(gif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GifWriter::Encode(frame));
    }
    CDrawRect* box = AddBox(CRect(100, 100, 200, 200), RGB(200, 0, 0));
    auto* pAnimated = Add(new CDrawImage(CRect(300, 300, 380, 360), FALSE, 0));
    pAnimated->m_strFileName = CString(gif);
    ASSERT_TRUE(pAnimated->ReloadSource());
    // If the picture did not count as animated, the refusals below would prove nothing. The GIF
    // holds a single frame, and that is enough.
    ASSERT_TRUE(pAnimated->IsAnimatedImage());
    auto* pAnimated2 = Add(new CDrawImage(CRect(500, 300, 580, 360), FALSE, 0));
    pAnimated2->m_strFileName = CString(gif);
    ASSERT_TRUE(pAnimated2->ReloadSource());
    // Pastes go to this second page, so the objects copied from the first one do not enter the
    // counts.
    CDtpPage* other = AddBlankPage(doc, 827, 1169);

    struct Case {
        const char* name;
        int nKind;                  // 7 refuses GIF pictures, 1 takes them
        int nCopied;                // 0 the box and a picture, 1 a picture, 2 two pictures
        // Counts what reaches the page, not what was copied: the box and a picture are two
        // objects, but with the picture refused only one arrives.
        int nInserted;
        bool bRecorded;
        bool bNested;               // several objects: one nested step
        bool bMessage;
        bool bSelectionEmptied;     // the last pasted object is animated
    };
    const Case cases[] = {
        {"box and picture, refused", 7, 0, 1, true, false, true, false},
        {"picture alone, refused", 7, 1, 0, false, false, true, false},
        {"two pictures, refused", 7, 2, 0, false, false, true, false},
        {"box and picture, taken", 1, 0, 2, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nDocKind = c.nKind;
        // Back to the first page before selecting, because the objects to copy are there.
        view->OnPageTabChanged(0);
        if (c.nCopied == 0)
            SelectOnly({box, pAnimated});
        else if (c.nCopied == 1)
            SelectOnly({pAnimated});
        else
            SelectOnly({pAnimated, pAnimated2});
        Command(ID_EDIT_COPY);
        view->OnPageTabChanged(1);
        // Whatever an earlier round left on the target page is removed, and the history is cleared
        // after it, so the expected record count is simply 1 or 0.
        CDtpObj::DeleteObjects(other->m_objects);
        doc.GetCommandProcessor()->ClearAll();
        AfxMessageBoxHook hook(IDOK);
        Command(ID_EDIT_PASTE);
        EXPECT_EQ(other->m_objects.GetCount(), c.nInserted);
        EXPECT_EQ(Records(), c.bRecorded ? 1 : 0);
        if (c.bRecorded)
            EXPECT_EQ(LastRecordName(), CString(u"貼上"));
        if (c.bRecorded) {
            auto* pNest = dynamic_cast<NestCommand*>(doc.GetCommandProcessor()->GetCurrent());
            // The form of the step follows the number inserted: box and picture taken together
            // make a nested step, the box left over after a refusal a plain one.
            EXPECT_EQ(pNest != nullptr, c.bNested);
        }
        ASSERT_EQ(hook.Calls().size(), c.bMessage ? 1u : 0u);
        if (c.bMessage)
            EXPECT_EQ(hook.Calls()[0].text, CString(u"本範本類型不支援 GIF 影像！ "));
        // The selection ends up empty in two ways: nothing was inserted, or the object pasted last
        // is animated.
        EXPECT_EQ(view->m_selection.IsEmpty(), c.bSelectionEmptied || c.nInserted == 0);
        if (c.bRecorded) {
            view->OnEditUndo();
            EXPECT_TRUE(other->m_objects.IsEmpty()) << "one undo takes the whole paste back";
        }
    }
    doc.m_nDocKind = 1;
}

// A picture fixed in a frame travels free: the clipboard's copy can be moved.
TEST_F(ClipboardTransfer, FixedPictureIsCopiedFree)
{
    // The TRUE is the fixed flag, which the page's own picture must still have after the copy.
    auto* pFixed = Add(new CDrawImage(CRect(100, 100, 300, 250), TRUE, 1));
    // No such file is loaded here; the copy needs only the picture's fields, not its pixels.
    pFixed->m_strFileName = CString(u"missing.png");
    SelectOnly({pFixed});
    Command(ID_EDIT_COPY);
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    CObList read;
    // Reads the block directly and not by a paste, so the flags are seen as they travelled, before
    // an insertion could alter them.
    ASSERT_TRUE(CDtpView::ReadObjectsFromData(&data, &doc, read));
    ASSERT_EQ(read.GetCount(), 1);
    auto* pCopy = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(read.GetHead()));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_FALSE(pCopy->m_bFixed);
    EXPECT_FALSE(pCopy->IsFixedInPlace());
    EXPECT_TRUE(pFixed->m_bFixed) << "the page's picture stays fixed";
    // Objects read this way belong to the caller and are on no page, so they are deleted here.
    CDtpObj::DeleteObjects(read);
}

// Texts and pictures travel between an e-diary and the other kinds: the block leaves out the
// diary's own fields, so it reads whole into either kind, with the contents.
TEST_F(ClipboardTransfer, TextAndPictureCopyBetweenADiaryAndAPosterBothWays)
{
    doc.m_nDocKind = CDtpDocument::kindEDiary;
    auto* pText = Add(new CDrawText(CRect(100, 100, 400, 200)));
    pText->m_strText = CString(u"今天去郊遊");
    pText->m_nHeaderRole = 0;
    auto* pPicture = Add(new CDrawImage(CRect(100, 300, 300, 450), FALSE, 0));
    pPicture->m_strFileName = CString(u"outing.png");
    // The fatal assertions leave only this lambda, not the test, so they guard the null pointers
    // used further down in it.
    const auto check = [](CObList& read) {
        ASSERT_EQ(read.GetCount(), 2);
        auto* pReadText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(read.GetHead()));
        auto* pReadPicture = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(read.GetTail()));
        ASSERT_NE(pReadText, nullptr);
        ASSERT_NE(pReadPicture, nullptr);
        EXPECT_EQ(QString(pReadText->m_strText), QStringLiteral("今天去郊遊"));
        EXPECT_EQ(pReadText->m_position, CRect(100, 100, 400, 200));
        EXPECT_EQ(QString(pReadPicture->m_strFileName), QStringLiteral("outing.png"));
        EXPECT_EQ(pReadPicture->m_position, CRect(100, 300, 300, 450));
    };
    for (const int nFrom : {int(CDtpDocument::kindEDiary), int(CDtpDocument::kindPoster)}) {
        const int nTo = nFrom == CDtpDocument::kindEDiary ? CDtpDocument::kindPoster : CDtpDocument::kindEDiary;
        SCOPED_TRACE(nFrom);
        doc.m_nDocKind = nFrom;
        SelectOnly({pText, pPicture});
        Command(ID_EDIT_COPY);
        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        // The receiving document only supplies the kind to read by. Being a local variable, it
        // must not delete itself either.
        CDtpDocument other;
        other.m_bAutoDelete = FALSE;
        other.m_nDocKind = nTo;
        CObList read;
        ASSERT_TRUE(CDtpView::ReadObjectsFromData(&data, &other, read));
        check(read);
        CDtpObj::DeleteObjects(read);
        // Pasted by the command into a document of the other kind.
        doc.m_nDocKind = nTo;
        // Pasted objects stay on the page, so this is 2 in the first round and 4 in the second.
        const int nBefore = int(page->m_objects.GetCount());
        // Keeps a message box from halting the test; the checks below look only at the objects.
        AfxMessageBoxHook box(IDOK);
        Command(ID_EDIT_PASTE);
        ASSERT_EQ(int(page->m_objects.GetCount()), nBefore + 2);
        CObList pasted;
        // The index counts from zero, so position nBefore is the first object that the paste added
        // at the end of the list.
        POSITION pos = page->m_objects.FindIndex(nBefore);
        while (pos)
            pasted.AddTail(page->m_objects.GetNext(pos));
        const auto* pPastedText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(pasted.GetHead()));
        const auto* pPastedPicture = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(pasted.GetTail()));
        ASSERT_NE(pPastedText, nullptr);
        ASSERT_NE(pPastedPicture, nullptr);
        EXPECT_EQ(QString(pPastedText->m_strText), QStringLiteral("今天去郊遊"));
        EXPECT_EQ(QString(pPastedPicture->m_strFileName), QStringLiteral("outing.png"));
    }
}

// ---- blocks that do not read ---------------------------------------------------------------------

// A block cut short or followed by more bytes, or a list naming objects that are not page
// objects: nothing is inserted, nothing is recorded, the program says so once.
TEST_F(ClipboardTransfer, BlocksThatDoNotReadWholeInsertNothing)
{
    CDrawRect* a = AddBox(CRect(100, 100, 200, 200), RGB(200, 0, 0));
    CDrawRect* b = AddBox(CRect(300, 150, 380, 260), RGB(0, 0, 200));
    SelectOnly({a, b});
    Command(ID_EDIT_COPY);
    const QByteArray good = Offered()->data(ClipboardFormats::MimeType(g_cfObjects));
    // Makes sure that there is a real block to damage: cutting 7 bytes must leave most of it in
    // place.
    ASSERT_GT(good.size(), 40);

    // A page where an object belongs.
    QByteArray pageBlock;
    {
        CMemFile file(&pageBlock);
        CArchive ar(&file, CArchive::store);
        // A block is a count followed by that many objects, so this one is well formed in every
        // respect except the class of its object.
        ar.WriteCount(1);
        ar.WriteObject(page);
        ar.Close();
    }
    // In order: 7 bytes short, 4 bytes too long, a page as the object, an empty block, and a count
    // of 1 with no object after it. The explicit length of 2 keeps the zero byte, at which a plain
    // C string would end.
    const QByteArray blocks[] = {good.left(good.size() - 7), good + QByteArray("more", 4), pageBlock,
                                 QByteArray(), QByteArray("\x01\x00", 2)};
    const QByteArray before = Bytes();
    const int nRecords = Records();
    for (const QByteArray& block : blocks) {
        SCOPED_TRACE(block.size());
        auto* mime = new QMimeData;
        mime->setData(ClipboardFormats::MimeType(g_cfObjects), block);
        QGuiApplication::clipboard()->setMimeData(mime);
        AfxMessageBoxHook hook(IDOK);
        Command(ID_EDIT_PASTE);
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(hook.Calls()[0].text, CString(u"檔案格式不正確！"));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Records(), nRecords);
        // The two boxes were selected for the copy, so even a refused paste is expected to clear
        // the selection.
        EXPECT_TRUE(view->m_selection.IsEmpty());
    }
}

// Every block of the clipboard fuzz target's corpus either pastes as one undo step or is
// refused with the message and the page kept.
TEST_F(ClipboardTransfer, FuzzSeedsPasteOrAreRefused)
{
    const QDir dir(velmet::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus/clipboard"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // With an empty folder the loop would not run at all and the test would pass without checking
    // anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        auto* mime = new QMimeData;
        mime->setData(ClipboardFormats::MimeType(g_cfObjects), f.readAll());
        QGuiApplication::clipboard()->setMimeData(mime);
        doc.GetCommandProcessor()->ClearAll();
        // Taken anew for each seed, because a damaged block that still pastes leaves its objects
        // on the page.
        const QByteArray before = Bytes();
        const int nRecords = Records();
        const int nObjects = page->m_objects.GetCount();
        AfxMessageBoxHook hook(IDOK);
        Command(ID_EDIT_PASTE);
        // The file name is the contract: a seed starting with valid_ has to paste without a
        // message, while any other may either paste or be refused.
        if (name.startsWith(QLatin1String("valid_"))) {
            EXPECT_TRUE(hook.Calls().empty());
            EXPECT_GT(page->m_objects.GetCount(), nObjects);
            EXPECT_EQ(Records(), nRecords + 1);
            view->OnEditUndo();
            EXPECT_EQ(page->m_objects.GetCount(), nObjects);
        } else if (Records() == nRecords) {
            EXPECT_EQ(hook.Calls().size(), 1u);
            EXPECT_EQ(Bytes(), before);
        } else {
            // A damaged block may still read whole. That is accepted, as long as the paste adds a
            // single step.
            EXPECT_EQ(Records(), nRecords + 1) << "a paste is one step";
        }
    }
}

// Writes the seed blocks of the clipboard fuzz target into its corpus folder. Runs only with
// VELMET_WRITE_CLIPBOARD_SEEDS set (to anything).
TEST_F(ClipboardTransfer, WritesFuzzSeedsWhenAsked)
{
    if (qEnvironmentVariableIsEmpty("VELMET_WRITE_CLIPBOARD_SEEDS"))
        GTEST_SKIP() << "set VELMET_WRITE_CLIPBOARD_SEEDS to write the seeds";
    const QString dir = velmet::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus/clipboard");
    ASSERT_TRUE(QDir().mkpath(dir));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir + u'/' + name);
        // Truncate makes a shorter block replace a longer file from an earlier run completely.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    auto copied = [&]() { return Offered()->data(ClipboardFormats::MimeType(g_cfObjects)); };

    // A crowded page copied whole, and in runs of a few objects.
    velmet::test::FillMixedPage(doc, page, 24);
    view->OnEditSelectAll();
    Command(ID_EDIT_COPY);
    const QByteArray all = copied();
    write(QStringLiteral("valid_mixed_page"), all);
    // Gives runs starting at objects 0, 6, 12 and 18, stored under the numbers 0 to 3.
    for (int first = 0; first < 24; first += 6) {
        view->Select(nullptr, FALSE);
        POSITION pos = page->m_objects.FindIndex(first);
        // The position becomes null at the end of the list, so a page with fewer objects gives a
        // shorter run.
        for (int i = 0; i < 6 && pos; ++i)
            view->Select(static_cast<CDtpObj*>(page->m_objects.GetNext(pos)), TRUE);
        Command(ID_EDIT_COPY);
        write(QStringLiteral("valid_mixed_run%1").arg(first / 6), copied());
    }
    // Texts, a title, a table and a picture.
    const CRect rect(100, 100, 300, 200);
    auto* pText = Add(new CDrawText(rect));
    pText->m_strText = CString(u"文字\r\ntext");
    auto* pTitle = Add(new CDrawTitle(rect));
    pTitle->m_strText = CString(u"標題");
    auto* pTable = Add(new CDrawTable(&rect, 3, 2));
    auto* pPicture = Add(new CDrawImage(rect, TRUE, 1));
    pPicture->m_nSourceKind = 3;
    pPicture->m_strCategory = CString(u"IMPORT");
    pPicture->m_strFileName = CString(u"missing.png");
    // The valid_ prefix matters: the test that reads the corpus demands a clean paste of every
    // file named so.
    const std::pair<const char*, CDtpObj*> singles[] = {
        {"valid_text", pText}, {"valid_title", pTitle}, {"valid_table", pTable}, {"valid_picture", pPicture}};
    for (const auto& [name, pObj] : singles) {
        SelectOnly({pObj});
        Command(ID_EDIT_COPY);
        write(QString::fromLatin1(name), copied());
    }
    // Damaged copies: cut short, a count beyond the data, a class name changed, bytes flipped.
    write(QStringLiteral("damaged_cut_short"), all.left(all.size() / 2));
    QByteArray count = all;
    // The count stands in the first two bytes, low byte first: FF 7F is 0x7FFF, or 32767 objects,
    // far more than the data holds.
    count[0] = '\xFF';
    count[1] = '\x7F';
    write(QStringLiteral("damaged_count_huge"), count);
    QByteArray renamed = all;
    const qsizetype at = renamed.indexOf("CDrawRect");
    // Offset 5 is the R, so the name becomes CDrawXect. Its length is unchanged, so the bytes
    // after it stay where they were and only the class lookup is put to the test.
    if (at >= 0)
        renamed[at + 5] = 'X';
    write(QStringLiteral("damaged_class_unknown"), renamed);
    QByteArray flipped = all;
    // Starts past the count and changes bytes 16, 113, 210 and so on. An exclusive-or with a
    // nonzero value always alters the byte: 0x00 becomes 0x5A.
    for (qsizetype i = 16; i < flipped.size(); i += 97)
        flipped[i] = char(flipped[i] ^ 0x5A);
    write(QStringLiteral("damaged_bytes_flipped"), flipped);
    // The objects themselves are intact here; only the 8 bytes left over after the last one make
    // the block wrong.
    write(QStringLiteral("damaged_trailing_bytes"), all + QByteArray(8, '\0'));
}

} // namespace
