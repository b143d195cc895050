// The document outside its stream: kinds, construction, the e-diary password, CD-label circles,
// the default card sheet, folder deletion, new documents, the Save and Save As paths, the
// commands, the index record and the password dialog.
#include "CDtpDocumentTestSupport.h"

#include "document/CDlgPassword.h"
#include "support/GmTool.h"
#include "support/OrdinaryUser.h"
#include "support/WinTestKit.h"
#include "document/CDrawRect.h"
#include "document/DiaryNode.h"
#include "document/SerializeDocString.h"
#include "framework/core/Seam.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/CCmdTarget.h"
#include "settings/ProgramFolders.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/WinMessages.h"
#include "resources/DocumentDialogs.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/CPageControlDlg.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <map>
#include <set>

#include <unistd.h>

using namespace doctest;

using CDtpDocument_ = DocumentTest;
// The fixture tests below name their fixture through this macro, which resolves by way of the
// alias to the shared DocumentTest fixture.
#define CDtpDocumentFixture CDtpDocument_

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a file begins with the compound-file signature.
bool IsCompoundFile(const QString& path)
{
    // An unreadable file or one shorter than eight bytes counts as not compound, because an empty
    // or short array cannot start with the whole signature.
    return ReadFile(path).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

} // namespace

// The tables are the expected answers, and a kind absent from a table is expected to give the
// opposite answer or an empty extension. A new document kind has to be entered here as well as in
// the class.
TEST(CDtpDocumentKinds, TestsAndExtensions)
{
    const std::set<int> sheet{7, 10, 11, 12, 16, 17, 18, 20};
    const std::set<int> small{10, 11, 12, 16, 26};
    // This set is inverted against the other two: it lists the kinds where SupportsGifImages is
    // false, so a kind outside the tables, such as 31, is expected to answer true.
    const std::set<int> noGif{7, 10, 16, 20, 26};
    // Several kinds share one extension, so the extension alone does not tell the kind: KVKX
    // stands for 7, 16, 17, 18, 20, 26 and 29. Kinds 0, 14 and 30 are left out and must give an
    // empty text.
    const std::map<int, const char16_t*> ext{
        {1, u"KVSX"},  {25, u"KVSX"}, {28, u"KVSX"}, {2, u"KVGX"},  {22, u"KVGX"}, {3, u"KVLX"},
        {4, u"KVEX"},  {23, u"KVEX"}, {5, u"KVCX"},  {6, u"KVBX"},  {21, u"KVBX"}, {8, u"KVTX"},
        {9, u"KVAX"},  {10, u"KVDX"}, {11, u"KVIX"}, {12, u"KVOX"}, {13, u"KVXX"}, {15, u"KVNX"},
        {19, u"KVHX"}, {24, u"KVRX"}, {27, u"KVMX"}, {7, u"KVKX"},  {16, u"KVKX"}, {17, u"KVKX"},
        {18, u"KVKX"}, {20, u"KVKX"}, {26, u"KVKX"}, {29, u"KVKX"}};
    CDtpDocument doc;
    // The range goes below zero and past 29, the highest kind in the tables, so the answers for
    // unknown kinds are checked too.
    for (int kind = -1; kind <= 31; ++kind) {
        doc.m_nDocKind = kind;
        EXPECT_EQ(bool(doc.IsSheetKind()), sheet.count(kind) == 1) << kind;
        EXPECT_EQ(bool(doc.IsSmallPageKind()), small.count(kind) == 1) << kind;
        EXPECT_EQ(bool(doc.SupportsGifImages()), noGif.count(kind) == 0) << kind;
        const auto it = ext.find(kind);
        EXPECT_EQ(CDtpDocument::ExtensionForKind(kind),
                  it == ext.end() ? CString() : CString(QString::fromUtf16(it->second)))
            << kind;
    }
}

TEST(CDtpDocumentConstruction, MembersStartAsDocumented)
{
    CDtpDocument doc;
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(doc.HasCompoundFile());
    EXPECT_EQ(doc.m_wFileVersion, 0x901);
    EXPECT_EQ(doc.m_nPageWidth, 827);
    EXPECT_EQ(doc.m_nPageHeight, 1169);
    EXPECT_EQ(doc.m_nMarginX, 25);
    EXPECT_EQ(doc.m_nMarginY, 50);
    EXPECT_TRUE(doc.m_bNoPassword);
    EXPECT_TRUE(doc.m_bCopyPage);
    EXPECT_FALSE(doc.m_bReadOnly);
    EXPECT_EQ(doc.m_nSaveLevel, 0);
    EXPECT_EQ(doc.m_nDocKind, 0);
    EXPECT_EQ(doc.m_nChosenYear, today.year());
    // The applied month counts from zero while QDate counts from one: in March QDate gives 3 and
    // the member holds 2. The chosen year has no such shift.
    EXPECT_EQ(doc.m_nAppliedMonth, today.month() - 1);
    ASSERT_NE(doc.GetCommandProcessor(), nullptr);
    // With nothing done yet there is no command to take back, and Undo reports that instead of
    // failing on an empty history.
    EXPECT_FALSE(doc.Undo());
    ASSERT_NE(doc.m_pPageControlDlg, nullptr);
    // The page control dialog points back at the document that made it, so a document's dialog
    // must not be handed to another one.
    EXPECT_EQ(doc.m_pPageControlDlg->GetDocument(), &doc);
    EXPECT_EQ(doc.GetCdOuterCircle(), nullptr);
    // The runtime-class factory returns a heap object that belongs to the caller, hence the delete
    // below.
    CObject* created = CDtpDocument::CreateObject();
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(COleDocument)));
    delete created;
}

// Kind 13 is the one used here for a diary. The password is kept as a text of the form
// $marker$iterations$salt$digest, and a check derives the digest again from the entry with the
// stored salt.
TEST_F(CDtpDocumentFixture, DiaryPasswordIsASaltedDigest)
{
    auto doc = NewDoc(13);
    EXPECT_TRUE(doc->SetDiaryPassword(CString(u"pass 字")));
    EXPECT_FALSE(doc->m_bNoPassword);
    // This copy is taken before the password is set again, because the stored text is replaced
    // then and the two are compared further down.
    const QString stored = doc->GetStoredPassword();
    EXPECT_TRUE(stored.startsWith(u"$pbkdf2-sha256$64$"));
    EXPECT_FALSE(stored.contains(u"pass"));
    EXPECT_TRUE(doc->CheckDiaryPassword(CString(u"pass 字")));
    // Only the case of the first letter differs, so this shows that entries are compared exactly,
    // with no folding.
    EXPECT_FALSE(doc->CheckDiaryPassword(CString(u"Pass 字")));
    EXPECT_FALSE(doc->CheckDiaryPassword(CString()));
    // A new salt every time.
    doc->SetDiaryPassword(CString(u"pass 字"));
    // The same password gives a different stored text, so two stored texts must not be compared to
    // find out whether their passwords are equal.
    EXPECT_NE(doc->GetStoredPassword(), CString(stored));
    // The empty text is a valid password.
    EXPECT_TRUE(doc->SetDiaryPassword(CString()));
    // A set but empty password is not the same as no password: the empty entry matches it, while a
    // single space does not.
    EXPECT_TRUE(doc->CheckDiaryPassword(CString()));
    EXPECT_FALSE(doc->CheckDiaryPassword(CString(u" ")));

    // Outside the diary kind setting a password is refused and leaves the no-password flag alone.
    // Checking fails even for the empty entry, so callers must look at m_bNoPassword before asking
    // for a password.
    auto other = NewDoc(1);
    EXPECT_FALSE(other->SetDiaryPassword(CString(u"x")));
    EXPECT_TRUE(other->m_bNoPassword);
    EXPECT_FALSE(other->CheckDiaryPassword(CString()));
}

// A stored text comes back from a file, so each of its parts may be missing or out of range. A
// text that cannot be parsed must give a plain mismatch, even for the right password.
TEST_F(CDtpDocumentFixture, DamagedStoredDigestsNeverMatch)
{
    auto doc = NewDoc(13);
    doc->SetDiaryPassword(CString(u"pw"));
    const QString good = doc->GetStoredPassword();
    const QStringList parts = good.split(u'$'); // "", marker name, iterations, salt, digest
    ASSERT_EQ(parts.size(), 5);
    // In order: nothing after the marker, no digest, zero iterations, far too many iterations, one
    // step over the limit, a digest cut to 62 characters, a salt that is not valid, and an empty
    // salt.
    const QString bad[] = {
        QStringLiteral("$pbkdf2-sha256$"),
        QStringLiteral("$pbkdf2-sha256$64$") + parts[3],
        QStringLiteral("$pbkdf2-sha256$0$") + parts[3] + u'$' + parts[4],
        QStringLiteral("$pbkdf2-sha256$99999999$") + parts[3] + u'$' + parts[4],
        // More work than the program itself ever stores.
        QStringLiteral("$pbkdf2-sha256$210001$") + parts[3] + u'$' + parts[4],
        QStringLiteral("$pbkdf2-sha256$64$") + parts[3] + u'$' + parts[4].left(62),
        QStringLiteral("$pbkdf2-sha256$64$zz$") + parts[4],
        QStringLiteral("$pbkdf2-sha256$64$$") + parts[4],
    };
    // The damaged text goes straight into the member, since SetDiaryPassword would build a
    // well-formed one. The no-password flag is still clear from the first call, so the stored text
    // is what decides the result.
    for (const QString& stored : bad) {
        doc->m_strPassword = CString(stored);
        EXPECT_FALSE(doc->CheckDiaryPassword(CString(u"pw"))) << stored.toStdString();
    }
    // Putting the intact text back and matching again proves that the mismatches came from the
    // damage and not from a state left behind by the failed checks.
    doc->m_strPassword = CString(good);
    EXPECT_TRUE(doc->CheckDiaryPassword(CString(u"pw")));
}

// A CD label is two ellipses, the disc and a hole centred in it. The arguments are the two
// diameters, the disc's first.
TEST_F(CDtpDocumentFixture, CdLabelCirclesOnlyInTheCdKind)
{
    auto doc = NewDoc(1);
    // For another kind the call is ignored without an error, so the getters have to be tested for
    // null before use.
    doc->CreateCdLabelCircles(400, 100);
    EXPECT_EQ(doc->GetCdOuterCircle(), nullptr);
    doc->m_nDocKind = 10;
    doc->CreateCdLabelCircles(401, 100);
    CDrawRect* disc = doc->GetCdOuterCircle();
    CDrawRect* hole = doc->GetCdHoleCircle();
    ASSERT_TRUE(disc && hole);
    EXPECT_EQ(disc->m_position, CRect(0, 0, 401, 401));
    // The offset uses integer division, and the hole keeps its full diameter: it runs from 150 to
    // 150 + 100 = 250. The odd pixel of 401 ends up on the right and bottom side.
    EXPECT_EQ(hole->m_position, CRect(150, 150, 250, 250)); // (401 - 100) / 2 = 150
    for (CDrawRect* c : {disc, hole}) {
        EXPECT_EQ(c->m_nShape, UINT(SHAPE_ELLIPSE));
        EXPECT_EQ(c->m_border.pen.lopnStyle, 0u);
        // Grey has three equal components, so the red-first byte order of COLORREF makes no
        // difference here.
        EXPECT_EQ(c->m_border.pen.lopnColor, COLORREF(0xC0C0C0));
        EXPECT_EQ(c->m_border.nPenKind, 5);
    }
    // The hole has the solid fill kind 0 in white, so it covers what lies under it. The disc must
    // have another fill kind.
    EXPECT_EQ(hole->m_fill.nKind, 0);
    EXPECT_EQ(hole->m_fill.crFore, COLORREF(0xFFFFFF));
    EXPECT_NE(disc->m_fill.nKind, 0);
    // A disc smaller than the hole: the offset rounds toward zero.
    doc->CreateCdLabelCircles(100, 103);
    // (100 - 103) / 2 is -1.5 and becomes -1, where rounding down would give -2. The hole then
    // ends at -1 + 103 = 102. Calling the method again also replaces the circles made before.
    EXPECT_EQ(doc->GetCdHoleCircle()->m_position, CRect(-1, -1, 102, 102));
    // The cell height gives the disc and the cell width the hole, at 100 page units to 25.4 of the
    // cell measure: 117 / 25.4 * 100 = 460.6. The sizes are rounded first and the hole centred
    // afterwards: (461 - 59) / 2 = 201, and 201 + 59 = 260.
    doc->m_paperStyle.m_fCellHeight = 117.0f; // 460.6 -> 461
    doc->m_paperStyle.m_fCellWidth = 15.0f;   // 59.06 -> 59
    doc->UpdateCdLabelCircles();
    EXPECT_EQ(doc->GetCdOuterCircle()->m_position, CRect(0, 0, 461, 461));
    EXPECT_EQ(doc->GetCdHoleCircle()->m_position, CRect(201, 201, 260, 260));
    // Deleting must also clear both pointers, or the getters would hand out circles that are gone.
    doc->DeleteCdLabelCircles();
    EXPECT_EQ(doc->GetCdOuterCircle(), nullptr);
    EXPECT_EQ(doc->GetCdHoleCircle(), nullptr);
}

// The second argument decides what becomes of the folder itself: TRUE empties it and keeps it,
// FALSE removes it too.
TEST_F(CDtpDocumentFixture, DeleteFolderEmptiesKeepsOrRemoves)
{
    const QString root = path(QStringLiteral("del"));
    // Builds nested folders, a hidden file and a read-only file, the entries a simple deletion
    // would miss or stumble over. It is run twice, and the second run can create the read-only
    // file again only because the first deletion removed it.
    auto fill = [&] {
        QDir().mkpath(root + QStringLiteral("/sub/deeper"));
        for (const char* f : {"/a.txt", "/sub/b.txt", "/sub/deeper/c.txt", "/.hidden"}) {
            QFile file(root + QString::fromLatin1(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QFile::setPermissions(root + QStringLiteral("/a.txt"), QFileDevice::ReadOwner);
    };
    // Outside the folder: a link to it must never be followed.
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QFile keep(outside + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    fill();
    // The link must go as an entry of the folder while its target stays untouched; a deletion that
    // walked through it would take keep.txt along.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/link")));
    // The path is given here with a trailing slash and without one further down; both forms have
    // to work.
    EXPECT_TRUE(CDtpDocument::DeleteFolder(CString(root + u'/'), TRUE));
    EXPECT_TRUE(QFileInfo(root).isDir());
    // Without the Hidden and System filters a leftover dot file or broken link would not be
    // listed, and the folder would look empty when it is not.
    EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));

    fill();
    EXPECT_TRUE(CDtpDocument::DeleteFolder(CString(root), FALSE));
    EXPECT_FALSE(QFileInfo::exists(root));
    // An empty path and the root folder are refused. An empty path could otherwise come to mean
    // the current folder or, with a slash added, the root.
    EXPECT_FALSE(CDtpDocument::DeleteFolder(CString(), TRUE));
    EXPECT_FALSE(CDtpDocument::DeleteFolder(CString(u"/"), TRUE));
}

// OnNewDocument has to bring a used document back to its starting values and read CopyPage from
// the section named after the program in the user's ini file.
TEST_F(CDtpDocumentFixture, NewDocumentResetsAndReadsCopyPage)
{
    // Both names are globals shared with the rest of the program, so they are put back at the end;
    // later tests would otherwise read this test's ini file.
    const CString savedIni = g_strUserIni, savedExe = g_strExeName;
    g_strUserIni = CString(path(QStringLiteral("user.ini")));
    g_strExeName = CString(u"Program");
    struct Case {
        const char* ini;
        BOOL copy;
    };
    // CopyPage is on unless the program's own section says 0. An empty file, a value that is no
    // number, and a 0 in a different section leave it on.
    const Case cases[] = {{"", TRUE}, {"[Program]\r\nCopyPage=0\r\n", FALSE}, {"[Program]\r\nCopyPage=1\r\n", TRUE},
                          {"[Program]\r\nCopyPage=no\r\n", TRUE}, {"[Other]\r\nCopyPage=0\r\n", TRUE}};
    for (const Case& c : cases) {
        QFile ini(g_strUserIni);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.ini);
        ini.close();
        // The file was just rewritten without going through the profile functions. With the cached
        // copy still in place, a later case could see the ini text of the case before it.
        WritePrivateProfileStringW(static_cast<const WCHAR*>(nullptr), static_cast<const WCHAR*>(nullptr),
                                   static_cast<const WCHAR*>(nullptr), QString(g_strUserIni)); // drop the cached copy
        // The document is filled with values unlike the defaults first, because a reset that did
        // nothing would go unnoticed on a fresh one.
        auto doc = NewDoc(10, 2);
        doc->m_bReadOnly = TRUE;
        doc->m_nPageWidth = 5;
        doc->m_bColoringMode = TRUE;
        doc->m_bPaperStyleInUse = TRUE;
        doc->CreateCdLabelCircles(10, 5);
        ASSERT_TRUE(doc->OnNewDocument());
        EXPECT_EQ(doc->m_bCopyPage, c.copy) << c.ini;
        EXPECT_EQ(doc->GetPageCount(), 0);
        EXPECT_EQ(doc->m_nDocKind, 0);
        EXPECT_FALSE(doc->m_bReadOnly);
        EXPECT_EQ(doc->m_nPageWidth, 827);
        EXPECT_FALSE(doc->m_bColoringMode);
        EXPECT_FALSE(doc->m_bPaperStyleInUse);
        EXPECT_EQ(doc->GetCdOuterCircle(), nullptr);
        // A new document already has a root storage, but one without a path: it is temporary and
        // not tied to a file the user has named.
        ASSERT_NE(doc->GetRootStorage(), nullptr);
        EXPECT_TRUE(doc->GetRootStorage()->GetPath().isEmpty());
    }
    g_strUserIni = savedIni;
    g_strExeName = savedExe;
}

TEST_F(CDtpDocumentFixture, NewDocumentWithoutTemporaryStorageFails)
{
    auto doc = EmptyDoc();
    // Makes creating the temporary storage fail. The setting outlives the call, so it has to be
    // taken back before the retry at the end.
    Seam<COleDocument::TemporaryStorageFailure>::Set(true);
    EXPECT_FALSE(doc->OnNewDocument());
    Seam<COleDocument::TemporaryStorageFailure>::Set(false);
    ASSERT_EQ(Boxes().size(), 1);
    // The message ends its first line there, and only that line is compared, because the text
    // after it may vary.
    EXPECT_TRUE(Boxes()[0].startsWith(u"開新檔案失敗。\n"));
    // The same document object can be used again after the failure, so the failed attempt must not
    // leave it half built.
    EXPECT_TRUE(doc->OnNewDocument());
}

TEST_F(CDtpDocumentFixture, OpenEmptiesTheImportFolderAndCountsCovers)
{
    auto src = NewDoc(17, 4);
    // Three pages carry the cover mark, but the expected count is 2: the run of covers ends at the
    // third page, and the marked fourth page after it is not counted.
    int covers[4] = {1, 1, 0, 1};
    int i = 0;
    for (POSITION pos = src->m_pages.GetHeadPosition(); pos;)
        static_cast<CDtpPage*>(src->m_pages.GetNext(pos))->m_nCover = covers[i++];
    ASSERT_TRUE(SaveAt(*src, QStringLiteral("comic.KVKX"), 0));

    const QString import = path(QStringLiteral("user/Import"));
    // A file in a nested folder shows that the clearing goes down into subfolders, while the
    // Import folder itself has to remain.
    QDir().mkpath(import + QStringLiteral("/nested"));
    QFile f(import + QStringLiteral("/nested/x.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto doc = EmptyDoc();
    // Both flags belong to the document that was there before, so opening a file has to clear
    // them.
    doc->m_bWebPrint = TRUE;
    doc->m_bCarryPictures = TRUE;
    ASSERT_TRUE(doc->OnOpenDocument(CString(path(QStringLiteral("comic.KVKX")))));
    EXPECT_TRUE(QFileInfo(import).isDir());
    EXPECT_TRUE(QDir(import).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_EQ(doc->m_nCoverPages, 2);
    EXPECT_FALSE(doc->m_bWebPrint);
    EXPECT_FALSE(doc->m_bCarryPictures);
    EXPECT_FALSE(doc->IsModified());
}

// Only an open that replaces the document empties the Import folder: a failed open and a
// scratch document (read and dropped) leave it; the document going away empties it.
TEST_F(CDtpDocumentFixture, OnlyAReplacingOpenOrTheDocumentsEndEmptiesTheImportFolder)
{
    auto src = NewDoc(1, 2);
    ASSERT_TRUE(SaveAt(*src, QStringLiteral("poster.KVSX"), 0));
    QFile garbage(path(QStringLiteral("garbage.KVSX")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a document");
    garbage.close();

    const QString picture = path(QStringLiteral("user/Import/sub/photo.png"));
    auto fill = [&] {
        QDir().mkpath(QFileInfo(picture).path());
        QFile f(picture);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    fill();
    {
        // The document lives in this inner block so that its destructor has run before the last
        // checks of the Import folder.
        auto doc = NewDoc(2, 1);
        // One file exists but cannot be read as a document, the other does not exist. Neither open
        // may touch the folder, since the current document stays in place and may still need its
        // pictures.
        EXPECT_FALSE(doc->OnOpenDocument(CString(path(QStringLiteral("garbage.KVSX")))));
        EXPECT_FALSE(doc->OnOpenDocument(CString(path(QStringLiteral("missing.KVSX")))));
        EXPECT_TRUE(QFile::exists(picture));
        for (const char* name : {"poster.KVSX", "garbage.KVSX"}) {
            // Each scratch document is destroyed at the end of its round, so the check after the
            // loop covers its destructor as well as its open. The poster opens and the garbage
            // file fails; the first letter of the name tells which result to expect.
            CDtpDocument scratch{CDtpDocument::Scratch{}};
            EXPECT_TRUE(scratch.IsScratch());
            EXPECT_EQ(bool(scratch.OnOpenDocument(CString(path(QString::fromLatin1(name))))), name[0] == 'p');
        }
        EXPECT_TRUE(QFile::exists(picture));
        EXPECT_TRUE(doc->OnOpenDocument(CString(path(QStringLiteral("poster.KVSX")))));
        EXPECT_FALSE(QFile::exists(picture));
        // The successful open just emptied the folder, so it is filled again to see whether the
        // document's end empties it too.
        fill();
    }
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("user/Import"))).isDir());
}

// The opened file's pages, objects and fields arrive in the document itself: every page and
// object names it as their document, and fields the file does not carry keep their values.
TEST_F(CDtpDocumentFixture, AnOpenedFileArrivesInTheDocumentItself)
{
    auto src = NewDoc(10, 2);
    src->m_nLayoutVariant = 3;
    src->m_paperStyle.m_fCellWidth = 15.0f;
    src->m_paperStyle.m_fCellHeight = 120.0f;
    auto* pFirst = static_cast<CDtpPage*>(src->m_pages.GetHead());
    auto* pRect = new CDrawRect(CRect(0, 0, 50, 50));
    pFirst->AddObject(pRect);
    ASSERT_TRUE(SaveAt(*src, QStringLiteral("cd.KVDX"), 0));

    // The target starts with another kind and a page of its own. The page count of 2 further down
    // shows that the old page is replaced and not joined by the new ones.
    auto doc = NewDoc(1, 1);
    doc->m_nMarginX = 7; // not in the file
    doc->m_strSubKindCode = CString(u"KEEP");
    ASSERT_TRUE(doc->OnOpenDocument(CString(path(QStringLiteral("cd.KVDX")))));
    EXPECT_EQ(doc->m_nDocKind, 10);
    EXPECT_EQ(doc->m_nLayoutVariant, 3);
    EXPECT_EQ(doc->m_nMarginX, 7);
    EXPECT_EQ(doc->m_strSubKindCode, CString(u"KEEP"));
    EXPECT_TRUE(doc->m_bPaperStyleInUse);
    EXPECT_EQ(doc->m_paperStyle.m_fCellHeight, 120.0f);
    EXPECT_EQ(doc->m_wFileVersion, 0x901);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(doc->GetPageCount(), 2);
    // A page or object that still named another document would hold a dangling pointer once that
    // document is gone, so both levels are walked.
    for (POSITION pos = doc->m_pages.GetHeadPosition(); pos;) {
        auto* pPage = static_cast<CDtpPage*>(doc->m_pages.GetNext(pos));
        EXPECT_EQ(pPage->m_pDocument, doc.get());
        for (POSITION o = pPage->m_objects.GetHeadPosition(); o;)
            EXPECT_EQ(static_cast<CDtpObj*>(pPage->m_objects.GetNext(o))->m_pDocument, doc.get());
    }
    EXPECT_EQ(static_cast<CDtpPage*>(doc->m_pages.GetHead())->m_objects.GetCount(), 1);
    ASSERT_NE(doc->GetCdOuterCircle(), nullptr);
    // The circles are not in the page's object list, so the loop above does not reach them and
    // their document is checked separately.
    EXPECT_EQ(doc->GetCdOuterCircle()->m_pDocument, doc.get());
    ASSERT_NE(doc->GetRootStorage(), nullptr);
    // The file's record of what was read is not kept beside it: a save writes it anew.
    EXPECT_FALSE(doc->GetRootStorage()->Stat(QStringLiteral("Contents")).has_value());
    // It saves into the file it came from (the template names it after the open).
    doc->SetPathName(CString(path(QStringLiteral("cd.KVDX"))), FALSE);
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->DoFileSave());
    // Reading the file into a fresh document checks what was really written, not what the saving
    // document still holds in memory.
    auto back = EmptyDoc();
    ASSERT_TRUE(back->OnOpenDocument(CString(path(QStringLiteral("cd.KVDX")))));
    EXPECT_EQ(back->GetPageCount(), 2);
    // Saved under another name, unchanged, it is whole there too.
    ASSERT_TRUE(back->OnSaveDocument(CString(path(QStringLiteral("copy.KVDX")))));
    auto copy = EmptyDoc();
    ASSERT_TRUE(copy->OnOpenDocument(CString(path(QStringLiteral("copy.KVDX")))));
    EXPECT_EQ(copy->GetPageCount(), 2);
    EXPECT_EQ(static_cast<CDtpPage*>(copy->m_pages.GetHead())->m_objects.GetCount(), 1);
}

// The proposed name comes from the document's path if it has one, otherwise from its title with
// the kind's extension.
TEST_F(CDtpDocumentFixture, ProposedNamesFollowTheRules)
{
    struct Case {
        int kind;
        const char16_t* title;
        QString pathName; // relative to the scratch folder when set
        QString expected; // same
    };
    // A title is cut at the first character that does not suit a file name, here a space, a
    // percent sign or a semicolon. Kinds 14 and 0 have no extension and so no name. A path whose
    // extension lacks the final X gets one, so KVS becomes KVSX; a dot in a folder name does not
    // count as an extension.
    const Case cases[] = {
        {2, u"My card #2", QString(), QStringLiteral("My.KVGX")},
        {1, u"a%b", QString(), QStringLiteral("a.KVSX")},
        {1, u"x;y/z", QString(), QStringLiteral("x.KVSX")},
        {14, u"Own", QString(), QString()},
        {0, u"None", QString(), QString()},
        {1, u"", QStringLiteral("a.KVS"), QStringLiteral("a.KVSX")},
        {1, u"", QStringLiteral("a.KVSX"), QStringLiteral("a.KVSX")},
        {1, u"", QStringLiteral("dir.v1/c"), QStringLiteral("dir.v1/c")},
        {1, u"", QStringLiteral("dir.v1/c.b"), QStringLiteral("dir.v1/c.bX")},
    };
    for (const Case& c : cases) {
        auto doc = NewDoc(c.kind);
        doc->SetTitle(CString(QString::fromUtf16(c.title)));
        if (!c.pathName.isEmpty())
            doc->SetPathName(CString(path(c.pathName)), FALSE);
        // The expected text is joined to the scratch folder only if the case has a path; names
        // made from a title stay bare, and an empty expectation stays empty.
        const QString want = c.expected.isEmpty() || c.pathName.isEmpty() ? c.expected : path(c.expected);
        EXPECT_EQ(QString(doc->ProposedSaveName()), want) << QString::fromUtf16(c.title).toStdString();
    }
}

TEST_F(CDtpDocumentFixture, SaveAsWithoutExtensionKindFailsBeforeAsking)
{
    auto doc = NewDoc(14);
    doc->SetTitle(CString(u"Own"));
    bool asked = false;
    // The assignment is also the return value: if the prompt were reached, it would note that and
    // accept.
    Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString&, int&, BOOL&) { return asked = true; });
    // An empty path asks DoSave to find a name. Kind 14 has no extension to propose, so the save
    // ends before the prompt.
    EXPECT_FALSE(doc->DoSave(CString(), TRUE));
    EXPECT_FALSE(asked);
}

TEST_F(CDtpDocumentFixture, SaveAsCancelledOrAskingForNameKeepsThePath)
{
    auto doc = NewDoc(1);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("first.KVSX"), 0));
    doc->SetTitle(CString(u"first"));
    CString proposed;
    // The prompt receives the proposed name by reference and may replace it; its return value says
    // whether to go on.
    Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int&, BOOL&) {
        proposed = p;
        return FALSE;
    });
    // The flag makes a plain Save ask for a name although the document already has a path.
    doc->m_bAskForName = TRUE;
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(proposed, CString(u"first.KVSX")); // the title's name, not the old path
    EXPECT_EQ(QString(doc->GetPathName()), path(QStringLiteral("first.KVSX")));
    // Cancelling must leave the flag set, so that the next Save asks again instead of writing over
    // the old file. It is cleared once a save succeeds.
    EXPECT_TRUE(doc->m_bAskForName);
    Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int&, BOOL&) {
        p = CString(path(QStringLiteral("second.KVSX")));
        return TRUE;
    });
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->m_bAskForName);
    EXPECT_EQ(QString(doc->GetPathName()), path(QStringLiteral("second.KVSX")));
}

// The type of the chosen path decides what is written. A picture type exports the page and leaves
// the document's own path alone, so the next Save still goes to the document file.
TEST_F(CDtpDocumentFixture, SaveAsPictureWritesThePageAndKeepsTheName)
{
    auto doc = NewDoc(1);
    auto* page = static_cast<CDtpPage*>(doc->m_pages.GetHead());
    page->m_nWidth = 300;
    page->m_nHeight = 200;
    auto* rect = new CDrawRect(CRect(20, 20, 180, 120));
    rect->m_fill.nKind = 0;
    // COLORREF keeps red in the lowest byte, so this value is red and not blue.
    rect->m_fill.crFore = 0x0000FF;
    page->AddObject(rect);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("named.KVSX"), 0));
    const QString picture = path(QStringLiteral("page.png"));
    Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int&, BOOL&) {
        p = CString(picture);
        return TRUE;
    });
    EXPECT_TRUE(doc->DoSave(CString(), TRUE));
    EXPECT_EQ(QString(doc->GetPathName()), path(QStringLiteral("named.KVSX")));
    QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 200));
    // 100 dots per inch divided by 0.0254 metres per inch gives 3937 dots per metre.
    EXPECT_EQ(image.dotsPerMeterX(), 3937);
    // The rectangle begins at (20, 20), so this point shows the bare page, which must be white.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    // The page's rectangle is drawn at one pixel per page unit.
    bool outline = false;
    // The left edge lies at x = 20, but its line may fall on either side, so one of the three
    // columns from 19 to 21 is enough.
    for (int x = 19; x <= 21; ++x)
        outline = outline || image.pixelColor(x, 70) != QColor(Qt::white);
    EXPECT_TRUE(outline);
    EXPECT_EQ(image.pixelColor(250, 70), QColor(Qt::white));
    image.save(velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/save_as_picture.png"));

}

TEST(CDtpDocumentPictures, FormatOfAPathIsTheKitFormatOfItsType)
{
    struct Case {
        const char16_t* path;
        int nFormat;
    };
    // The type is what follows the last dot of the last path part, in either case. So "png"
    // without a dot, "a." with nothing after it and "b.bmp/a" with the dot in the folder give 0,
    // and in "x.pcx.KVGX" only the last ending counts.
    const Case cases[] = {
        {u"a.Bmp", 6},  {u"a.png", 75}, {u"a.GIF", 2},     {u"a.jpg", 10}, {u"a.jpeg", 10},     {u"a.pcx", 1},
        {u"a.tga", 4},  {u"a.tif", 3},  {u"a.tiff", 3},    {u"a.KVSX", 0}, {u"png", 0},         {u"a.", 0},
        {u"b.bmp/a", 0}, {u"a.kvs", 0}, {u"x.pcx.KVGX", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDtpDocument::PictureFormatForPath(CString(c.path)), c.nFormat) << QString::fromUtf16(c.path).toStdString();
}

// Save As under each picture type writes a picture of that type or says why and writes
// nothing; the document itself never lands under a picture's name.
TEST_F(CDtpDocumentFixture, SaveAsEveryPictureTypeWritesThatTypeOrSaysWhy)
{
    auto doc = NewDoc(2);
    auto* page = static_cast<CDtpPage*>(doc->m_pages.GetHead());
    page->m_nWidth = 300;
    page->m_nHeight = 200;
    auto* rect = new CDrawRect(CRect(20, 20, 180, 120));
    rect->m_fill = FillBlock{0, 0x00FF00, 0, 0, 1110}; // solid green
    page->AddObject(rect);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("card.KVGX"), 0));
    const QString unsupported = QStringLiteral("沒有支援此種檔案格式！");
    struct Case {
        const char* file;
        const char* identified; // what gm reads the picture as; null: refused with the message
    };
    const Case cases[] = {
        // A GIF is the page's animation: a still page gives a frame and the closing frame.
        {"page.bmp", "BMP"}, {"page.png", "PNG"}, {"page.gif", "GIF 300x200GIF"}, {"page.jpg", "JPEG"},
        {"page.pcx", "PCX"}, {"page.tga", "TGA"}, {"page.tif", "TIFF"},  {"page.TIFF", "TIFF"},
        {"page.JPEG", "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Messages gather over the whole test, so they are cleared to judge each case by its own.
        m_boxes->Clear();
        const QString picture = path(QString::fromLatin1(c.file));
        Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int& level, BOOL&) {
            p = CString(picture);
            level = 0;
            return TRUE;
        });
        EXPECT_EQ(bool(doc->DoSave(CString(), TRUE)), c.identified != nullptr);
        EXPECT_EQ(QString(doc->GetPathName()), path(QStringLiteral("card.KVGX")));
        if (c.identified) {
            EXPECT_TRUE(Boxes().isEmpty());
            // The reply lists the frames without a break between them. For the GIF the table text
            // plus the common ending gives "GIF 300x200GIF 300x200", which means two frames.
            EXPECT_EQ(velmet::test::gmIdentify(picture), QString::fromLatin1(c.identified) + QStringLiteral(" 300x200"));
        } else {
            EXPECT_EQ(Boxes(), QStringList{unsupported});
            EXPECT_FALSE(QFile::exists(picture));
        }
        if (QFile::exists(picture))
            EXPECT_FALSE(IsCompoundFile(picture));
    }

    // A picture drawn by this writer keeps the page: the green rectangle survives the TGA trip.
    const QImage tga = velmet::test::gmDecode(path(QStringLiteral("page.tga")));
    ASSERT_EQ(tga.size(), QSize(300, 200));
    tga.save(velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/save_as_tga.png"));
    // (100, 70) lies inside the rectangle, which spans 20 to 180 across and 20 to 120 down; (250,
    // 70) lies to the right of it on the bare page.
    EXPECT_EQ(tga.pixelColor(100, 70), QColor(Qt::green));
    EXPECT_EQ(tga.pixelColor(250, 70), QColor(Qt::white));
}

TEST_F(CDtpDocumentFixture, RefusedOrFailedPictureSaveLeavesFilesAlone)
{
    auto doc = NewDoc(1);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("named.KVSX"), 0));
    const QByteArray before = ReadFile(path(QStringLiteral("named.KVSX")));
    const QByteArray old("an older picture");
    struct Case {
        const char* name;
        QString target;
        bool existing;
        QString box;
    };
    const std::vector<Case> cases = {
        {"folder missing", path(QStringLiteral("missing/new.png")), false, QStringLiteral("寫檔錯誤！")},
        {"a folder holds the name", path(QStringLiteral("taken.gif")), false, QStringLiteral("寫檔錯誤！")},
    };
    // A folder with the target's name makes the write fail although the parent folder exists and
    // can be written to.
    ASSERT_TRUE(QDir(m_tmp.path()).mkdir(QStringLiteral("taken.gif")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes->Clear();
        if (c.existing) {
            QFile file(c.target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int&, BOOL&) {
            p = CString(c.target);
            return TRUE;
        });
        EXPECT_FALSE(doc->DoSave(CString(), TRUE));
        EXPECT_EQ(Boxes(), QStringList{c.box});
        // A folder is not a file for isFile, so the folder that holds the name gives false here,
        // just like the missing target.
        EXPECT_EQ(QFileInfo(c.target).isFile(), c.existing);
        if (c.existing)
            EXPECT_EQ(ReadFile(c.target), old);
        EXPECT_EQ(QString(doc->GetPathName()), path(QStringLiteral("named.KVSX")));
        // A failed export must not touch the document's own file either, so it is compared byte by
        // byte with its state before the loop.
        EXPECT_EQ(ReadFile(path(QStringLiteral("named.KVSX"))), before);
    }
}

TEST_F(CDtpDocumentFixture, FailedSaveKeepsThePreviousFile)
{
    auto doc = NewDoc(1, 3);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("keep.KVSX"), 0));
    const QByteArray before = FileBytes(path(QStringLiteral("keep.KVSX")));
    // Changes a saved text, so a write that got through would alter the bytes and show up in the
    // comparison.
    doc->m_strReserved = CString(u"changed");
    Seam<CStorage::WriteFailure>::Set(100);
    // Both routes onto the same file are tried under the failure, the plain Save and the Save As,
    // as each must leave the old content in place.
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_FALSE(SaveAt(*doc, QStringLiteral("keep.KVSX"), 0)); // Save As over it
    Seam<CStorage::WriteFailure>::Reset();
    EXPECT_EQ(FileBytes(path(QStringLiteral("keep.KVSX"))), before);
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files).size(), 1); // no leftovers beside it
    // The save level applies to one save and has to be back at 0 even when that save fails.
    EXPECT_EQ(doc->m_nSaveLevel, 0);
    EXPECT_FALSE(Boxes().isEmpty()); // the framework reported the failure
}

// Saving at a level other than 0 can lose texts the older form cannot hold. The user is asked once
// beforehand, and Cancel must stop the save before a file appears.
TEST_F(CDtpDocumentFixture, DownLevelSaveAsksBeforeLosingTexts)
{
    struct Case {
        const char16_t* text;
        int level;
        bool asks;
    };
    // What matters is the text and the level together: the emoji passes at level 0 but asks at
    // level 2. The null entry stands for a text of 150 characters at two ANSI bytes each, which
    // asks at level 1 and passes at level 0.
    const Case cases[] = {
        {u"短", 1, false},
        {u"😀", 0, false},
        {u"😀", 2, true},    // outside the ANSI code page
        {u"한글", 3, true},
        {nullptr, 1, true},  // 300 ANSI bytes
        {nullptr, 0, false},
    };
    for (const Case& c : cases) {
        for (int answer : {IDCANCEL, IDOK}) {
            auto doc = NewDoc(1);
            doc->m_strReserved = c.text ? CString(QString::fromUtf16(c.text)) : CString(QString(150, QChar(u'字')));
            AfxMessageBoxHook hook(answer);
            const QString name = QStringLiteral("downlevel_%1.KVSX").arg(answer);
            // The name depends on the answer alone, so a file saved by an earlier case would
            // otherwise make the existence check pass or fail wrongly.
            QFile::remove(path(name));
            const bool saved = SaveAt(*doc, name, c.level);
            EXPECT_EQ(hook.Calls().size(), c.asks ? 1u : 0u) << c.level << " " << (c.text ? QString::fromUtf16(c.text).toStdString() : "long");
            if (c.asks) {
                // The low four bits of a message box type hold the button set; the mask removes
                // the icon and other flags.
                EXPECT_EQ(hook.Calls()[0].nType & 0xF, UINT(MB_OKCANCEL));
                // The message names how many texts would be lost, here the single one set above.
                EXPECT_TRUE(hook.Calls()[0].text.contains(u"1"));
            }
            // The save goes through if nothing had to be asked or if the user accepted the loss.
            EXPECT_EQ(saved, !c.asks || answer == IDOK);
            EXPECT_EQ(QFile::exists(path(name)), saved);
            EXPECT_EQ(doc->m_nSaveLevel, 0);
        }
    }
    DocStringLossScan scan;
    EXPECT_EQ(NewDoc(1)->CountTextsLostAtLevel(1), 0);
}

// Level 0 keeps the password and saves silently. At levels 1 and 3 the box appears, and the hook's
// Cancel makes the save fail.
TEST_F(CDtpDocumentFixture, DiarySavedDownLevelWithPasswordWarns)
{
    for (int level : {0, 1, 3}) {
        auto doc = NewDoc(13);
        doc->SetDiaryPassword(CString(u"x"));
        AfxMessageBoxHook hook(IDCANCEL);
        EXPECT_EQ(SaveAt(*doc, QStringLiteral("diary_level.KVXX"), level), level == 0);
        EXPECT_EQ(hook.Calls().size(), level == 0 ? 0u : 1u);
    }
}

TEST_F(CDtpDocumentFixture, DiaryWithoutPasswordAsksUntilEntriesMatch)
{
    // Answers in turn: mismatch, match.
    auto doc = NewDoc(13);
    int asked = 0;
    Seam<CDtpDocument::PasswordPrompt>::Set([&](CString& a, CString& b) {
        ++asked;
        // The first call gets an empty entry. The second gets what was typed before, so the user
        // need not start over after a mismatch.
        EXPECT_EQ(a, asked == 1 ? CString() : CString(u"one")); // entries kept between tries
        a = CString(u"one");
        // The first round gives "one" and "two", which brings up the message; the second gives
        // "one" twice, which ends the loop and becomes the password.
        b = CString(asked == 1 ? u"two" : u"one");
        return IDOK;
    });
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("diary_ask.KVXX"), 0));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("確認密碼與新密碼不和")});
    EXPECT_TRUE(doc->CheckDiaryPassword(CString(u"one")));

    auto cancelled = NewDoc(13);
    // Cancelling the password prompt does not cancel the save: the diary is written and simply
    // stays without a password.
    Seam<CDtpDocument::PasswordPrompt>::Set([](CString&, CString&) { return int(IDCANCEL); });
    ASSERT_TRUE(SaveAt(*cancelled, QStringLiteral("diary_cancel.KVXX"), 0));
    EXPECT_TRUE(cancelled->m_bNoPassword);
}

// Save is enabled only while the document has a page and is not read-only; the steps below change
// one condition at a time.
TEST_F(CDtpDocumentFixture, SaveCommandsAndTheirUpdate)
{
    auto doc = NewDoc(1, 0);
    CTestCmdUI ui;
    doc->OnUpdateFileSave(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    auto* page = new CDtpPage(10, 10, 0, 0, FALSE);
    doc->m_pages.AddTail(page);
    doc->OnUpdateFileSave(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    doc->m_bReadOnly = TRUE;
    doc->OnUpdateFileSave(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    doc->m_bReadOnly = FALSE;

    // Save on a new document goes to Save As; the command clears the web-print flag.
    doc->SetTitle(CString(u"cmd"));
    doc->m_bWebPrint = TRUE;
    // A level left over from an earlier save must not affect the Save command; the version bytes
    // checked below show this.
    doc->m_nSaveLevel = 2;
    Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int&, BOOL&) {
        p = CString(path(QStringLiteral("cmd.KVSX")));
        return TRUE;
    });
    // The command goes through the message map as a menu choice would, so the map entry is tested
    // along with the handler.
    doc->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(doc->m_bWebPrint);
    EXPECT_EQ(QString(doc->GetPathName()), path(QStringLiteral("cmd.KVSX")));
    // The two bytes are the file version in little-endian order: 01 09 reads as 0x0901, the
    // current version, although the level was set to 2 before the command.
    EXPECT_EQ(Contents(path(QStringLiteral("cmd.KVSX"))).mid(4, 2).toHex(), QByteArray("0109"));

    // Close: asks when modified; Cancel keeps everything.
    doc->SetModifiedFlag(TRUE);
    {
        // Each hook lives in its own block, so its answer ends before the next one is installed.
        AfxMessageBoxHook hook(IDCANCEL);
        doc->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(doc->GetPageCount(), 1);
    }
    {
        // The document is still modified, since Cancel changed nothing, so it asks again. No drops
        // the changes and empties the document, but the object itself lives on with no pages,
        // title or kind.
        AfxMessageBoxHook hook(IDNO);
        doc->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(doc->GetPageCount(), 0);
        EXPECT_TRUE(doc->GetTitle().isEmpty());
        EXPECT_EQ(doc->m_nDocKind, 0);
    }
}

TEST_F(CDtpDocumentFixture, ReadOnlyFileOpensReadOnly)
{
    // The superuser can write to a file whatever its permission bits say, so the read-only check
    // means something only under an ordinary account.
    VELMET_RUN_AS_ORDINARY_USER();
    auto src = NewDoc(1);
    ASSERT_TRUE(SaveAt(*src, QStringLiteral("ro.KVSX"), 0));
    QFile::setPermissions(path(QStringLiteral("ro.KVSX")), QFileDevice::ReadOwner);
    auto doc = EmptyDoc();
    ASSERT_TRUE(doc->OnOpenDocument(CString(path(QStringLiteral("ro.KVSX")))));
    EXPECT_TRUE(doc->m_bReadOnly);
    CTestCmdUI ui;
    doc->OnUpdateFileSave(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
}

// CopyFrom takes over the plain fields, while each node keeps the text objects it made for itself.
TEST(CDtpDocumentDiaryNode, CopiesFieldsIntoItsOwnTexts)
{
    DiaryNode a;
    EXPECT_EQ(a.m_nPageCount, 1);
    ASSERT_TRUE(a.m_pDateText && a.m_pTitleText);
    DiaryNode b;
    // The page is a local and both nodes end up pointing at it, so a node refers to its first page
    // without owning it.
    CDtpPage page;
    b.m_pFirstPage = &page;
    b.m_nPageCount = 3;
    b.m_strWeatherIcon = CString(u"sun.png");
    b.m_strMoodIcon = CString(u"NoneSel.png");
    b.m_nDateStyle = 2;
    a.CopyFrom(&b);
    // Copying from null leaves the node as it was; the checks below still find the values from the
    // first copy.
    a.CopyFrom(nullptr);
    EXPECT_EQ(a.m_pFirstPage, &page);
    EXPECT_EQ(a.m_nPageCount, 3);
    EXPECT_EQ(a.m_strWeatherIcon, CString(u"sun.png"));
    EXPECT_EQ(a.m_strMoodIcon, CString(u"NoneSel.png"));
    EXPECT_EQ(a.m_nDateStyle, 2);
    // Had the pointer been copied as well, both nodes would share one text object, and a change or
    // deletion through one would reach the other.
    EXPECT_NE(a.m_pDateText, b.m_pDateText);
}

TEST(CDtpDocumentPasswordDialog, LayoutsShowTheirRows)
{
    StringResources::Install();
    struct Case {
        int layout;
        BOOL retry;
        const char16_t* title;
        bool show1327, show1328;
        const char16_t* label1088;
    };
    // Layout 0 shows two entry rows, layout 1 three and layout 2 one. The retry flag alters the
    // label of layout 2 but not its title.
    const Case cases[] = {
        {0, FALSE, u"設定密碼", true, false, u"密碼"},
        {1, FALSE, u"重設密碼", true, true, u"舊密碼"},
        {2, FALSE, u"密碼確認", false, false, u"密碼"},
        {2, TRUE, u"密碼確認", false, false, u"密碼錯誤！請重新輸入"},
    };
    for (const Case& c : cases) {
        CDlgPassword dlg;
        dlg.m_nLayout = c.layout;
        dlg.m_bRetry = c.retry;
        dlg.m_strPassword1 = CString(u"typed");
        // The dialog is created without a modal loop, so the test can go on and look at its
        // controls. The members are set beforehand because creation copies them into the controls.
        ASSERT_TRUE(dlg.Create(IDD_PASSWORD));
        // A control counts as visible only when its parent window is visible too, so the dialog
        // has to be shown before the visibility checks.
        dlg.ShowWindow(SW_SHOW);
        const CString title = dlg.GetWindowText();
        EXPECT_EQ(title, CString(QString::fromUtf16(c.title)));
        EXPECT_EQ(dlg.GetDlgItemText(1088), CString(QString::fromUtf16(c.label1088)));
        EXPECT_EQ(bool(dlg.GetDlgItem(1327)->IsWindowVisible()), c.show1327);
        // Rows that a layout does not use are hidden but still exist, so their items can be looked
        // up in each layout.
        EXPECT_EQ(bool(dlg.GetDlgItem(1328)->IsWindowVisible()), c.show1328);
        EXPECT_TRUE(dlg.GetDlgItem(1321)->IsWindowVisible());
        EXPECT_EQ(dlg.GetDlgItemText(1321), CString(u"typed"));
        CRect ok, edit1321, edit1327;
        dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
        dlg.GetDlgItem(1321)->GetWindowRect(&edit1321);
        dlg.GetDlgItem(1327)->GetWindowRect(&edit1327);
        // On a retry the entry field moves down to the row of the hidden 1327, which leaves room
        // for the longer message above it.
        if (c.layout == 2 && c.retry) {
            EXPECT_EQ(edit1321.top, edit1327.top);
        }
        // Without a retry the OK button moves up into the row of the hidden 1327 instead, so no
        // gap is left.
        if (c.layout == 2 && !c.retry) {
            EXPECT_EQ(ok.top, edit1327.top);
        }
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_GT(client.bottom, ok.bottom - ok.top); // the buttons stay inside
        velmet::test::win::grabPng(&dlg, QStringLiteral("documents"),
                                   QStringLiteral("password_layout%1%2").arg(c.layout).arg(c.retry ? "_retry" : ""));
        dlg.DestroyWindow();
    }
}
