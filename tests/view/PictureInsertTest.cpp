// The view's picture insert commands: picture files with GIF pictures refused by the kind, the
// page background and border and where they lie in the stacking order, photo-book slots filled
// bottom up and pages appended, banner frames, fixed frames given a new picture, and each
// insertion one undo step.
#include "ViewTestSupport.h"

#include "settings/FixedNames.h"
#include "settings/PictureFileTypes.h"
#include "settings/ProgramFolders.h"
#include "settings/UndoLabels.h"
#include "app/CDtpApp.h"
#include "settings/CMProfile.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CImageDlg.h"
#include "document/CDrawRect.h"
#include "framework/core/Seam.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CCmdUI.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "support/CraftedPictures.h"
#include "support/DamagedJpeg.h"
#include "support/WinTestKit.h"

#include "../pictures/MetaFileFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

using namespace viewtest;

namespace {

constexpr UINT ID_INSERT_CLIP_ART = 32772;
constexpr UINT ID_INSERT_PICTURE_FILES = 32776;
constexpr UINT ID_INSERT_BACKGROUND = 32783;
constexpr UINT ID_INSERT_BORDER = 32774;
constexpr UINT ID_LOAD_PHOTOS = 33264;
constexpr UINT ID_IMPORT_BANNER_FRAMES = 33994;
constexpr UINT ID_PICTURE_BAR_BUTTON = 1026;

// A 1 x 1 rectangle far outside the page. A new border has this position while its chooser is
// still open; a finished insertion must have left it.
const CRect kParking(-10000, -10000, -9999, -9999);

// Each test gets a one-page document in a shown frame window, a temporary folder for its picture
// files and a private user INI file. Commands are sent to the view as window messages, and two
// seams answer for the user: PictureFileChooser gives the chosen paths, and DialogRun fills in and
// answers the catalogue dialogs.
class PictureInsertTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The strings go in before the undo names are loaded. The tests compare both message texts
        // and undo names with string resources, so they need the two steps.
        InstallStrings();
        LoadUndoNames();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        // The clip-art command writes the chosen category to the user's INI file. Pointing the
        // global at the test folder keeps these writes away from a real one, and TearDown puts the
        // path back.
        m_savedUserIni = g_strUserIni;
        g_strUserIni = CString(m_tmp.filePath(QStringLiteral("user.ini")));
    }
    void TearDown() override
    {
        // Both seams are static, and their handlers hold references or pointers to locals of the
        // test that set them, so they are cleared before the next test starts.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        Seam<CDtpView::PictureFileChooser>::Set(nullptr);
        g_strUserIni = m_savedUserIni;
        if (pFrame)
            pFrame->DestroyWindow();
    }

    // A picture file of w x h in the test folder (a PNG; a name ending in ".gif" gets bytes
    // that only need to exist, since GIF pictures are refused before they are read).
    CString MakePicture(const QString& name, int w = 40, int h = 20)
    {
        const QString path = m_tmp.filePath(name);
        // The comparison is case-sensitive, so "three.GIF" takes the other branch and holds real
        // PNG data. That it is refused all the same shows that the name decides and not the
        // content.
        if (name.endsWith(QStringLiteral(".gif"))) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("GIF89a");
        } else {
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            EXPECT_TRUE(image.save(path, "PNG"));
        }
        return CString(path);
    }
    // The picture-file dialog answers with these paths.
    void ChooseFiles(const std::vector<CString>& paths, std::vector<BOOL>* pMultiSeen = nullptr,
                     std::vector<UINT>* pTitles = nullptr)
    {
        // The paths are copied into the handler, so callers may pass a temporary list. The two
        // recording vectors are held only as pointers and must live until the chooser is replaced
        // or TearDown clears it.
        Seam<CDtpView::PictureFileChooser>::Set([=](UINT nTitle, BOOL bMulti, std::vector<CString>& out) {
            if (pMultiSeen)
                pMultiSeen->push_back(bMulti);
            if (pTitles)
                pTitles->push_back(nTitle);
            out = paths;
            return std::intptr_t(IDOK);
        });
    }
    bool Enabled(UINT nID)
    {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }
    // SendMessage returns only when the command has finished, dialogs included, so a test can
    // check the page on the next line.
    void Send(UINT nID) { view->SendMessage(WM_COMMAND, nID, 0); }
    // Lists the page from its head, which is the bottom of the stacking order: index 0 lies under
    // the rest and back() is on top. Without an argument it reads the fixture's first page, not
    // the view's current one.
    std::vector<CDtpObj*> Objects(CDtpPage* p = nullptr)
    {
        std::vector<CDtpObj*> out;
        CDtpPage* pPage = p ? p : page;
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
            out.push_back(static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos)));
        return out;
    }
    // Gives null both when there are fewer objects and when the object at that place is not a
    // picture, so check the pointer before using it.
    CDrawImage* PictureAt(int nIndex, CDtpPage* p = nullptr)
    {
        std::vector<CDtpObj*> objs = Objects(p);
        return nIndex < int(objs.size()) ? dynamic_cast<CDrawImage*>(objs[nIndex]) : nullptr;
    }
    // An empty history has no current command; the result is then an empty string.
    CString CurrentUndoName()
    {
        CCommand* pCurrent = doc.GetCommandProcessor()->GetCurrent();
        return pCurrent ? pCurrent->GetName() : CString();
    }
    // Expected texts are read from the same string resources as the program's, so the tests name a
    // message or an undo step by its number and not by its wording.
    static CString Text(UINT nID)
    {
        CString s;
        s.LoadString(nID);
        return s;
    }
    template <class T>
    T* Add(T* pObj)
    {
        // Objects are appended in the order of the calls, and that order is what the stacking and
        // slot tests rely on.
        page->AddObject(pObj);
        return pObj;
    }

    // Declared first and so destroyed last, which keeps the picture files in place until the
    // document is gone.
    QTemporaryDir m_tmp;
    CString m_savedUserIni;
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

// ---- picture files -----------------------------------------------------------------------------

TEST_F(PictureInsertTest, GifFilesInAKindWithoutGifAreRefusedOnceAndTheOthersInserted)
{
    doc.m_nDocKind = CDtpDocument::kindSticker;
    // States the precondition: if this kind took GIF pictures, the refusals below would not happen
    // and the test would mean nothing.
    ASSERT_FALSE(doc.SupportsGifImages());
    const std::vector<CString> chosen = {MakePicture(QStringLiteral("one.gif")), MakePicture(QStringLiteral("two.png")),
                                         MakePicture(QStringLiteral("three.GIF")),
                                         MakePicture(QStringLiteral("four.png"), 20, 60),
                                         MakePicture(QStringLiteral("five.gif"))};
    ChooseFiles(chosen);
    AfxMessageBoxHook box(IDOK);
    Send(ID_INSERT_PICTURE_FILES);

    // Three of the five files are refused, yet there is one message for the whole choice. The two
    // others keep the order in which they were chosen.
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].text, Text(59403));
    ASSERT_EQ(Objects().size(), 2u);
    CDrawImage* pFirst = PictureAt(0);
    CDrawImage* pSecond = PictureAt(1);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(pFirst->m_strFileName, chosen[1]);
    EXPECT_EQ(pSecond->m_strFileName, chosen[3]);
    for (CDrawImage* p : {pFirst, pSecond}) {
        // The kinds as these tests see them: 3 for a picture file, a scan or a photo, 0 for clip
        // art, 1 for a background and 2 for a border.
        EXPECT_EQ(p->m_nSourceKind, 3);
        ASSERT_NE(p->GetSource(), nullptr);
        EXPECT_EQ(p->m_bAsk, 1);
        EXPECT_TRUE(p->m_strPendingPath.IsEmpty());
        // On the page, in the picture's proportions.
        EXPECT_NE(p->m_position, kParking);
        EXPECT_FALSE(p->m_position.IsRectEmpty());
    }
    // The sources are 40 x 20 and 20 x 60, hence 2 to 1 and 1 to 3. The tolerance allows for
    // positions being rounded to whole units.
    EXPECT_NEAR(double(pFirst->m_position.Width()) / pFirst->m_position.Height(), 2.0, 0.05);
    EXPECT_NEAR(double(pSecond->m_position.Height()) / pSecond->m_position.Width(), 3.0, 0.1);
    // The last one stays selected.
    ASSERT_EQ(view->m_selection.GetCount(), 1);
    EXPECT_EQ(view->m_selection.GetHead(), pSecond);

    // Each picture is one undo step.
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 2);
    EXPECT_EQ(CurrentUndoName(), Text(33195));
    view->OnEditUndo();
    EXPECT_EQ(Objects().size(), 1u);
    view->OnEditUndo();
    EXPECT_TRUE(Objects().empty());
    view->OnEditRedo();
    view->OnEditRedo();
    EXPECT_EQ(Objects().size(), 2u);
    // Undo and redo put the pictures back without asking for the files again, so no further
    // message may have appeared.
    EXPECT_EQ(box.Calls().size(), 1u);
}

TEST_F(PictureInsertTest, PictureFileCommandsAndTheirDialog)
{
    const CString png = MakePicture(QStringLiteral("a.png"));
    struct Case {
        int nKind;
        int nOption;
        BOOL bMultiExpected;
    };
    // The sticker and photo-retouch kinds take one file while every cell repeats page 0.
    const Case cases[] = {{0, 0, TRUE}, {7, 0, TRUE}, {7, 1, FALSE}, {29, 1, FALSE}, {29, 0, TRUE}, {19, 1, TRUE}};
    for (const Case& c : cases) {
        // The kind is switched on the open document, and each case really inserts a.png. Only the
        // multiple-choice flag passed to the chooser differs from case to case: with option 1 it
        // is off for kinds 7 and 29 but stays on for 19.
        doc.m_nDocKind = c.nKind;
        doc.m_nKindOption = c.nOption;
        std::vector<BOOL> multi;
        ChooseFiles({png}, &multi);
        Send(ID_INSERT_PICTURE_FILES);
        ASSERT_EQ(multi.size(), 1u) << c.nKind;
        EXPECT_EQ(multi[0], c.bMultiExpected) << c.nKind << " " << c.nOption;
    }
    // The bar button sends the same command.
    doc.m_nDocKind = 0;
    doc.m_nKindOption = 0;
    // The cases above left their pictures on the page, so the count is taken here and the checks
    // below look at the difference.
    const size_t before = Objects().size();
    ChooseFiles({png});
    Send(ID_PICTURE_BAR_BUTTON);
    EXPECT_EQ(Objects().size(), before + 1);
    // Cancel adds nothing.
    Seam<CDtpView::PictureFileChooser>::Set([](UINT, BOOL, std::vector<CString>&) { return std::intptr_t(IDCANCEL); });
    Send(ID_INSERT_PICTURE_FILES);
    EXPECT_EQ(Objects().size(), before + 1);
}

TEST_F(PictureInsertTest, AFileThatDoesNotLoadIsTakenOutAgainAndTheOthersGoIn)
{
    const CString bad = CString(m_tmp.filePath(QStringLiteral("broken.png")));
    QFile f{QString(bad)};
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    // Closed so that the bytes are on the disk before the view opens the file.
    f.close();
    ChooseFiles({bad, MakePicture(QStringLiteral("good.png"))});
    AfxMessageBoxHook box(IDOK);
    Send(ID_INSERT_PICTURE_FILES);
    // The program's message for the damaged file; the good one is still inserted.
    EXPECT_EQ(box.Calls().size(), 1u);
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_NE(PictureAt(0)->GetSource(), nullptr);
    // The damaged file alone: nothing on the page and nothing for Redo to bring back.
    ChooseFiles({bad});
    Send(ID_INSERT_PICTURE_FILES);
    // The hook goes on counting from the first insertion, so 2 means one message for each of the
    // two commands.
    EXPECT_EQ(box.Calls().size(), 2u);
    EXPECT_EQ(Objects().size(), 1u);
    // The failed picture's insertion must vanish from the history, not merely be undone: an undone
    // step would stay behind as a Redo that brings an empty frame back.
    EXPECT_FALSE(doc.GetCommandProcessor()->CanRedo());
    view->OnEditRedo();
    EXPECT_EQ(Objects().size(), 1u);
}

// Damaged pictures as users meet them: random bytes named .jpg (refused by the probe as no
// picture it knows), a JPEG whose header is whole but whose data ends right after it, one with
// garbage between a valid header and its end marker (both pass the probe and decode nothing:
// the damaged-picture message), and a WordPerfect picture whose only record is PostScript (its
// PostScript is never run: the damaged-picture message). Each file is written into the test
// folder under its name; the message is the one it gets.
namespace {

struct DamagedPicture {
    const char* name;
    UINT message;
    QString path;
};

// Writes the damaged files and pairs each with the message it should get. If encoding or writing
// fails the list comes back empty, and callers assert that it isn't, so a broken setup can't pass
// as a test with no cases.
std::vector<DamagedPicture> WriteDamagedPictures(const QTemporaryDir& folder)
{
    // A colour gradient gives the JPEG real picture data behind its headers. It is encoded in
    // memory because the cases cut or overwrite those bytes.
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !photo.save(&buffer, "JPEG", 90) || velmet::test::JpegHeadersEnd(jpeg) <= 0)
        return {};
    const struct {
        const char* name;
        QByteArray bytes;
        UINT message;
    } cases[] = {
        {"random.jpg", QByteArray(500, '\x5A'), 33111},
        {"cut-after-header.jpg", velmet::test::JpegCutBehindItsHeaders(jpeg), 33108},
        {"garbage-after-header.jpg", velmet::test::JpegWithGarbageBehindItsHeaders(jpeg), 33108},
        {"postscript.wpg", velmet::test::WpgCarryingPostScript(), 33108},
    };
    std::vector<DamagedPicture> out;
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        // A short write counts as a failure too, since a file cut by accident would be damaged in
        // another way than its case says. The file closes at the end of each round, before anyone
        // reads it.
        if (!f.open(QIODevice::WriteOnly) || f.write(c.bytes) != c.bytes.size())
            return {};
        out.push_back({c.name, c.message, path});
    }
    return out;
}

} // namespace

// Each damaged picture is refused with its message once, alone or beside a good picture, and
// leaves nothing on the page or to redo.
TEST_F(PictureInsertTest, APictureThatDecodesNothingIsRefusedWithOneMessage)
{
    const std::vector<DamagedPicture> cases = WriteDamagedPictures(m_tmp);
    ASSERT_FALSE(cases.empty());
    AfxMessageBoxHook box(IDOK);
    const CString good = MakePicture(QStringLiteral("good.png"));
    for (const DamagedPicture& c : cases) {
        SCOPED_TRACE(c.name);
        const QString& path = c.path;
        // Good pictures from earlier cases stay on the page, so the starting count is read anew
        // for each case. Within a case the bad file alone adds 0 objects, and the bad one with the
        // good one adds 1.
        const size_t nObjects = Objects().size();
        for (const std::vector<CString>& chosen : {std::vector<CString>{CString(path)}, {CString(path), good}}) {
            // The hook spans the whole test, so earlier messages are dropped to let the check
            // below count this command's alone.
            box.Clear();
            ChooseFiles(chosen);
            Send(ID_INSERT_PICTURE_FILES);
            ASSERT_EQ(box.Calls().size(), 1u) << "chosen with " << chosen.size() - 1 << " other";
            EXPECT_EQ(box.Calls()[0].text, Text(c.message));
            // Masking leaves out the button bits, so only the message's icon is compared.
            EXPECT_EQ(box.Calls()[0].nType & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
            // Only the good picture went in, with its source.
            EXPECT_EQ(Objects().size(), nObjects + chosen.size() - 1);
            for (CDtpObj* pObj : Objects()) {
                auto* p = dynamic_cast<CDrawImage*>(pObj);
                ASSERT_NE(p, nullptr);
                EXPECT_NE(p->GetSource(), nullptr) << "an empty frame was left on the page";
            }
            EXPECT_FALSE(doc.GetCommandProcessor()->CanRedo());
        }
    }
}

TEST_F(PictureInsertTest, InsertPictureFileGivesTrueOnlyForALoadedPicture)
{
    AfxMessageBoxHook box(IDOK);
    EXPECT_TRUE(view->InsertPictureFile(MakePicture(QStringLiteral("x.png"), 30, 30)));
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(PictureAt(0)->m_nSourceKind, 3);
    EXPECT_EQ(view->m_selection.GetHead(), PictureAt(0));
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 1);

    // A missing file gives FALSE, and the picture frame made for it must not stay on the page.
    EXPECT_FALSE(view->InsertPictureFile(CString(m_tmp.filePath(QStringLiteral("missing.png")))));
    EXPECT_EQ(Objects().size(), 1u);

    // The document has only page 0, so the readable file that follows can fail for no other reason
    // than the page.
    view->m_nCurPage = 5;   // no such page
    EXPECT_FALSE(view->InsertPictureFile(MakePicture(QStringLiteral("y.png"))));
    view->m_nCurPage = 0;
    EXPECT_EQ(Objects().size(), 1u);
}

// Windows metafiles as users bring them: one with text and a bitmap (drawn by our metafile
// player as a raster picture), a plain one without the placeable header, and a placeable one
// whose header checksum is wrong. Each is inserted and drawn.
TEST_F(PictureInsertTest, WindowsMetafilesWithTextBitmapsOrNoRightPlaceableHeaderShow)
{
    using namespace metatest;
    // A 2 x 2 blue DIB of 24 bits per pixel, rows padded to four bytes.
    std::vector<int> dib = {40, 0, 2, 0, 2, 0, 1, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The numbers are 16-bit words, low byte first, so 0x00FF, 0xFF00, 0 gives the bytes FF 00 00
    // FF 00 00: two blue pixels in blue, green, red order. The last word pads these 6 bytes to 8.
    // Both rows are alike, so their order doesn't matter.
    for (int row = 0; row < 2; ++row)
        dib.insert(dib.end(), {0x00FF, 0xFF00, 0, 0});
    // Metafile parameters run backwards from the drawing call: the raster operation as low and
    // high word, the colour usage, the source height, width, y and x, then the target height 80,
    // width 80, y 10 and x 110. The bitmap's own words follow directly.
    std::vector<int> stretch = {0x0020, 0x00CC, 0 /*DIB_RGB_COLORS*/, 2, 2, 0, 0, 80, 80, 10, 110};
    stretch.insert(stretch.end(), dib.begin(), dib.end());
    // Here too y comes before x: the window extent {100, 200} is 200 wide and 100 high, matching
    // the placeable bounds. Text is packed two letters to a word, low byte first, so 0x4241 is
    // "AB".
    const QByteArray textAndBitmap = Placeable(0, 0, 200, 100) + Metafile({
        {kWindowOrg, {0, 0}},
        {kWindowExt, {100, 200}},
        {0x02FB, {-60, 0, 0, 0, 700, 0, 0, 0, 0, 0x6153, 0x736E, 0}},   // a bold "Sans" font 60 high
        {kSelect, {0}},
        {kTextOut, {2, 0x4241, 20, 10}},                                   // "AB" at (10, 20)
        {0x0F43, stretch},                                                 // the bitmap at (110, 10), 80 x 80
    });
    // Makes a metafile without the placeable header: one polygon of 4 points, given as x and y
    // pairs, that fills the whole 100 x 100 window with the colour.
    const auto filled = [](COLORREF c) {
        return Metafile({{kWindowOrg, {0, 0}},
                         {kWindowExt, {100, 100}},
                         Colour(kBrush, {0}, c, {0}),
                         {kSelect, {0}},
                         {kPolygon, {4, 0, 0, 100, 0, 100, 100, 0, 100}}});
    };
    QByteArray badChecksum = Placeable(0, 0, 100, 100) + filled(RGB(0, 160, 0));
    // The placeable header is 22 bytes long and ends with its checksum, so byte 20 is the
    // checksum's low byte. XOR with a value other than zero is sure to change it, while the rest
    // of the file stays valid.
    badChecksum[20] = char(badChecksum[20] ^ 0x5A);
    struct Case {
        const char* name;
        QByteArray bytes;
        UINT message;
    };
    const Case cases[] = {
        {"text-and-bitmap.wmf", textAndBitmap, 0},
        {"plain.wmf", filled(RGB(220, 0, 0)), 0},
        {"bad-checksum.wmf", badChecksum, 0},
    };
    std::vector<CString> chosen;
    for (const Case& c : cases) {
        chosen.push_back(CString(m_tmp.filePath(QString::fromLatin1(c.name))));
        ASSERT_TRUE(WriteFile(chosen.back(), c.bytes));
    }
    ChooseFiles(chosen);
    AfxMessageBoxHook box(IDOK);
    Send(ID_INSERT_PICTURE_FILES);
    // The wrong checksum brings no message either: the file is drawn like the others.
    EXPECT_TRUE(box.Calls().empty());
    ASSERT_EQ(Objects().size(), 3u);

    QImage pageImage(827, 1169, QImage::Format_RGB32);
    // Counts the pixels of pageImage that satisfy the test. It holds the image by reference and so
    // reads whichever picture was drawn last. QRect's right and bottom are the last pixels inside,
    // hence the <= in both loops.
    const auto count = [&](const QRect& r, auto pred) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += pred(QColor(pageImage.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const QString dir = velmet::test::outputDir(QStringLiteral("view"));
    QDir().mkpath(dir);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        CDrawImage* p = PictureAt(i);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->GetSource(), nullptr);
        // Place each alone at a known spot, 200 x 100 or 100 x 100 units as drawn.
        const CRect at = i == 0 ? CRect(100, 100, 500, 300) : CRect(100, 100, 300, 300);
        // Each frame is twice the metafile's size. With the corner at (100, 100), the bitmap at x
        // 110 to 190 and y 10 to 90 lands on x 320 to 480 and y 120 to 280, and the text at (10,
        // 20) starts at about (120, 140).
        p->m_position = at;
        pageImage.fill(Qt::white);
        {
            // The CDC lives only in this block, so the drawing is over before the pixels are
            // copied and counted.
            CDC dc(&pageImage);
            p->Draw(&dc, nullptr, 0);
        }
        EXPECT_TRUE(pageImage.copy(0, 0, 600, 400).save(dir + QStringLiteral("/wmf-insert-%1.png").arg(i)));
        const QRect box(at.left, at.top, at.Width(), at.Height());
        if (i == 0) {
            // The text on the left half (dark), the bitmap on the right (blue), white around.
            const QRect textPart(box.left() + 10, box.top() + 30, 200, 140);
            const QRect bitmapPart(box.left() + 230, box.top() + 30, 140, 140);
            // The limit of 1000 dark pixels is low on purpose of the font: the exact shapes depend
            // on what the machine has installed. The rectangle ends at x 309, before the bitmap
            // starts at 320.
            EXPECT_GT(count(textPart, [](const QColor& c) { return c.lightness() < 60; }), 1000);
            EXPECT_GT(count(bitmapPart, [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }),
                      140 * 140 * 9 / 10);
            // A strip 5 pixels below the frame has to stay white, so nothing may be drawn past the
            // picture's rectangle.
            EXPECT_EQ(count(QRect(box.left(), box.bottom() + 5, box.width(), 50),
                            [](const QColor& c) { return c != Qt::white; }),
                      0);
        } else {
            const bool red = i == 1;
            // The frame is 200 x 200 and the inset leaves 180 x 180 = 32400 pixels, of which more
            // than 29160 must have the colour. Edges may therefore be smoothed, but a half-filled
            // frame fails.
            EXPECT_GT(count(box.adjusted(10, 10, -10, -10),
                            [&](const QColor& c) { return red ? c.red() > 180 && c.green() < 60 : c.green() > 120 && c.red() < 60; }),
                      180 * 180 * 9 / 10);
        }
    }
}

// ---- background and border ---------------------------------------------------------------------

TEST_F(PictureInsertTest, BackgroundGoesToTheBottomAndIsOpenedAgainRatherThanAddedTwice)
{
    const CString backdrop = MakePicture(QStringLiteral("sky.png"), 80, 120);
    // The shape is on the page first, so appending the background would put it on top. Finding the
    // background at index 0 proves that it was put underneath.
    auto* pShape = Add(new CDrawRect(CRect(10, 10, 100, 100)));
    int nRuns = 0;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CBackdropDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return IDCANCEL;
        // The global points at the dialog only while it runs; after the command it must be null
        // again, as checked below.
        EXPECT_EQ(g_pBackdropDlg, dlg);
        ++nRuns;
        dlg->m_strPicture = backdrop;
        return IDOK;
    });
    Send(ID_INSERT_BACKGROUND);
    ASSERT_EQ(Objects().size(), 2u);
    CDrawImage* pBackground = PictureAt(0);
    ASSERT_NE(pBackground, nullptr);
    EXPECT_EQ(Objects()[1], pShape);
    EXPECT_EQ(pBackground->m_nSourceKind, 1);
    // The background ends one unit short of the 827 x 1169 page on the right and at the bottom,
    // unlike a border, which gets the full 827 x 1169.
    EXPECT_EQ(pBackground->m_position, CRect(0, 0, 826, 1168));
    EXPECT_EQ(pBackground->m_strFileName, backdrop);
    EXPECT_NE(pBackground->GetSource(), nullptr);
    EXPECT_EQ(CurrentUndoName(), Text(33189));
    EXPECT_EQ(g_pBackdropDlg, nullptr);

    // A second background command opens the one there (an undoable change of it).
    Send(ID_INSERT_BACKGROUND);
    EXPECT_EQ(nRuns, 2);
    EXPECT_EQ(Objects().size(), 2u);
    // Reopening records its step under another name than the insertion does, even though the same
    // picture was chosen, so there are two steps to undo.
    EXPECT_EQ(CurrentUndoName(), Text(33176));

    // Undo twice: the background's change, then the background itself.
    view->OnEditUndo();
    view->OnEditUndo();
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0], pShape);
}

TEST_F(PictureInsertTest, BorderLiesAboveTheBackgroundOrAtTheBottomAndWaitsOffThePage)
{
    const CString border = MakePicture(QStringLiteral("frame.png"), 60, 90);
    struct Case {
        bool bBackground;
        int nExpectedIndex;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        view->OnDeselectAll();
        // The second pass starts from nothing: the history is emptied along with the page, so that
        // no step of the first pass still stands for objects that have gone.
        doc.GetCommandProcessor()->ClearAll();
        page->RemoveAllObjects();
        auto* pShape = Add(new CDrawRect(CRect(10, 10, 100, 100)));
        if (c.bBackground) {
            auto* pBack = new CDrawImage(CRect(0, 0, 826, 1168), FALSE, 0);
            pBack->m_nSourceKind = 1;
            // The head of the list is the bottom of the page. The background is put there directly
            // and not through AddObject, and its document pointer is then set by hand.
            page->m_objects.AddHead(pBack);
            pBack->m_pDocument = &doc;
        }
        CRect rcWhileOpen;
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* dlg = dynamic_cast<CBackdropDlg*>(&d);
            if (!dlg) {
                // The border's chooser is the clip-art picker preset to the border category.
                auto* pick = dynamic_cast<CImageDlg*>(&d);
                EXPECT_NE(pick, nullptr);
                if (!pick)
                    return IDCANCEL;
                EXPECT_EQ(pick->m_strCategory, g_strCtgy003);
                // The border already exists and is selected while its chooser is open, which is
                // how the handler can reach it and note its position.
                auto* pNew = dynamic_cast<CDrawImage*>(view->m_selection.GetHead());
                rcWhileOpen = pNew ? pNew->m_position : CRect();
                pick->m_strPicture = border;
                return IDOK;
            }
            return IDCANCEL;
        });
        Send(ID_INSERT_BORDER);
        // The handler recorded this during the dialog. Lying off the page, the border doesn't show
        // before its picture is chosen; the final position is checked below.
        EXPECT_EQ(rcWhileOpen, kParking);
        CDrawImage* pBorder = PictureAt(c.nExpectedIndex);
        ASSERT_NE(pBorder, nullptr) << c.bBackground;
        EXPECT_EQ(pBorder->m_nSourceKind, 2);
        EXPECT_EQ(pBorder->m_strCategory, g_strCtgy003);
        EXPECT_EQ(pBorder->m_position, CRect(0, 0, 827, 1169));
        EXPECT_EQ(pBorder->m_strFileName, border);
        EXPECT_EQ(Objects().back(), pShape);
        EXPECT_EQ(CurrentUndoName(), Text(33190));
        // The border command again reopens that border: still one.
        const size_t n = Objects().size();
        // The handler answers OK with the same picture again. The object count must not grow,
        // since the border found on the page is edited and no second one is made.
        Send(ID_INSERT_BORDER);
        EXPECT_EQ(Objects().size(), n);
    }
}

TEST_F(PictureInsertTest, CancelledBorderBackgroundAndClipArtLeaveNothingToRedo)
{
    // One Cancel for whatever dialog comes up, since the three commands open different ones.
    Seam<CDtpView::DialogRun>::Set([](CDialog&) -> std::intptr_t { return IDCANCEL; });
    for (const UINT nCommand : {UINT(ID_INSERT_BORDER), UINT(ID_INSERT_BACKGROUND), UINT(ID_INSERT_CLIP_ART)}) {
        SCOPED_TRACE(nCommand);
        Send(nCommand);
        EXPECT_TRUE(Objects().empty());
        // No Redo brings back a picture that was never chosen, and nothing is left to undo.
        EXPECT_FALSE(doc.GetCommandProcessor()->CanRedo());
        EXPECT_FALSE(doc.GetCommandProcessor()->CanUndo());
        view->OnEditRedo();
        EXPECT_TRUE(Objects().empty());
    }
}

// ---- frames ------------------------------------------------------------------------------------

TEST_F(PictureInsertTest, SelectedFixedFrameTakesTheNewPictureInstead)
{
    const CString art = MakePicture(QStringLiteral("art.png"), 50, 50);
    // The second constructor argument is TRUE for the frames in these tests and FALSE for free
    // pictures. The file named below doesn't exist and is never loaded; only the names matter
    // here.
    auto* pFrameObj = Add(new CDrawImage(CRect(100, 100, 300, 250), TRUE, 0));
    pFrameObj->m_nSourceKind = 3;
    pFrameObj->m_strFileName = CString(u"OLD.PNG");
    pFrameObj->m_strCategory = CString(u"CAT");
    pFrameObj->m_strDetailCategory = CString(u"DETAIL");
    view->Select(pFrameObj, FALSE);

    // Cancelled: the frame keeps its kind and names.
    Seam<CDtpView::DialogRun>::Set([](CDialog&) -> std::intptr_t { return IDCANCEL; });
    Send(ID_INSERT_CLIP_ART);
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_EQ(pFrameObj->m_nSourceKind, 3);
    EXPECT_EQ(pFrameObj->m_strFileName, CString(u"OLD.PNG"));
    EXPECT_EQ(pFrameObj->m_strCategory, CString(u"CAT"));
    EXPECT_EQ(pFrameObj->m_strDetailCategory, CString(u"DETAIL"));

    // Chosen: the same frame, now clip art, one undo step that gives the old frame back.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pick = dynamic_cast<CImageDlg*>(&d);
        if (!pick)
            return IDCANCEL;
        pick->m_strPicture = art;
        pick->m_strCategory = CString(u"CTGY_002");
        return IDOK;
    });
    Send(ID_INSERT_CLIP_ART);
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(pFrameObj->m_nSourceKind, 0);
    EXPECT_EQ(pFrameObj->m_strFileName, art);
    EXPECT_NE(pFrameObj->GetSource(), nullptr);
    // The art is 50 x 50 and the frame 200 x 150: a fixed frame keeps its rectangle, where a free
    // picture would be given the picture's proportions.
    EXPECT_EQ(pFrameObj->m_position, CRect(100, 100, 300, 250));
    // A count of 1 also shows that the cancelled attempt above left no step behind.
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 1);
    EXPECT_EQ(CurrentUndoName(), Text(33177));

    // In a comic book the frame is let go and a free picture added.
    doc.m_nDocKind = 17;
    view->Select(pFrameObj, FALSE);
    // The handler set above is still in place and chooses the same art, so only the document kind
    // differs from the last insertion.
    Send(ID_INSERT_CLIP_ART);
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_EQ(view->m_selection.GetHead(), Objects().back());
}

TEST_F(PictureInsertTest, FrameTakesAPictureFileOrABackdropThroughItsChooser)
{
    const CString photo = MakePicture(QStringLiteral("photo.png"), 90, 30);
    auto* pFrameObj = Add(new CDrawImage(CRect(100, 100, 400, 400), TRUE, 0));
    pFrameObj->m_nSourceKind = 0;
    pFrameObj->m_strFileName = CString(u"OLD.WMF");
    view->Select(pFrameObj, FALSE);

    // A GIF is refused by the sticker kind: the frame stays as it was.
    doc.m_nDocKind = CDtpDocument::kindSticker;
    ChooseFiles({MakePicture(QStringLiteral("anim.gif"))});
    {
        // The hook lives only in this block, so it stops catching messages before the insertion
        // that is meant to succeed.
        AfxMessageBoxHook box(IDOK);
        Send(ID_INSERT_PICTURE_FILES);
        ASSERT_EQ(box.Calls().size(), 1u);
        EXPECT_EQ(box.Calls()[0].text, Text(59403));
    }
    EXPECT_EQ(pFrameObj->m_nSourceKind, 0);
    EXPECT_EQ(pFrameObj->m_strFileName, CString(u"OLD.WMF"));
    // Refusal has to come before anything is recorded, or Undo would offer a step that changed
    // nothing.
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 0);

    // A picture file: one step named "讀入影像檔", the frame keeps its place.
    std::vector<BOOL> multi;
    ChooseFiles({photo}, &multi);
    Send(ID_INSERT_PICTURE_FILES);
    ASSERT_EQ(multi.size(), 1u);
    // With a frame selected there is room for one picture only, so the chooser is asked for a
    // single file.
    EXPECT_FALSE(multi[0]);
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(pFrameObj->m_nSourceKind, 3);
    EXPECT_EQ(pFrameObj->m_strFileName, photo);
    EXPECT_NE(pFrameObj->GetSource(), nullptr);
    EXPECT_EQ(pFrameObj->m_position, CRect(100, 100, 400, 400));
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 1);
    EXPECT_EQ(CurrentUndoName(), Text(33175));
    // The chosen file's folder is remembered with its closing slash, so a file name can be added
    // to it directly.
    EXPECT_EQ(g_strLastPictureDir, CString(m_tmp.path() + u'/'));

    // A backdrop: the frame stretches it over its whole rectangle.
    const CString sky = MakePicture(QStringLiteral("sky.png"), 50, 50);
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CBackdropDlg*>(&d);
        if (!dlg)
            return IDCANCEL;
        dlg->m_strPicture = sky;
        return IDOK;
    });
    view->Select(pFrameObj, FALSE);
    Send(ID_INSERT_BACKGROUND);
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_EQ(pFrameObj->m_nSourceKind, 1);
    EXPECT_EQ(pFrameObj->m_strFileName, sky);
    EXPECT_EQ(pFrameObj->m_nAlign, 5);

    // Undo gives the frame its picture file back, then its first picture's names.
    view->OnEditUndo();
    EXPECT_EQ(pFrameObj->m_strFileName, photo);
    view->OnEditUndo();
    EXPECT_EQ(pFrameObj->m_strFileName, CString(u"OLD.WMF"));
}

TEST_F(PictureInsertTest, ClipArtPickerStartsFromTheLastCategoryAndRemembersTheChosenOne)
{
    const CString savedExe = g_strExeName;
    // The executable's name is the section used in the INI file, so it is set to the section that
    // the test writes and reads.
    g_strExeName = CString(u"velmet");
    const QString ini = QString(g_strUserIni);
    WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("LastSelKind"), QStringLiteral("CTGY_005"), ini);
    WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("LastSelDetailKind"), QStringLiteral("D_07"), ini);
    const CString art = MakePicture(QStringLiteral("Cat.png"), 30, 60);
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pick = dynamic_cast<CImageDlg*>(&d);
        if (!pick)
            return IDCANCEL;
        EXPECT_EQ(g_pImageDlg, pick);
        // The picker must already hold the stored category and detail when it opens. The handler
        // then changes both, so the values read back at the end can't be the old ones.
        EXPECT_EQ(pick->m_strCategory, CString(u"CTGY_005"));
        EXPECT_EQ(pick->m_strDetail, CString(u"D_07"));
        pick->m_strPicture = art;
        pick->m_strCategory = CString(u"CTGY_006");
        pick->m_strDetail = CString(u"D_09");
        return IDOK;
    });
    Send(ID_INSERT_CLIP_ART);
    // Put back straight after the command, before the first ASSERT that could leave the test
    // early.
    g_strExeName = savedExe;
    ASSERT_EQ(Objects().size(), 1u);
    CDrawImage* p = PictureAt(0);
    EXPECT_EQ(p->m_nSourceKind, 0);
    // The name as chosen (not upper-cased), so the file is found where case counts.
    EXPECT_EQ(p->m_strFileName, art);
    EXPECT_EQ(p->m_strCategory, CString(u"CTGY_006"));
    EXPECT_EQ(p->m_strDetailCategory, CString(u"D_09"));
    EXPECT_NE(p->GetSource(), nullptr);
    EXPECT_EQ(p->m_bAsk, 1);
    EXPECT_NEAR(double(p->m_position.Height()) / p->m_position.Width(), 2.0, 0.05);
    // Reads the file itself, so the choice has been written out and not just kept in memory.
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("LastSelKind"), QString(), ini),
              QStringLiteral("CTGY_006"));
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("LastSelDetailKind"), QString(), ini),
              QStringLiteral("D_09"));
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 1);
    EXPECT_EQ(CurrentUndoName(), Text(33195));
}

TEST_F(PictureInsertTest, GifClipArtIsRefusedWhereTheKindTakesNoGif)
{
    const CString gif = MakePicture(QStringLiteral("dance.gif"));
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pick = dynamic_cast<CImageDlg*>(&d);
        if (!pick)
            return IDCANCEL;
        pick->m_strPicture = gif;
        return IDOK;
    });
    for (int nKind : {7, 10, 16, 20, 26}) {
        doc.m_nDocKind = nKind;
        // A new hook for each kind starts again at no messages, so one call means one message for
        // that kind.
        AfxMessageBoxHook box(IDOK);
        Send(ID_INSERT_CLIP_ART);
        ASSERT_EQ(box.Calls().size(), 1u) << nKind;
        EXPECT_EQ(box.Calls()[0].text, Text(59403));
        EXPECT_TRUE(Objects().empty()) << nKind;
        EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 0);
    }
}

// A library picture that does not decode is refused as a picture file is: its message once,
// nothing placed, and a selected picture keeps what it showed, with nothing to undo.
TEST_F(PictureInsertTest, ClipArtThatDecodesNothingIsRefusedWithOneMessage)
{
    const std::vector<DamagedPicture> cases = WriteDamagedPictures(m_tmp);
    ASSERT_FALSE(cases.empty());
    const CString art = MakePicture(QStringLiteral("art.png"), 50, 50);
    auto* pKept = Add(new CDrawImage(CRect(100, 100, 300, 250), FALSE, 0));
    pKept->m_strFileName = art;
    pKept->ReloadSource();
    ASSERT_NE(pKept->GetSource(), nullptr);
    // Kept for a pointer comparison: the refused picture must leave this very source in place, not
    // load the old file again.
    const CImage* pKeptSource = pKept->GetSource();
    for (const DamagedPicture& c : cases) {
        SCOPED_TRACE(c.name);
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* pick = dynamic_cast<CImageDlg*>(&d);
            if (!pick)
                return IDCANCEL;
            pick->m_strPicture = CString(c.path);
            return IDOK;
        });
        for (const bool bSelected : {false, true}) {
            SCOPED_TRACE(bSelected ? "over the selected picture" : "a new picture");
            // A null object with FALSE empties the selection, so the first pass tries to add a
            // picture and the second to replace the one that is there.
            view->Select(bSelected ? pKept : nullptr, FALSE);
            AfxMessageBoxHook box(IDOK);
            Send(ID_INSERT_CLIP_ART);
            ASSERT_EQ(box.Calls().size(), 1u);
            EXPECT_EQ(box.Calls()[0].text, Text(c.message));
            // The one object is pKept, so nothing was added in either pass.
            ASSERT_EQ(Objects().size(), 1u) << "a picture was placed";
            EXPECT_EQ(pKept->GetSource(), pKeptSource);
            EXPECT_EQ(pKept->m_strFileName, art);
            EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 0);
            EXPECT_FALSE(doc.GetCommandProcessor()->CanRedo());
        }
    }
}

// ---- scanned pages -----------------------------------------------------------------------------

TEST_F(PictureInsertTest, ScannedPageLandsSelectedAndAnUnreadableOneLeavesAnEmptyPicture)
{
    const CString scan = MakePicture(QStringLiteral("scan.png"), 100, 50);
    view->InsertScannedImage(scan);
    ASSERT_EQ(Objects().size(), 1u);
    CDrawImage* p = PictureAt(0);
    EXPECT_EQ(p->m_nSourceKind, 3);
    EXPECT_EQ(p->m_strFileName, scan);
    ASSERT_NE(p->GetSource(), nullptr);
    EXPECT_NEAR(double(p->m_position.Width()) / p->m_position.Height(), 2.0, 0.05);
    EXPECT_EQ(view->m_selection.GetHead(), p);
    EXPECT_EQ(CurrentUndoName(), Text(33195));

    // Unlike a chosen picture file, a scan that can't be read is not taken out again: an empty,
    // selected picture stays on the page and counts as an undo step.
    view->InsertScannedImage(CString(m_tmp.filePath(QStringLiteral("gone.png"))));
    ASSERT_EQ(Objects().size(), 2u);
    CDrawImage* pEmpty = PictureAt(1);
    EXPECT_EQ(pEmpty->GetSource(), nullptr);
    EXPECT_TRUE(pEmpty->m_strFileName.IsEmpty());
    EXPECT_EQ(view->m_selection.GetHead(), pEmpty);
    EXPECT_EQ(doc.GetCommandProcessor()->GetCount(), 2);
}

// ---- photo books -------------------------------------------------------------------------------

TEST_F(PictureInsertTest, PhotosFillTheSlotsBottomUpThenAPageWithoutSlotsGetsOneFullPagePhoto)
{
    doc.m_nDocKind = 19;
    EXPECT_TRUE(Enabled(ID_LOAD_PHOTOS));
    // The second page has no slots and nothing else on it, so the photo left over has a page to go
    // to without one being appended.
    CDtpPage* page1 = AddBlankPage(doc, 827, 1169);
    std::vector<CDrawImage*> photoSlots;
    for (int i = 0; i < 3; ++i) {
        // The slots lie at y 50, 350 and 650 and are added in that order. Filling follows the
        // stacking order and not the place on the page: the lowest in the stack, here the topmost
        // on the page, gets the first photo.
        auto* pSlot = Add(new CDrawImage(CRect(50, 50 + 300 * i, 400, 300 + 300 * i), TRUE, 0));
        pSlot->m_nSourceKind = 3;
        photoSlots.push_back(pSlot);
    }
    // Something else on the page is not a slot.
    Add(new CDrawRect(CRect(500, 500, 600, 600)));
    std::vector<CString> photos;
    for (int i = 0; i < 4; ++i)
        photos.push_back(MakePicture(QStringLiteral("photo%1.png").arg(i), 30 + 10 * i, 40));
    std::vector<UINT> titles;
    ChooseFiles(photos, nullptr, &titles);
    Send(ID_LOAD_PHOTOS);

    ASSERT_EQ(titles.size(), 1u);
    // The chooser's title has the same number as the command.
    EXPECT_EQ(titles[0], 33264u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(photoSlots[i]->m_strFileName, photos[i]) << i;
        EXPECT_NE(photoSlots[i]->GetSource(), nullptr) << i;
        EXPECT_EQ(photoSlots[i]->m_bAsk, 1);
        EXPECT_EQ(photoSlots[i]->m_nSourceKind, 3);
    }
    ASSERT_EQ(Objects(page1).size(), 1u);
    CDrawImage* pFull = PictureAt(0, page1);
    ASSERT_NE(pFull, nullptr);
    EXPECT_EQ(pFull->m_strFileName, photos[3]);
    EXPECT_EQ(pFull->m_nSourceKind, 3);
    // Fitted inside the whole page.
    EXPECT_GE(pFull->m_position.left, 0);
    EXPECT_GE(pFull->m_position.top, 0);
    EXPECT_LE(pFull->m_position.right, 827);
    EXPECT_LE(pFull->m_position.bottom, 1169);
    // One side must touch the page. The last photo is 60 x 40, so at the full width of 827 it is
    // about 551 high; filling the height of 1169 would make it wider than the page.
    EXPECT_TRUE(pFull->m_position.Width() == 827 || pFull->m_position.Height() == 1169);
    EXPECT_EQ(doc.GetPageCount(), 2);
    // Loading walks through the pages but leaves the view on the page where it was, with nothing
    // selected.
    EXPECT_EQ(view->m_nCurPage, 0);
    EXPECT_TRUE(view->m_selection.IsEmpty());
}

TEST_F(PictureInsertTest, FewerPhotosThanSlotsEmptyTheRestAndMoreAppendPages)
{
    doc.m_nDocKind = 19;
    std::vector<CDrawImage*> photoSlots;
    const CString old = MakePicture(QStringLiteral("old.png"));
    for (int i = 0; i < 3; ++i) {
        auto* pSlot = Add(new CDrawImage(CRect(50, 50 + 300 * i, 400, 300 + 300 * i), TRUE, 0));
        pSlot->m_nSourceKind = 3;
        pSlot->m_strFileName = old;
        // The slots start with a loaded picture, so an empty slot afterwards was emptied by the
        // command and not merely left alone.
        ASSERT_TRUE(pSlot->ReloadSource());
        photoSlots.push_back(pSlot);
    }
    const std::vector<CString> two = {MakePicture(QStringLiteral("p1.png")), MakePicture(QStringLiteral("p2.png"))};
    ChooseFiles(two);
    Send(ID_LOAD_PHOTOS);
    EXPECT_EQ(photoSlots[0]->m_strFileName, two[0]);
    EXPECT_EQ(photoSlots[1]->m_strFileName, two[1]);
    EXPECT_NE(photoSlots[1]->GetSource(), nullptr);
    // Two photos for three slots: the last loses both its source and its file name, and no page is
    // added.
    EXPECT_EQ(photoSlots[2]->GetSource(), nullptr);
    EXPECT_TRUE(photoSlots[2]->m_strFileName.IsEmpty());
    EXPECT_EQ(doc.GetPageCount(), 1);

    // Five photos: three photoSlots, then two appended pages with one photo each.
    std::vector<CString> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(MakePicture(QStringLiteral("q%1.png").arg(i)));
    ChooseFiles(five);
    Send(ID_LOAD_PHOTOS);
    EXPECT_EQ(photoSlots[2]->m_strFileName, five[2]);
    // The one page takes photos 0 to 2 in its slots. Photos 3 and 4 get a page each, so page i
    // holds photo 2 + i.
    ASSERT_EQ(doc.GetPageCount(), 3);
    for (int i = 1; i < 3; ++i) {
        CDtpPage* p = doc.GetPage(i);
        ASSERT_EQ(Objects(p).size(), 1u) << i;
        EXPECT_EQ(PictureAt(0, p)->m_strFileName, five[2 + i]);
    }
}

TEST_F(PictureInsertTest, LoadPhotosOnlyInPhotoBooks)
{
    for (int nKind : {0, 7, 17, 26, 29}) {
        doc.m_nDocKind = nKind;
        EXPECT_FALSE(Enabled(ID_LOAD_PHOTOS)) << nKind;
    }
    doc.m_nDocKind = 19;
    EXPECT_TRUE(Enabled(ID_LOAD_PHOTOS));
    for (UINT nID : {ID_INSERT_CLIP_ART, ID_INSERT_PICTURE_FILES, ID_INSERT_BACKGROUND, ID_INSERT_BORDER})
        EXPECT_TRUE(Enabled(nID)) << nID;
    // The document has only page 0, so there is nowhere to insert and the four commands must be
    // disabled.
    view->m_nCurPage = 3;
    for (UINT nID : {ID_INSERT_CLIP_ART, ID_INSERT_PICTURE_FILES, ID_INSERT_BACKGROUND, ID_INSERT_BORDER})
        EXPECT_FALSE(Enabled(nID)) << nID;
    view->m_nCurPage = 0;
}

// ---- banner frames -----------------------------------------------------------------------------

TEST_F(PictureInsertTest, BannerFramesStartAtFrameZeroThenAppend)
{
    doc.m_nDocKind = CDtpDocument::kindGifBanner;
    // The GIF stands between two good files, which shows that a refused file leaves no empty frame
    // behind: f2.png follows f0.png directly.
    const std::vector<CString> first = {MakePicture(QStringLiteral("f0.png")), MakePicture(QStringLiteral("f1.gif")),
                                        MakePicture(QStringLiteral("f2.png"))};
    ChooseFiles(first);
    AfxMessageBoxHook box(IDOK);
    Send(ID_IMPORT_BANNER_FRAMES);
    EXPECT_TRUE(doc.m_bBannerFramesImported);
    // The GIF is refused after the others are in, once.
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].text, Text(59403));
    ASSERT_EQ(doc.GetPageCount(), 2);
    EXPECT_EQ(PictureAt(0, doc.GetPage(0))->m_strFileName, first[0]);
    EXPECT_EQ(PictureAt(0, doc.GetPage(1))->m_strFileName, first[2]);
    // The view moves to the last frame imported, not back to the first.
    EXPECT_EQ(view->m_nCurPage, 1);

    // The first import filled the blank page 0. Now that frames have been imported, the new one
    // goes on a page appended at the end instead of starting at frame 0 again.
    ChooseFiles({MakePicture(QStringLiteral("f3.png"))});
    Send(ID_IMPORT_BANNER_FRAMES);
    ASSERT_EQ(doc.GetPageCount(), 3);
    ASSERT_EQ(Objects(doc.GetPage(2)).size(), 1u);
    EXPECT_EQ(view->m_nCurPage, 2);
}

// ---- the backdrop picker run for real ------------------------------------------------------------

TEST_F(PictureInsertTest, TheBackdropChosenInThePickerIsPutOnThePageAndNoneTakesItAway)
{
    namespace win = velmet::test::win;
    const QString cfg = m_tmp.filePath(QStringLiteral("VELMETU.CFG"));
    // The configuration is copied into the test folder, so the profile opened on it works on the
    // copy and not on the source tree's file.
    ASSERT_TRUE(QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/VELMETU.CFG"), cfg));
    CDtpApp app;
    app.m_pCfgProfile = new CMProfile(CString(cfg), FALSE);
    const CString savedLibs = g_strLibsDir;
    g_strLibsDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/Libs/"));
    int row = 9;  // BACK09.WMF, one of the drawn backdrops
    int runs = 0;
    int selectedOnEntry = -1;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CBackdropDlg*>(&d);
        if (!dlg)
            return IDCANCEL;
        ++runs;
        // The work is queued before DoModal, which blocks until the dialog closes; the timer fires
        // once the modal loop runs. The variables captured by reference belong to the test and
        // outlive the dialog.
        QTimer::singleShot(0, [&, dlg] {
            CListImg& list = dlg->GetListCtrl();
            // Read before the click, so it holds the row that the dialog itself selected on
            // opening.
            selectedOnEntry = list.GetCurSel();
            // The row is scrolled into view before its rectangle is asked for, since the click has
            // to land on a visible item.
            list.SetTopIndex(row);
            CRect rect;
            list.GetItemRect(row, &rect);
            win::click(&list, QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
            // Lets the click take effect before OK is pressed; otherwise the dialog could close
            // with its old selection.
            win::settle();
            win::clickItem(dlg, IDOK);
        });
        // Here the dialog really runs: its own answer goes back to the view, where the other tests
        // make one up.
        return d.DoModal();
    });
    Send(ID_INSERT_BACKGROUND);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(Objects().size(), 1u);
    CDrawImage* pBackground = PictureAt(0);
    ASSERT_NE(pBackground, nullptr);
    EXPECT_EQ(pBackground->m_nSourceKind, 1);
    // Compared in upper case, so the spelling of the name in the configuration doesn't matter.
    EXPECT_EQ(QString(pBackground->m_strFileName).toUpper(), QStringLiteral("BACK09.WMF"));
    EXPECT_EQ(QString(pBackground->m_strCategory), QStringLiteral("CTGY_001"));
    EXPECT_NE(pBackground->GetSource(), nullptr);
    EXPECT_EQ(g_pBackdropDlg, nullptr);

    // Opened again, the picker shows the backdrop selected; "空白" takes the picture away and
    // leaves the empty backdrop.
    row = 0;
    Send(ID_INSERT_BACKGROUND);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(selectedOnEntry, 9);
    ASSERT_EQ(Objects().size(), 1u);
    // Choosing the blank row keeps the same background object and only clears its file name and
    // source, so a later command finds it again.
    EXPECT_EQ(PictureAt(0), pBackground);
    EXPECT_TRUE(pBackground->m_strFileName.IsEmpty());
    EXPECT_EQ(pBackground->GetSource(), nullptr);
    g_strLibsDir = savedLibs;
    app.DeleteProfiles();
}

} // namespace
