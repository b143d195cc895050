// Text conversion, heap copies, the GDI+ bitmap from a GDI bitmap and the folder helpers.
#include "document/FolderFunctions.h"
#include "document/GdiplusBitmapFromGdi.h"
#include "document/TextConversion.h"

#include "framework/collections/CStringList.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/strings/CString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace {

// Checks text conversion, heap string copies, bitmap conversion and the folder helpers against
// real buffers, bitmaps and temporary folders. touch makes the one-byte files that the folder
// tests list or delete, and names turns a result list into a set for comparison. The link test
// keeps its link targets in a second temporary folder, so following a link would show up as a file
// lost there. No test relies on data left by another.
void touch(const QString& path, bool readOnly = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The mode changes only after the file is written and closed, because opening it for writing
    // needs write permission.
    if (readOnly)
        ::chmod(QFile::encodeName(path).constData(), 0444);
}

std::set<QString> names(const CStringList& list)
{
    std::set<QString> out;
    // GetNext returns the item at pos and moves pos on, so the loop ends when pos turns null after
    // the tail.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.insert(list.GetNext(pos));
    return out;
}

} // namespace

TEST(TextConversion, WholeTextOrNothing)
{
    // 300 Chinese characters need 601 bytes in CP950: nothing is written into 260.
    std::u16string chinese(300, u'中');
    char narrow[260];
    // Fills the buffer with a known byte, so that a partial conversion would show at either end.
    std::memset(narrow, 'Q', sizeof narrow);
    EXPECT_EQ(WideToAnsi(chinese.c_str(), narrow, sizeof narrow), 0);
    EXPECT_EQ(narrow[0], 'Q');
    EXPECT_EQ(narrow[259], 'Q');

    // Exactly fitting: text plus terminator.
    const std::u16string two = u"中a";
    char fit[4];
    EXPECT_EQ(WideToAnsi(two.c_str(), fit, 4), 1);
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter a is one.
    EXPECT_EQ(QByteArray(fit), QByteArray("\xA4\xA4" "a"));
    char tooSmall[3] = {'Q', 'Q', 'Q'};
    EXPECT_EQ(WideToAnsi(two.c_str(), tooSmall, 3), 0);
    EXPECT_EQ(tooSmall[0], 'Q');

    WCHAR wide[3];
    std::fill(std::begin(wide), std::end(wide), u'Z');
    // Two bytes make one character here, so the result is 中, a, b and the terminator, against room
    // for 3.
    EXPECT_EQ(AnsiToWide("\xA4\xA4" "ab", wide, 3), 0); // needs 4 units
    EXPECT_EQ(wide[0], u'Z');
    WCHAR wide4[4];
    EXPECT_EQ(AnsiToWide("\xA4\xA4" "ab", wide4, 4), 1);
    EXPECT_EQ(std::u16string(wide4), u"中ab");
}

TEST(TextConversion, HeapCopyIsTerminatedAndOwnedByTheCaller)
{
    // unique_ptr to an array frees with delete[], so the buffer has to come from new[].
    std::unique_ptr<WCHAR[]> copy(StringToNewBuffer(CString(u"標楷體")));
    EXPECT_EQ(std::u16string(copy.get()), u"標楷體");
    std::unique_ptr<WCHAR[]> empty(StringToNewBuffer(CString()));
    // An empty string still yields a buffer, holding just the terminator.
    EXPECT_EQ(empty[0], 0);
}

TEST(GdiplusBitmapFromGdi, RowsKeepTheirOrderAndColours)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(4, 3, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bmp);
    CBrush red(RGB(255, 0, 0)), blue(RGB(0, 0, 255));
    { const CRect top(0, 0, 4, 1); dc.FillRect(&top, &red); }  // top row red
    { const CRect rest(0, 1, 4, 3); dc.FillRect(&rest, &blue); } // the rest blue
    // Takes the bitmap out of the DC before its handle is converted: GDI calls such as GetDIBits
    // require a bitmap that is not selected into a DC.
    dc.SelectObject(old);

    std::unique_ptr<Gdiplus::Bitmap> gp(CreateGdiplusBitmapFromHBitmap(HBITMAP(bmp.GetSafeHandle())));
    ASSERT_TRUE(gp);
    EXPECT_EQ(gp->GetWidth(), 4u);
    EXPECT_EQ(gp->GetHeight(), 3u);
    Gdiplus::Color c;
    // Row 0 is red and rows 1 and 2 are blue. An upside-down copy would read blue here, and
    // swapped channels would exchange the R and B values.
    gp->GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetR(), 255);
    EXPECT_EQ(c.GetB(), 0);
    gp->GetPixel(1, 2, &c);
    EXPECT_EQ(c.GetR(), 0);
    EXPECT_EQ(c.GetB(), 255);

    EXPECT_EQ(CreateGdiplusBitmapFromHBitmap(nullptr), nullptr);
}

TEST(FolderFunctions, ListsOneExtensionCaseInsensitivelyAndSkipsSystemFiles)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/";
    for (const char* n : {"a.JPG", "b.jpg", "c.jpeg", "Thumbs.db", "x.fio#1#2!.jpg", ".hidden.jpg", "d.bmp"})
        touch(d + n);
    QDir(d).mkdir("folder.jpg");

    CStringList list;
    ListFilesByExtension(CString(tmp.path()), CString(u"jpg"), list); // separator added
    // c.jpeg is left out because the whole extension must match, and folder.jpg because it is a
    // folder. Entries carry the full path; the set leaves their order open.
    EXPECT_EQ(names(list), (std::set<QString>{d + "a.JPG", d + "b.jpg"}));

    CStringList appended;
    appended.AddTail(CString(u"kept"));
    ListFilesByExtension(CString(d), CString(u"bmp"), appended);
    // The kept entry plus d.bmp: results are added to the list without clearing it first.
    EXPECT_EQ(appended.GetCount(), 2);
    EXPECT_EQ(appended.GetHead(), CString(u"kept"));
}

TEST(FolderFunctions, DeleteFolderTreeEmptiesFilesKeepsFoldersAndNeverFollowsLinks)
{
    QTemporaryDir tmp, outside;
    const QString d = tmp.path() + "/";
    QDir(d).mkpath("sub/deeper");
    touch(d + "top.txt");
    touch(d + "sub/ro.txt", true);
    touch(d + "sub/deeper/x.png");
    touch(outside.path() + "/precious.txt");
    ASSERT_TRUE(QFile::link(outside.path(), d + "sub/link-to-outside"));
    ASSERT_TRUE(QFile::link(outside.path() + "/precious.txt", d + "file-link"));

    DeleteFolderTree(CString(d));

    EXPECT_FALSE(QFile::exists(d + "top.txt"));
    EXPECT_FALSE(QFile::exists(d + "sub/ro.txt"));
    EXPECT_FALSE(QFile::exists(d + "sub/deeper/x.png"));
    EXPECT_TRUE(QDir(d + "sub/deeper").exists());
    // isSymLink looks at the link itself, whereas exists would follow it to the target.
    EXPECT_FALSE(QFileInfo(d + "sub/link-to-outside").isSymLink());
    EXPECT_FALSE(QFileInfo(d + "file-link").isSymLink());
    EXPECT_TRUE(QFile::exists(outside.path() + "/precious.txt"));

    DeleteFolderTree(CString()); // nothing happens

    // A folder that is itself a link is not followed either.
    touch(outside.path() + "/also-precious.txt");
    ASSERT_TRUE(QFile::link(outside.path(), tmp.path() + "/folder-link"));
    // With a trailing slash the system resolves the link to its target, so a link check on the
    // path as given would see an ordinary folder.
    DeleteFolderTree(CString(tmp.path() + "/folder-link/"));
    EXPECT_FALSE(EmptyFolder(CString(tmp.path() + "/folder-link"), true));
    EXPECT_TRUE(QFile::exists(outside.path() + "/also-precious.txt"));
}

// The one deleter behind every caller: with sub-folders removed, a sub-folder we may not write
// or list is opened up and emptied too; the folder itself stays.
TEST(FolderFunctions, EmptyFolderRemovesSubfoldersOnRequest)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + "/";
    QDir(d).mkpath("sub/locked");
    touch(d + "sub/locked/inside.txt");
    touch(d + "top.txt");
    // An ordinary user cannot remove entries from a folder without write permission on it, so the
    // mode has to change before inside.txt can go.
    QFile::setPermissions(d + "sub/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    EXPECT_TRUE(EmptyFolder(CString(d), false));
    EXPECT_TRUE(QDir(d + "sub/locked").exists());
    EXPECT_FALSE(QFile::exists(d + "sub/locked/inside.txt"));

    touch(d + "sub/again.txt");
    EXPECT_TRUE(EmptyFolder(CString(tmp.path()), true));
    EXPECT_TRUE(QDir(d).exists());
    // Hidden and System are included so that a leftover dot file or broken link also counts.
    EXPECT_TRUE(QDir(d).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    // Paths that name no folder to empty are refused with FALSE: an empty string, the root, a
    // missing folder and a plain file.
    EXPECT_FALSE(EmptyFolder(CString(), true));
    EXPECT_FALSE(EmptyFolder(CString(u"/"), true));
    EXPECT_FALSE(EmptyFolder(CString(d + "missing"), true));
    touch(d + "file");
    EXPECT_FALSE(EmptyFolder(CString(d + "file"), true));
}
