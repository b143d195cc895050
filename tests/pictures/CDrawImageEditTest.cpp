// The picture object's replacement and edit commands: the natural size of a new picture, a
// picture file put into a picture (and files that cannot be read), cartoon-character parts,
// reloading by the name list, the colour fade, and processed copies of picture files.
#include "settings/PrintState.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "framework/core/Seam.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/strings/StringTable.h"
#include "adapters/imaging/ImageKitError.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CShadingDlg.h"
#include "pictures/PictureScrambler.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "pictures/GetImageErrorText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using velmet::test::outputDir;

// The limits leave room for scaling and blending at the edges. White fails both tests because its
// green is 255, so a pixel left undrawn counts as neither colour.
bool Red(QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; }
bool Blue(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80; }

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when every byte was accepted. Older content is cut off first, and the file is closed
// by the destructor on return, so a caller can read it back at once.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Gives each test its own folder, document and two small pictures. The user folder and the name
// list row are globals shared by the whole program, so they are saved before a test and put back
// after it; otherwise one test's row would change what ReloadSource loads in the next.
class PictureEdit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        // Everything below writes into this folder, so the test stops here when it could not be
        // made.
        ASSERT_TRUE(m_tmp.isValid());
        m_savedUserDir = g_strUserDir;
        m_savedRow = g_nNameListRow;
        // The path ends in a slash and lies inside the temporary folder, so whatever goes to the
        // user folder during a test disappears with it.
        g_strUserDir = CString(m_tmp.path() + QStringLiteral("/user/"));
        QDir().mkpath(g_strUserDir);
        // In wide.png columns 0 to 39 are red and 40 to 79 blue; tall.png changes colour at column
        // 15. The two differ in width, height and shape, so a test can tell from the size alone
        // which file was loaded.
        m_wide = MakePicture(QStringLiteral("wide.png"), 80, 40);
        m_tall = MakePicture(QStringLiteral("tall.png"), 30, 60);
    }
    void TearDown() override
    {
        // The colour fade handlers capture locals of their test by reference, so none may stay
        // installed after that test has ended.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        g_strUserDir = m_savedUserDir;
        g_nNameListRow = m_savedRow;
    }
    // A PNG of w x h: left half red, right half blue.
    QString MakePicture(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 255));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        const QString file = m_tmp.path() + u'/' + name;
        // PNG keeps colours exactly, so tests can rely on pure red and blue after loading.
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    // Builds a picture as the commands expect to find it: tied to the document, with its centre
    // matching the rectangle. The document is set before ReloadSource, which consults the
    // document's name list. Without a file the picture has no source. The picture keeps a plain
    // pointer to m_doc, so it must not outlive the fixture.
    std::unique_ptr<CDrawImage> Picture(const CRect& r, const QString& file = QString())
    {
        auto picture = std::make_unique<CDrawImage>(r, FALSE, 0);
        picture->m_pDocument = &m_doc;
        picture->m_ptCenter = CPoint(r.CenterPoint());
        if (!file.isEmpty()) {
            picture->m_strFileName = CString(file);
            // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(picture->ReloadSource());
        }
        return picture;
    }
    // One history serves all pictures of a test, so its count includes steps made through an
    // earlier picture.
    CCommandProcessor* History() { return m_doc.GetCommandProcessor(); }
    // The picture drawn on white at its position, saved for a look.
    QImage Drawn(CDrawImage& picture, const QString& name)
    {
        QImage image(240, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block destroys the CDC before the image is saved and returned, so drawing
            // has ended by then.
            CDC dc(&image);
            picture.Draw(&dc, nullptr, 0);
        }
        // Saved outside the temporary folder, so the picture can still be looked at after the
        // test.
        const QString dir = outputDir(QStringLiteral("pictures"));
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + u'/' + name));
        return image;
    }

    // Declared first and so destroyed last: the folder and its files are still there while the
    // document is being destroyed.
    QTemporaryDir m_tmp;
    CString m_savedUserDir;
    int m_savedRow = 0;
    QString m_wide, m_tall;
    CDtpDocument m_doc;
};

} // namespace

TEST(PictureNaturalSize, RectangleTakesThePictureShape)
{
    struct Case {
        CRect r;
        int w, h;
        CSize minimum;
        CRect expected;
    } cases[] = {
        // A portrait picture in a 100 x 50 rectangle with a minimum of 200 x 200: 200 high,
        // MulDiv(200, 30, 60) wide.
        {CRect(0, 0, 100, 50), 30, 60, CSize(200, 200), CRect(0, 0, 100, 200)},
        {CRect(10, 20, 110, 70), 45, 60, CSize(200, 200), CRect(10, 20, 160, 220)},
        // A landscape picture: the width is raised to the minimum, the height follows.
        {CRect(10, 10, 110, 60), 80, 40, CSize(200, 200), CRect(10, 10, 210, 110)},
        // A side already past the minimum stays; the other follows it (rounded).
        {CRect(0, 0, 400, 300), 80, 40, CSize(150, 150), CRect(0, 0, 400, 200)},
        {CRect(0, 0, 100, 301), 2, 3, CSize(150, 150), CRect(0, 0, 201, 301)},
        // A square picture counts as a portrait.
        {CRect(5, 5, 55, 25), 10, 10, CSize(150, 150), CRect(5, 5, 155, 155)},
        // No picture size: the rectangle stays.
        {CRect(1, 2, 3, 4), 0, 10, CSize(150, 150), CRect(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        CRect r = c.r;
        // The rectangle is changed in place and its top left corner stays. The minimum applies to
        // the longer side alone: 45 x 60 at (10, 20) becomes 200 high and 200 * 45 / 60 = 150
        // wide, ending at (160, 220). For 2 x 3 the height of 301 stays and the width is 301 * 2 /
        // 3 = 200.67, rounded to 201.
        CDrawImage::ApplyNaturalSize(r, c.w, c.h, c.minimum);
        EXPECT_TRUE(r == c.expected) << c.w << "x" << c.h << " -> " << r.left << "," << r.top << "," << r.right
                                     << "," << r.bottom;
    }
}

TEST_F(PictureEdit, ReplaceFromFileTakesTheFileAndItsShape)
{
    auto picture = Picture(CRect(10, 20, 60, 70));
    // Values other than the defaults, so the zeros checked below prove that the replacement reset
    // them.
    picture->m_nFade = 30;
    picture->m_nBrightness = 20;
    picture->m_nAlign = 5;
    ASSERT_EQ(picture->ReplaceFromFile(nullptr, CString(m_wide)), 1);
    // The replacement sets this kind itself; the failure test below starts from 0 and expects 0 to
    // remain.
    EXPECT_EQ(picture->m_nSourceKind, 3);
    EXPECT_EQ(QString(picture->m_strFileName), m_wide);
    ASSERT_NE(picture->GetSource(), nullptr);
    // 80 x 40 in a 50 x 50 box with the default minimum of 150: 150 x 75.
    EXPECT_TRUE(picture->m_position == CRect(10, 20, 160, 95));
    // The centre follows the new rectangle: (10 + 160) / 2 = 85 and (20 + 95) / 2 = 57.5, cut to
    // 57. Before the call it was (35, 45).
    EXPECT_EQ(picture->m_ptCenter, CPoint(85, 57));
    // An inserted file starts without colour effects.
    EXPECT_EQ(picture->m_nFade, 0);
    EXPECT_EQ(picture->m_nBrightness, 0);
    // The fade is held twice, by the object and by its source, and the two must agree.
    EXPECT_EQ(picture->GetSource()->m_nFade, 0);
    EXPECT_EQ(picture->m_nAlign, 0);
    EXPECT_EQ(picture->m_bPrepareAgain, 1);
    EXPECT_TRUE(m_doc.IsModified());

    const QImage image = Drawn(*picture, QStringLiteral("picture-replaced-from-file.png"));
    // The picture now covers x 10 to 160, so its colours meet at 85. The points 40 and 130 lie
    // well inside the two halves, away from any blending at the join.
    EXPECT_TRUE(Red(image.pixel(40, 57)));
    EXPECT_TRUE(Blue(image.pixel(130, 57)));

    auto tall = Picture(CRect(0, 0, 100, 50));
    ASSERT_EQ(tall->ReplaceFromFile(nullptr, CString(m_tall)), 1);
    // Portrait: the height of 50 is raised to 150 and the width becomes 150 * 30 / 60 = 75, less
    // than the 100 it had.
    EXPECT_TRUE(tall->m_position == CRect(0, 0, 75, 150));
}

TEST_F(PictureEdit, AFileThatCannotBeReadChangesNothing)
{
    const QString damaged = m_tmp.path() + QStringLiteral("/damaged.png");
    // The length is given explicitly; the text has 37 characters.
    ASSERT_TRUE(WriteAll(damaged, QByteArray("this is no picture at all, only words", 37)));
    const QString cut = m_tmp.path() + QStringLiteral("/cut.png");
    // Sixty bytes keep the PNG signature and header but not the whole picture, so this file is
    // recognised as a PNG and fails later than the damaged one.
    ASSERT_TRUE(WriteAll(cut, ReadAll(m_wide).left(60)));
    const QString missing = m_tmp.path() + QStringLiteral("/missing.png");

    for (const QString& path : {damaged, cut, missing}) {
        auto picture = Picture(CRect(10, 20, 110, 70), m_tall);
        // Not the 3 that a successful replacement sets, so a kind written too early would show.
        picture->m_nSourceKind = 0;
        const CImage* pBefore = picture->GetSource();
        // Must exist before the call, which reports its failure in a message box. It answers OK
        // and records the call; being local to the loop, it starts counting afresh for each file.
        AfxMessageBoxHook hook(IDOK);
        EXPECT_EQ(picture->ReplaceFromFile(nullptr, CString(path)), 0) << path.toStdString();
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(hook.Calls().size(), 1u) << path.toStdString();
        EXPECT_FALSE(hook.Calls()[0].text.IsEmpty());
        // Compares the pointer and not just the content: the old source object itself has to
        // survive, so the new file must be read successfully before the old source is given up.
        EXPECT_EQ(picture->GetSource(), pBefore);
        EXPECT_EQ(QString(picture->m_strFileName), m_tall);
        EXPECT_EQ(picture->m_nSourceKind, 0);
        EXPECT_TRUE(picture->m_position == CRect(10, 20, 110, 70));
    }
    // A missing file says the kit's "not found".
    auto picture = Picture(CRect(0, 0, 10, 10));
    AfxMessageBoxHook hook(IDOK);
    picture->ReplaceFromFile(nullptr, CString(missing));
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(QString(hook.Calls()[0].text), QString(GetImageErrorText(ImageKitError::kFileNotFound)));
}

TEST(PictureCharacterPart, GenderLetterSwaps)
{
    struct Case {
        const char16_t* category;
        const char16_t* expected;
    } cases[] = {
        {u"M_HAIR", u"F_HAIR"},       // begins with M: every M becomes F
        {u"MOUTH_M", u"FOUTH_F"},
        {u"F_HAIR", u"M_HAIR"},       // any other letter: every F becomes M
        {u"FACE_FM", u"MACE_MM"},
        {u"hair_f", u"HAIR_M"},       // upper-cased first
        {u"m_face", u"F_FACE"},
        {u"EYES", u"EYES"},
        {u"", u""},
    };
    // The first letter picks one direction for the whole name, and letters already of the target
    // kind stay. FACE_FM therefore becomes MACE_MM; swapping both ways would give MACE_MF.
    for (const Case& c : cases)
        EXPECT_EQ(QString(CDrawImage::OtherGenderCategory(CString(c.category))), QString::fromUtf16(c.expected));
}

TEST_F(PictureEdit, CharacterPartReplacesThePartAsOneUndoStep)
{
    auto picture = Picture(CRect(20, 20, 100, 60), m_wide);
    picture->m_nSourceKind = 21;
    picture->m_strCategory = CString(u"M_HAIR");
    picture->m_bMirrored = 1;
    picture->m_bFlipped = 1;
    // A mirrored picture carries a half turn in its angle, so 190 here stands for 10 plus the
    // mirror's 180.
    picture->m_nAngle = 190;
    ASSERT_EQ(picture->ReplaceWithCharacterPart(CString(m_tall)), 1);
    // No CFG entry for the part in its category: the other gender's category.
    EXPECT_EQ(QString(picture->m_strCategory), QStringLiteral("F_HAIR"));
    EXPECT_EQ(QString(picture->m_strFileName), m_tall);
    EXPECT_EQ(picture->m_bMirrored, 0);
    EXPECT_EQ(picture->m_bFlipped, 0);
    // Dropping the mirror also takes back its half turn: 190 + 180 = 370, which is 10 after a full
    // circle.
    EXPECT_EQ(picture->m_nAngle, 10);
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_EQ(picture->GetSource()->GetWidth(), 30);
    // The target width comes from the rectangle, 100 - 20 = 80, while the width above is the
    // file's own 30.
    EXPECT_EQ(picture->GetSource()->m_nTargetWidth, 80);
    // File, category, flips and angle all changed, yet they form a single command, so one Undo has
    // to bring all of them back.
    EXPECT_EQ(History()->GetCount(), 1);
    EXPECT_EQ(QString(History()->GetCurrent()->GetName()), QStringLiteral("圖庫選取"));
    EXPECT_TRUE(m_doc.IsModified());

    ASSERT_TRUE(History()->Undo());
    EXPECT_EQ(QString(picture->m_strFileName), m_wide);
    EXPECT_EQ(QString(picture->m_strCategory), QStringLiteral("M_HAIR"));
    EXPECT_EQ(picture->m_bMirrored, 1);
    EXPECT_EQ(picture->m_nAngle, 190);
    // The source is fetched anew after each history step, since Undo and Redo may put another
    // object in its place. Its width of 80 shows that the old picture itself came back and not
    // just its file name.
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_EQ(picture->GetSource()->GetWidth(), 80);
    ASSERT_TRUE(History()->Redo());
    EXPECT_EQ(QString(picture->m_strFileName), m_tall);
    EXPECT_EQ(picture->GetSource()->GetWidth(), 30);
}

TEST_F(PictureEdit, TheEmptyPartAndAnUnreadablePart)
{
    auto picture = Picture(CRect(20, 20, 100, 60), m_wide);
    picture->m_strCategory = CString(u"F_EYES");
    // The test creates no such file, and still the call succeeds: this name stands for "no part".
    // It clears the source and is recorded like any other choice, unlike the missing file below.
    ASSERT_EQ(picture->ReplaceWithCharacterPart(CString(u"/parts/nonesel.PNG")), 1);
    EXPECT_EQ(picture->GetSource(), nullptr);
    EXPECT_EQ(History()->GetCount(), 1);

    // Shares the document with the first picture, so the one step already in the history is the
    // starting point for the last check.
    auto other = Picture(CRect(20, 20, 100, 60), m_wide);
    AfxMessageBoxHook hook(IDOK);
    EXPECT_EQ(other->ReplaceWithCharacterPart(CString(m_tmp.path() + QStringLiteral("/gone.png"))), 0);
    EXPECT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(QString(other->m_strFileName), m_wide);
    EXPECT_NE(other->GetSource(), nullptr);
    EXPECT_EQ(History()->GetCount(), 1);   // nothing recorded
}

TEST_F(PictureEdit, ReloadingFollowsTheNameListRow)
{
    const QString rowPicture = MakePicture(QStringLiteral("row.png"), 20, 50);
    m_doc.m_nameList.AddRow(CString(u"甲"), {}, CString(rowPicture));
    m_doc.m_nameList.AddRow(CString(u"乙"), {}, CString(m_tmp.path() + QStringLiteral("/nowhere.png")));
    // Two levels of index: g_nNameListRow selects an entry here, and the entry is the row in the
    // name list. Position 2 leads to row 7, which the list of two rows does not have.
    m_doc.m_pChosenRows = new int[3]{0, 1, 7};
    m_doc.m_nChosenRowCount = 3;

    auto picture = Picture(CRect(0, 0, 100, 100), m_wide);
    // Makes the picture take its file from the name list in place of its own.
    picture->m_bSubstitute = 1;
    struct Step {
        int row;
        BOOL result;
        int width;   // of the source shown, 0 for none
    } steps[] = {
        {0, TRUE, 20},    // the row's picture
        {1, FALSE, 0},    // the row's picture is missing: nothing shown
        {3, FALSE, 0},    // past the list: nothing shown
        {0, TRUE, 20},
    };
    // All steps use the same picture, so their order matters: the last one shows that a picture
    // emptied by a bad row fills again at a good one.
    for (const Step& s : steps) {
        g_nNameListRow = s.row;
        EXPECT_EQ(picture->ReloadSource(), s.result) << s.row;
        EXPECT_EQ(picture->GetSource() ? picture->GetSource()->GetWidth() : 0, s.width) << s.row;
    }
    EXPECT_EQ(picture->m_bNameListShown, 1);
    // A chosen row outside the picture column, or a row before the first, shows nothing.
    for (int row : {2, -1}) {
        // Loads a good row first, so there is a source that the bad row has to remove; otherwise
        // an empty source would prove nothing.
        g_nNameListRow = 0;
        ASSERT_TRUE(picture->ReloadSource());
        g_nNameListRow = row;
        EXPECT_FALSE(picture->ReloadSource()) << row;
        EXPECT_EQ(picture->GetSource(), nullptr) << row;
    }

    // Without a list the picture shows its own file again.
    m_doc.m_nChosenRowCount = 0;
    g_nNameListRow = 0;
    // FALSE does not mean an empty picture here: a substituted picture without chosen rows reports
    // FALSE and still loads its own file, 80 wide.
    EXPECT_FALSE(picture->ReloadSource());
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_EQ(picture->GetSource()->GetWidth(), 80);
    EXPECT_EQ(picture->m_bNameListShown, 0);
    EXPECT_EQ(picture->m_bPrepareAgain, 1);
}

TEST_F(PictureEdit, DiaryHeaderPictureReloadsItsFile)
{
    auto picture = Picture(CRect(0, 0, 50, 50));
    // Set before the file name and the first load, so that ReloadSource already treats this as a
    // header picture.
    picture->m_nHeaderRole = 1;
    picture->m_strFileName = CString(m_tall);
    picture->m_nFade = 40;
    EXPECT_TRUE(picture->ReloadSource());
    ASSERT_NE(picture->GetSource(), nullptr);
    // A newly read source takes over the object's fade; without that, reloading would lose the
    // effect.
    EXPECT_EQ(picture->GetSource()->m_nFade, 40);
    picture->m_strFileName = CString(m_tmp.path() + QStringLiteral("/none.png"));
    EXPECT_FALSE(picture->ReloadSource());
    // A header picture gives up its source when the file is gone, so an old header picture is not
    // shown under a new file name.
    EXPECT_EQ(picture->GetSource(), nullptr);
    // A picture neither a header picture nor substituted stays as it is when its file is gone.
    auto plain = Picture(CRect(0, 0, 50, 50), m_tall);
    plain->m_strFileName = CString(m_tmp.path() + QStringLiteral("/none.png"));
    EXPECT_FALSE(plain->ReloadSource());
    EXPECT_NE(plain->GetSource(), nullptr);
}

// A plain picture whose source holds its file as read keeps that source when reloaded (a merged
// print reloads every card's pictures); a mirrored source, one given a picture of its own, or a
// file changed since is read again.
TEST_F(PictureEdit, ReloadingAnUnchangedFileKeepsItsSource)
{
    auto picture = Picture(CRect(0, 0, 80, 40), m_wide);
    // Kept to tell by address whether a reload made a new source. After a reload that did, it may
    // point to an object already gone, so it is compared but not read until it is set again.
    CImage* pKept = picture->GetSource();
    ASSERT_NE(pKept, nullptr);
    EXPECT_TRUE(picture->ReloadSource());
    EXPECT_EQ(picture->GetSource(), pKept) << "the same file read again";

    picture->GetSource()->Mirror();
    EXPECT_TRUE(picture->ReloadSource());
    EXPECT_NE(picture->GetSource(), pKept) << "a mirrored source is read again (unmirrored)";
    EXPECT_EQ(picture->GetSource()->m_bFlip, 0);

    pKept = picture->GetSource();
    KitBitmap own;
    own.image = QImage(10, 10, QImage::Format_RGB32);
    own.image.fill(Qt::green);
    // The file name and the file stay the same; just the pixels in memory differ. An unchanged
    // file is therefore not enough reason to keep a source.
    pKept->SetBitmap(own);
    EXPECT_TRUE(picture->ReloadSource());
    EXPECT_NE(picture->GetSource(), pKept) << "a picture put in is replaced by the file's";

    pKept = picture->GetSource();
    // The same name now holds the tall picture's bytes, so comparing names would miss the change.
    // The height of 60 instead of 40 proves that the new content was read.
    ASSERT_TRUE(WriteAll(m_wide, ReadAll(m_tall)));
    EXPECT_TRUE(picture->ReloadSource());
    EXPECT_NE(picture->GetSource(), pKept) << "the file changed";
    EXPECT_EQ(picture->GetSource()->GetHeight(), 60);
}

TEST_F(PictureEdit, ColourFadeTakesTheDialogsPictureAsOneUndoStep)
{
    auto picture = Picture(CRect(20, 20, 180, 100), m_wide);
    picture->GetSource()->Mirror();   // a flipped source: the dialog sees it unflipped
    int seenFlip = -1;
    // Takes the place of running the dialog and must be installed before OnColorFade. It receives
    // the dialog the command has built, and its return value counts as the dialog's result.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CShadingDlg*>(&d);
        EXPECT_NE(pDlg, nullptr);
        // Cancels when something is absent, so a broken dialog fails the checks below without a
        // null pointer being followed.
        if (!pDlg || !pDlg->GetPicture() || !pDlg->GetPicture()->GetSource())
            return IDCANCEL;
        seenFlip = pDlg->GetPicture()->GetSource()->m_bFlip;
        // Stands for the user's choice: the command is expected to read the fade from the dialog's
        // picture after OK.
        pDlg->GetPicture()->GetSource()->m_nFade = 60;
        return IDOK;
    });
    picture->OnColorFade();
    EXPECT_EQ(seenFlip, 0);
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_EQ(picture->GetSource()->m_nFade, 60);
    // The chosen fade has to reach both the source and the object; otherwise a later reload, which
    // copies the object's value, would undo it.
    EXPECT_EQ(picture->m_nFade, 60);
    // The flip was taken off for the dialog and has to be put back on the resulting source.
    EXPECT_EQ(picture->GetSource()->m_bFlip, 1);
    // The rectangle is 180 - 20 = 160 wide, and the source has to be fitted to it again.
    EXPECT_EQ(picture->GetSource()->m_nTargetWidth, 160);
    EXPECT_EQ(History()->GetCount(), 1);
    EXPECT_EQ(QString(History()->GetCurrent()->GetName()), QStringLiteral("圖像效果"));
    const QImage faded = Drawn(*picture, QStringLiteral("picture-colour-fade.png"));
    // Faded red is lighter than red, and the flip is kept (left half still red-ish, lighter).
    EXPECT_GT(qGreen(faded.pixel(60, 60)), 80);
    // The point (60, 60) lies left of the middle at x = 100. More red than blue there means the
    // flip, which comes without a half turn here, did not exchange left and right.
    EXPECT_GT(qRed(faded.pixel(60, 60)), qBlue(faded.pixel(60, 60)));

    ASSERT_TRUE(History()->Undo());
    EXPECT_EQ(picture->GetSource()->m_nFade, 0);
    EXPECT_EQ(picture->m_nFade, 0);
    ASSERT_TRUE(History()->Redo());
    EXPECT_EQ(picture->m_nFade, 60);
}

TEST_F(PictureEdit, ColourFadeCancelledChangesNothing)
{
    auto picture = Picture(CRect(20, 20, 180, 100), m_wide);
    picture->GetSource()->Mirror();
    const CImage* pSource = picture->GetSource();
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CShadingDlg*>(&d);
        // The fade is changed before cancelling, to prove that the dialog works on a picture of
        // its own and that nothing leaks back.
        if (pDlg && pDlg->GetPicture() && pDlg->GetPicture()->GetSource())
            pDlg->GetPicture()->GetSource()->m_nFade = 60;
        return IDCANCEL;
    });
    picture->OnColorFade();
    // Not even an equal copy will do: the same source object stays, with its fade at 0 and its
    // flip in place.
    EXPECT_EQ(picture->GetSource(), pSource);
    EXPECT_EQ(pSource->m_nFade, 0);
    EXPECT_EQ(pSource->m_bFlip, 1);
    EXPECT_EQ(History()->GetCount(), 0);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(PictureEdit, ProcessedCopies)
{
    const QString target = m_tmp.path() + QStringLiteral("/out.png");
    const CString none;
    auto picture = Picture(CRect(0, 0, 80, 40));

    // Every setting neutral: the file itself is copied, over an older target.
    ASSERT_TRUE(WriteAll(target, "old"));
    // The four numbers after the mask name are the crop as left, top, width and height, so 0, 0,
    // 1, 1 means the whole picture. Equal bytes show a plain file copy; a picture decoded and
    // saved again could differ.
    EXPECT_EQ(picture->ExportProcessedPicture(CString(m_wide), CString(target), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              none, 0.f, 0.f, 1.f, 1.f, CString(u"CTGY_001")),
              1);
    EXPECT_EQ(ReadAll(target), ReadAll(m_wide));

    // Mirrored: written anew, left and right exchanged, a half turn on the object's angle.
    QFile::remove(target);
    // The tenth setting is the mirror. It alone is enough to leave the copying path and have the
    // picture decoded and written.
    EXPECT_EQ(picture->ExportProcessedPicture(CString(m_wide), CString(target), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                              none, 0.f, 0.f, 1.f, 1.f, CString(u"CTGY_001")),
              1);
    // The export also works on the object it is called on: it changes the angle and leaves a
    // source behind, although this picture was made without one.
    EXPECT_EQ(picture->m_nAngle, 180);
    ASSERT_NE(picture->GetSource(), nullptr);
    QImage mirrored(target);
    ASSERT_FALSE(mirrored.isNull());
    EXPECT_EQ(mirrored.size(), QSize(80, 40));
    // Column 5 was red and column 75 blue in wide.png; after the exchange they are the other way
    // round.
    EXPECT_TRUE(Blue(mirrored.pixel(5, 20)));
    EXPECT_TRUE(Red(mirrored.pixel(75, 20)));

    // An unreadable file with settings: nothing written.
    const QString junk = m_tmp.path() + QStringLiteral("/junk.png");
    ASSERT_TRUE(WriteAll(junk, "no picture"));
    const QString target2 = m_tmp.path() + QStringLiteral("/out2.png");
    // The setting of 40 matters: with all settings neutral the file would be copied without being
    // decoded. A separate target is used because out.png exists from the step above.
    EXPECT_EQ(picture->ExportProcessedPicture(CString(junk), CString(target2), 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              none, 0.f, 0.f, 1.f, 1.f, CString(u"CTGY_001")),
              0);
    EXPECT_FALSE(QFile::exists(target2));
}

TEST_F(PictureEdit, BusinessCardPicturesAreRestoredAndCopiedWhateverTheSettings)
{
    const QByteArray plain = ReadAll(m_wide);
    const QString card = m_tmp.path() + QStringLiteral("/card.png");
    // The card file starts out scrambled, while the plain bytes stay in memory as the expected
    // result for both the file and its copy.
    ASSERT_TRUE(WriteAll(card, PictureScrambler::Scramble(plain, 0x5A)));
    const QString target = m_tmp.path() + QStringLiteral("/card-out.png");
    auto picture = Picture(CRect(0, 0, 80, 40));
    // Effects, flips, mask and crop are all set to something, so an unchanged copy proves that the
    // NAMECARD category passes over every one of them.
    EXPECT_EQ(picture->ExportProcessedPicture(CString(card), CString(target), 1, 2, RGB(1, 2, 3), 50, 10, 10, 10,
                                              10, 1, 1, 1, 1, 3, CString(u"心形.msk"), 0.1f, 0.1f, 0.5f, 0.5f,
                                              CString(u"NAMECARD")),
              1);
    EXPECT_EQ(ReadAll(card), plain);     // restored in place
    EXPECT_EQ(ReadAll(target), plain);   // copied unchanged
    // A card picture already restored is copied as it is.
    QFile::remove(target);
    // The restoring must notice a file that is already plain; applying it twice would spoil the
    // picture.
    EXPECT_EQ(picture->ExportProcessedPicture(CString(card), CString(target), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              CString(), 0.f, 0.f, 1.f, 1.f, CString(u"NAMECARD")),
              1);
    EXPECT_EQ(ReadAll(target), plain);
}

TEST_F(PictureEdit, FlipsAfterANewPicture)
{
    struct Case {
        int bMirrored, bFlipped, nAngle;
        bool bSameFile;
        int expMirrored, expFlipped, expAngle, expSourceFlip;
    } cases[] = {
        // Another file drops both flips and the mirror's half turn.
        {1, 1, 190, false, 0, 0, 10, 0},
        {1, 0, 90, false, 0, 0, 270, 0},
        {0, 1, 30, false, 0, 0, 30, 0},
        // The same file (whatever the case of its name) flips the new source once per flag.
        {1, 0, 180, true, 1, 0, 180, 1},
        {0, 1, 0, true, 0, 1, 0, 1},
        {1, 1, 180, true, 1, 1, 180, 0},
        {0, 0, 45, true, 0, 0, 45, 0},
    };
    for (const Case& c : cases) {
        auto picture = Picture(CRect(0, 0, 80, 40), m_wide);
        picture->m_bMirrored = c.bMirrored;
        picture->m_bFlipped = c.bFlipped;
        picture->m_nAngle = c.nAngle;
        // The name of the file shown before the new one. Upper-casing the whole path gives a
        // different string for the same file, so the comparison has to ignore case.
        const CString previous(c.bSameFile ? m_wide.toUpper() : m_tall);
        // A mirror is one flip of the source plus a half turn, so dropping it moves the angle by
        // 180 within a full circle: 90 becomes 270 and 190 becomes 10. Dropping the other flip
        // leaves 30 as it is. With the same file and both flags set, the source is flipped twice
        // and ends up unflipped.
        picture->ApplyFlipsAfterNewPicture(previous);
        EXPECT_EQ(picture->m_bMirrored, c.expMirrored) << c.nAngle;
        EXPECT_EQ(picture->m_bFlipped, c.expFlipped) << c.nAngle;
        EXPECT_EQ(picture->m_nAngle, c.expAngle) << c.nAngle;
        EXPECT_EQ(picture->GetSource()->m_bFlip, c.expSourceFlip) << c.nAngle;
    }
}

TEST_F(PictureEdit, FillingTheFrameCropsTheMiddle)
{
    struct Case {
        CRect frame;
        float left, top, width, height;
    } cases[] = {
        {CRect(0, 0, 100, 100), 0.25f, 0.f, 0.5f, 1.f},    // a square out of 80 x 40
        {CRect(0, 0, 200, 50), 0.f, 0.25f, 1.f, 0.5f},     // 4 : 1
        {CRect(10, 10, 170, 90), 0.f, 0.f, 1.f, 1.f},      // the picture's own 2 : 1
        {CRect(0, 0, 0, 50), 0.f, 0.f, 1.f, 1.f},          // no frame: the crop stays
    };
    for (const Case& c : cases) {
        auto picture = Picture(c.frame, m_wide);
        // Keeps the largest middle part with the frame's shape. A square frame takes 40 of the 80
        // columns, a width of 0.5, and leaves (1 - 0.5) / 2 = 0.25 on each side. At 4 : 1 the full
        // 80 columns need 20 of the 40 rows, so the height is 0.5 and the top 0.25. A frame
        // without width has no shape to follow and must not be divided by.
        picture->FillFrameCrop();
        float l = 0, t = 0, w = 0, h = 0;
        picture->GetCropRatio(&l, &t, &w, &h);
        EXPECT_FLOAT_EQ(l, c.left) << c.frame.Width();
        EXPECT_FLOAT_EQ(t, c.top) << c.frame.Width();
        EXPECT_FLOAT_EQ(w, c.width) << c.frame.Width();
        EXPECT_FLOAT_EQ(h, c.height) << c.frame.Width();
        // The source holds its own copy of the crop, which must follow the object's.
        EXPECT_FLOAT_EQ(picture->GetSource()->m_fCropWidth, c.width);
    }
}

TEST_F(PictureEdit, FinishingANewPictureShowsItWholeWithoutEffects)
{
    auto picture = Picture(CRect(0, 0, 80, 40), m_wide);
    picture->m_nFade = 20;
    // Set on both holders of the fade, so that resetting just one of them would be noticed.
    picture->GetSource()->m_nFade = 20;
    picture->m_nAlign = 5;
    picture->SetCropRatio(0.25f, 0.25f, 0.5f, 0.5f);
    // Cleared here, so the 1 at the end can come from FinishNewPicture alone.
    picture->m_bPrepareAgain = 0;
    picture->FinishNewPicture();
    EXPECT_EQ(picture->m_nFade, 0);
    EXPECT_EQ(picture->GetSource()->m_nFade, 0);
    EXPECT_EQ(picture->m_nAlign, 0);
    EXPECT_FLOAT_EQ(picture->m_fCropLeft, 0.f);
    EXPECT_FLOAT_EQ(picture->m_fCropWidth, 1.f);
    // The crop is checked on the source as well as on the object, since a reset on one side alone
    // would leave the two out of step.
    EXPECT_FLOAT_EQ(picture->GetSource()->m_fCropHeight, 1.f);
    EXPECT_EQ(picture->m_bPrepareAgain, 1);
}
