// The picture choosers' thumbnail list: the painter each parent dialog gets (clip-art picker,
// backdrop picker, mask shapes, HTML templates), the GIF marker and the fade pattern, the
// imported pictures' thumbnail cache (8-bit 80 x 80 BMP files with numbered names, recorded in
// the main CFG) and what removing an imported picture may delete.
#include "../app/AppTestSupport.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CImageDlg.h"
#include "catalogue/CListImg.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CImageCropDlg.h"
#include "resources/ProgramBitmaps.h"
#include "resources/StringResources.h"
#include "support/WinTestKit.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace win = velmet::test::win;

// The HTML settings dialog as the list knows it: by its class name.
namespace {
// The class adds nothing to CDialog but the runtime class information made by DECLARE_DYNAMIC and
// IMPLEMENT_DYNAMIC. That information holds this exact name, so renaming the class would change
// the parent kind the list reports in the last test.
class CHtmlTempDlg : public CDialog {
    DECLARE_DYNAMIC(CHtmlTempDlg)
public:
    CHtmlTempDlg() : CDialog(0) {}
};
} // namespace
// Stands at global scope, which encloses the unnamed namespace, so the macro may define the
// class's members here.
IMPLEMENT_DYNAMIC(CHtmlTempDlg, CDialog)

namespace {

// The list's control id must be the same in the template and in SubclassDlgItem, or the
// subclassing finds no window.
constexpr UINT kListId = 1001;
// The pixel checks rely on this width: entry n starts at x = n * kCellWidth, so entry 1 starts at
// 117.
constexpr int kCellWidth = 117;
constexpr int kCellHeight = 118;

// Builds the dialog in memory, so no dialog resource is needed. The list box is owner-drawn, which
// leaves the painting to CListImg, and multi-column, so the entries run across. Its size here is
// provisional: ChooserFixture::Create sets the size in pixels.
DialogTemplate ChooserTemplate()
{
    DialogTemplate t;
    t.nID = 0;
    t.caption = CString(u"圖片");
    t.size = CSize(300, 120);
    t.dwStyle = WS_POPUP | WS_VISIBLE;
    t.Add(kListId, CString(u"ListBox"), CString(),
          LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTICOLUMN | LBS_NOTIFY | WS_HSCROLL, 0, 0, 280, 100);
    return t;
}

// Changes the file only. A test that calls this after AppFixture has created the profiles must
// follow it with ReloadProfiles.
void WriteProfile(const QString& path, const QString& text) { apptest::WriteFile(path, apptest::CfgBytes(text)); }

// A private folder whose path is in lower case: the profile keeps its keys in lower case, so a
// picture listed by its path must be found under the lower-cased path.
struct LowerCaseDir {
    QString root;
    LowerCaseDir()
    {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for several folders within one process.
        root = QDir::tempPath().toLower() + QStringLiteral("/velmet-listimg-%1-%2")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(++counter);
        // A folder left by an earlier process with the same id would add old thumbnails, and the
        // numbered names the tests expect would shift.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }
    ~LowerCaseDir() { QDir(root).removeRecursively(); }
    QString path() const { return root; }
    QString filePath(const QString& name) const { return root + QLatin1Char('/') + name; }
};

// An application with its four profiles in a private folder; the main CFG holds cfg.
struct AppFixture {
    // Declared first so that it is destroyed last: the folder goes only after the application,
    // whose profiles lie in it, is gone.
    LowerCaseDir dir;
    // These initialisers run before the constructor's body, so they copy the global folders before
    // the body replaces them.
    CString savedUser = g_strUserDir, savedProg = g_strProgDir, savedLibs = g_strLibsDir,
            savedAddIn = g_strAddInLibsDir, savedHtml = g_strHtmlReadyDir;
    CDtpApp app;
    QString preview;

    // The order matters: the user folder is set first because the profile paths are built from it,
    // and all four files are written before CreateProfiles runs.
    explicit AppFixture(const QString& cfg)
    {
        StringResources::Install();
        ProgramBitmaps::Install();
        g_strUserDir = dir.path() + QStringLiteral("/");
        // Program files are read from the source tree, while all the user folders below lie in the
        // private folder.
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
        g_strLibsDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/Libs/"));
        g_strAddInLibsDir = g_strUserDir + QStringLiteral("AddIn/Libs/");
        g_strHtmlReadyDir = g_strUserDir + QStringLiteral("Html/");
        app.m_strCfgPath = g_strUserDir + QStringLiteral("VELMETU.CFG");
        app.m_strDetailCatyPath = g_strUserDir + QStringLiteral("DetailCatyU.cfg");
        app.m_strGifTemplatePath = g_strUserDir + QStringLiteral("GifTemplateU.cfg");
        app.m_strFramePath = g_strUserDir + QStringLiteral("FRAME.CFG");
        WriteProfile(app.m_strCfgPath, cfg);
        WriteProfile(app.m_strDetailCatyPath, QString());
        WriteProfile(app.m_strGifTemplatePath, QString());
        WriteProfile(app.m_strFramePath, QString());
        app.CreateProfiles();
        preview = dir.filePath(QStringLiteral("ImportPreview")) + QStringLiteral("/");
        // Ends in a slash, so a thumbnail's path is this text followed by the file name. The
        // constructor does not create the folder.
        app.m_strImportPreviewDir = CString(preview);
    }
    ~AppFixture()
    {
        // Closes the profiles while their files still exist; the member destructors, which remove
        // the folder, run only after this body.
        app.DeleteProfiles();
        g_strUserDir = savedUser;
        g_strProgDir = savedProg;
        g_strLibsDir = savedLibs;
        g_strAddInLibsDir = savedAddIn;
        g_strHtmlReadyDir = savedHtml;
    }
    // Writes a picture of one flat colour, so a test can find it on the screen by counting pixels.
    // Missing subfolders are made. A failed save is reported with EXPECT, since ASSERT cannot be
    // used in a function that returns a value, and the path is returned in either case.
    QString Picture(const QString& relative, QColor colour, QSize size = QSize(60, 40), int format = ImageFileWriter::kFormatPng)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_EQ(ImageFileWriter::Save(path, image, format), ImageFileWriter::Result::Saved);
        return path;
    }
};

// A chooser dialog of class Dlg with the thumbnail list as its list control.
template <class Dlg>
struct ChooserFixture {
    // The dialog comes before the list so that the list, its child control, is destroyed first.
    Dlg dlg;
    CListImg list;
    template <class... Args>
    explicit ChooserFixture(Args&&... args) : dlg(std::forward<Args>(args)...)
    {
    }
    // Call this after giving the dialog its category, fade flag or mask names, as the tests do. It
    // returns void because ASSERT_TRUE needs that.
    void Create(const QStringList& rows)
    {
        ASSERT_TRUE(dlg.CreateIndirect(ChooserTemplate(), nullptr));
        ASSERT_TRUE(list.SubclassDlgItem(kListId, &dlg));
        // Gives 3 * 117 + 4 = 355 by 118 + 20 = 138 pixels: three columns, but one row only, as a
        // second would need 236. Entries 0 to 2 therefore lie side by side, where the pixel checks
        // look for them.
        list.MoveWindow(0, 0, 3 * kCellWidth + 4, kCellHeight + 20);
        list.SetColumnWidth(kCellWidth);
        list.SetItemHeight(0, kCellHeight);
        for (const QString& row : rows)
            list.AddString(CString(row));
    }
    // Forces a full repaint before taking the picture, so a selection or dialog state set just
    // before is drawn. The fixed RGB32 format lets the tests compare pixel values directly.
    QImage Shot(const char* name)
    {
        list.Invalidate();
        list.UpdateWindow();
        win::settle();
        return QImage(win::grabPng(&list, QStringLiteral("catalogue"), QString::fromLatin1(name)))
            .convertToFormat(QImage::Format_RGB32);
    }
};

// How many pixels of the rectangle have the colour, or satisfy the test.
int Count(const QImage& image, const QRect& rect, const std::function<bool(QRgb)>& test)
{
    // QRect's bottom and right are inclusive, hence <=. Points outside the image count as no
    // match, so a wrongly placed rectangle gives 0 rather than an error; a check that expects 0
    // should be paired with one that expects hits.
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.valid(x, y) && test(image.pixel(x, y)) ? 1 : 0;
    return n;
}
int Count(const QImage& image, const QRect& rect, QRgb colour)
{
    // Drops the alpha byte from both sides, so 0xFFDC0000 and 0x00DC0000 count as the same colour.
    return Count(image, rect, [colour](QRgb p) { return (p & 0xFFFFFF) == (colour & 0xFFFFFF); });
}
// A thumbnail's red after the cache's 16-bit and 8-bit steps.
bool Reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60; }

// All zeros means that no BMP header could be read, which fails the size checks.
struct BmpHeader {
    int width = 0, height = 0, bits = 0;
};
BmpHeader ReadBmpHeader(const QString& path)
{
    const QByteArray bytes = apptest::ReadFile(path);
    BmpHeader h;
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the three reads below
    // stay inside the data.
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return h;
    std::int32_t w, hh;
    std::uint16_t bits;
    // The width lies at byte 18, the height at 22 and the bits per pixel at 28. memcpy is used
    // because these places need not be aligned for an integer.
    std::memcpy(&w, bytes.constData() + 18, 4);
    std::memcpy(&hh, bytes.constData() + 22, 4);
    std::memcpy(&bits, bytes.constData() + 28, 2);
    h.width = w;
    // A negative height marks a BMP stored from the top row down; only its size matters here.
    h.height = hh < 0 ? -hh : hh;
    h.bits = bits;
    return h;
}

} // namespace

TEST(CListImg, NamesOfThumbnailsAndImportedPictures)
{
    // Only the last extension is replaced, so x.y.png keeps its inner dot, and the dot in the
    // folder b.c is not taken for an extension. The folder part stays and is upper-cased too.
    const std::pair<const char16_t*, const char16_t*> thumbs[] = {
        {u"animal01.wmf", u"ANIMAL01.BMP"}, {u"/a/b.c/heart", u"/A/B.C/HEART.BMP"}, {u"x.y.png", u"X.Y.BMP"}};
    for (const auto& [path, name] : thumbs)
        EXPECT_EQ(QString(CListImg::ThumbnailName(CString(path))), QString::fromUtf16(name));
    // Length is counted in characters, not bytes: the ten-character Chinese name stays whole and
    // the twelve-character one is cut to ten. Both slashes and backslashes end the folder part.
    const std::pair<const char16_t*, const char16_t*> shown[] = {
        {u"/p/abcdefghijk.png", u"abcdefghijk"},       // 11 characters: whole
        {u"/p/abcdefghijkl.png", u"abcdefghij..."},    // 12: the first 10 and "..."
        {u"C:\\pics\\花園小徑與噴泉的早晨.jpg", u"花園小徑與噴泉的早晨"},
        {u"C:\\pics\\花園小徑與噴泉的早晨散步.jpg", u"花園小徑與噴泉的早晨..."},
        {u"noext", u"noext"}};
    for (const auto& [path, name] : shown)
        EXPECT_EQ(QString(CListImg::ImportDisplayName(CString(path))), QString::fromUtf16(name));
    // An equals sign would end the key early and a line break would end the entry. Tab, U+0085 and
    // the empty path are refused as well.
    const std::pair<const char16_t*, bool> keys[] = {{u"/home/u/a.png", true},  {u"/home/u/a=b.png", false},
                                                     {u"/home/u/a\nb.png", false}, {u"/home/u/a\tb.png", false},
                                                     {u"/home/u/a\u0085b.png", false}, {u"", false}};
    for (const auto& [path, safe] : keys)
        EXPECT_EQ(CListImg::IsProfileKeySafe(CString(path)) != FALSE, safe) << QString::fromUtf16(path).toStdString();
    // The longer side becomes 80. For 200 x 100 the other side is 100 * 80 / 200 = 40; for 30 x 90
    // it is 30 * 80 / 90 = 26.67, cut down to 26 rather than rounded.
    EXPECT_EQ(CListImg::FittedThumbnailSize(200, 100), CSize(80, 40));
    EXPECT_EQ(CListImg::FittedThumbnailSize(30, 90), CSize(26, 80));
}

// The three sources differ in folder, letter case or extension, yet all lead to the name
// HEART.BMP, so numbers have to keep their thumbnails apart.
TEST(CListImg, ReadingAnImportedPictureMakesNumberedEightBitThumbnails)
{
    AppFixture f{QString{}};
    const QString a = f.Picture(QStringLiteral("one/Heart.png"), QColor(200, 0, 0));
    const QString b = f.Picture(QStringLiteral("two/heart.png"), QColor(0, 160, 0));
    const QString c = f.Picture(QStringLiteral("three/HEART.jpg"), QColor(0, 0, 200), QSize(40, 40), ImageFileWriter::kFormatJpg);
    CListImg list;

    const QString thumbA = list.ImportThumbnail(CString(a));
    const QString thumbB = list.ImportThumbnail(CString(b));
    EXPECT_EQ(thumbA, f.preview + QStringLiteral("HEART.BMP"));
    EXPECT_EQ(thumbB, f.preview + QStringLiteral("HEART1.BMP"));
    for (const QString& t : {thumbA, thumbB}) {
        const BmpHeader h = ReadBmpHeader(t);
        // The file is a full 80 x 80 although the source is 60 x 40.
        EXPECT_EQ(h.width, 80) << t.toStdString();
        EXPECT_EQ(h.height, 80) << t.toStdString();
        EXPECT_EQ(h.bits, 8) << t.toStdString();
    }
    // Recorded in the main CFG; read again, the same file.
    EXPECT_EQ(QString(f.app.GetCfgString(CString(u"Import"), CString(a))), thumbA);
    EXPECT_EQ(QString(f.app.GetCfgString(CString(u"Import"), CString(b))), thumbB);
    // A second call must return the recorded file; making a new one would give HEART2.BMP.
    EXPECT_EQ(list.ImportThumbnail(CString(a)), CString(thumbA));
    // The thumbnail shows the picture: red in the middle of the first.
    const QImage shown(thumbA);
    // The limits are loose because the reduction to 8 bits may shift the original red of 200.
    EXPECT_GT(qRed(shown.pixel(40, 40)), 150);
    EXPECT_LT(qGreen(shown.pixel(40, 40)), 60);

    // A value naming a deleted file gets a new file, numbered past the names taken, and the key
    // is rewritten.
    f.app.WriteCfgString(CString(u"Import"), CString(c), CString(f.preview + QStringLiteral("GONE.BMP")));
    // GONE.BMP was never written, so the recorded value is of no use. HEART.BMP and HEART1.BMP
    // belong to the first two pictures, which leaves HEART2.BMP.
    const QString thumbC = list.ImportThumbnail(CString(c));
    EXPECT_EQ(thumbC, f.preview + QStringLiteral("HEART2.BMP"));
    EXPECT_EQ(QString(f.app.GetCfgString(CString(u"Import"), CString(c))), thumbC);

    // A path that cannot be a profile key gets no entry and no file.
    const QString odd = f.Picture(QStringLiteral("odd/a=b.png"), QColor(0, 0, 0));
    EXPECT_TRUE(list.ImportThumbnail(CString(odd)).IsEmpty());
    EXPECT_FALSE(QFile::exists(f.preview + QStringLiteral("A=B.BMP")));
    // Searched in lower case because the profile keeps its keys that way.
    EXPECT_TRUE(QString(f.app.GetCfgKeys(CString(u"Import"))).indexOf(QStringLiteral("a=b")) < 0);
}

TEST(CListImg, RemovingAnImportedPictureDeletesOnlyTheThumbnailItMade)
{
    AppFixture f{QString{}};
    const QString a = f.Picture(QStringLiteral("one/Heart.png"), QColor(200, 0, 0));
    const QString b = f.Picture(QStringLiteral("two/Star.png"), QColor(0, 200, 0));
    CListImg list;
    const QString thumbA = list.ImportThumbnail(CString(a));
    ASSERT_TRUE(QFile::exists(thumbA));
    // A value pointing at another file in the same folder, and one at the picture itself.
    const QString other = f.Picture(QStringLiteral("ImportPreview/MINE.BMP"), QColor(1, 2, 3), QSize(4, 4), ImageFileWriter::kFormatBmp);
    // MINE.BMP lies in the thumbnail folder, so its place alone must not be enough for deletion;
    // its name is not one derived from Star.png.
    f.app.WriteCfgString(CString(u"Import"), CString(b), CString(other));

    CListImg::RemoveImportThumbnail(CString(a));
    EXPECT_FALSE(QFile::exists(thumbA));
    EXPECT_TRUE(QFile::exists(a)) << "the picture itself stays";
    EXPECT_TRUE(f.app.GetCfgString(CString(u"Import"), CString(a)).IsEmpty());

    CListImg::RemoveImportThumbnail(CString(b));
    EXPECT_TRUE(QFile::exists(other)) << "a file the list did not make stays";
    EXPECT_TRUE(QFile::exists(b));
    // The entry goes even though its file was kept.
    EXPECT_TRUE(f.app.GetCfgString(CString(u"Import"), CString(b)).IsEmpty());

    f.app.WriteCfgString(CString(u"Import"), CString(b), CString(b));
    CListImg::RemoveImportThumbnail(CString(b));
    EXPECT_TRUE(QFile::exists(b)) << "a value naming the picture never deletes it";
}

TEST(CListImg, TheClipArtPickerPaintsFacesThumbnailsNamesAndTheGifMarker)
{
    AppFixture f{QString{}};
    const QString red = f.Picture(QStringLiteral("p/redsquarelongname.png"), QColor(220, 0, 0), QSize(50, 50));
    // The file holds a single picture, so the marker does not depend on there being several
    // frames.
    const QString gif = f.Picture(QStringLiteral("p/moving.gif"), QColor(0, 0, 220), QSize(50, 50), ImageFileWriter::kFormatGif);
    const QString green = f.Picture(QStringLiteral("p/green.png"), QColor(0, 180, 0), QSize(80, 40));
    // The paths are the keys and the values stay empty, so the names drawn have to come from the
    // file names.
    WriteProfile(f.app.m_strCfgPath, QStringLiteral("[Import]\r\n%1=\r\n%2=\r\n%3=\r\n").arg(red, gif, green));
    f.app.ReloadProfiles();

    // Carries the count from the plain pass to the faded one, so false must come first in the
    // loop.
    int plainReds = 0;
    for (const bool fade : {false, true}) {
        SCOPED_TRACE(fade);
        ChooserFixture<CImageDlg> c(nullptr);
        c.dlg.m_strCategory = CString(u"Import");
        c.dlg.OnSelchangeCategory();
        c.dlg.m_bFade = fade;
        // Confirms that entries keep the order of the file, so the rows added next match the
        // dialog's pictures by index.
        ASSERT_EQ(c.dlg.GetPicturePath(2), CString(green));
        c.Create({QStringLiteral("紅"), QStringLiteral("動"), QStringLiteral("綠")});
        EXPECT_EQ(c.list.GetParentKind(), CListImg::ParentKind::ClipArt);
        c.list.SetCurSel(1);
        const QImage shot = c.Shot(fade ? "listimg-clipart-faded" : "listimg-clipart");
        ASSERT_FALSE(shot.isNull());
        // Entry 0: the red thumbnail from the cache in the middle of its face.
        const QRect middle0(kCellWidth / 2 - 10, kCellHeight / 2 - 15, 20, 20);
        const int reds = Count(shot, middle0, Reddish);
        if (fade) {
            EXPECT_LT(reds, plainReds) << "the pattern lightens part of the thumbnail";
            EXPECT_GT(reds, 0);
        } else {
            // Unfaded, all 20 * 20 = 400 pixels of the middle square must be red.
            EXPECT_EQ(reds, middle0.width() * middle0.height());
            plainReds = reds;
        }
        // The animated entry carries the marker at its face's lower right.
        const QRect marker(kCellWidth + 2 + CListImg::kFaceWidth - 18, 2 + CListImg::kFaceHeight - 18, 16, 16);
        // The 16-pixel square ends two pixels inside the face's right and lower edges. The same
        // square in entry 0 is checked next, to show that the marker belongs to the GIF alone.
        EXPECT_GT(Count(shot, marker, qRgb(160, 0, 0)), 20);
        const QRect noMarker(2 + CListImg::kFaceWidth - 18, 2 + CListImg::kFaceHeight - 18, 16, 16);
        EXPECT_EQ(Count(shot, noMarker, qRgb(160, 0, 0)), 0);
        // The selected entry's name is red; the imported names are the shortened file names.
        EXPECT_GT(Count(shot, QRect(kCellWidth, CListImg::kNameTop, kCellWidth, 16), qRgb(255, 0, 0)), 0);
        EXPECT_EQ(Count(shot, QRect(0, CListImg::kNameTop, kCellWidth, 16), qRgb(255, 0, 0)), 0);
    }
    // The cache file keeps the whole upper-cased name; only the name on the screen is shortened,
    // here to redsquarel...
    EXPECT_TRUE(QFile::exists(f.preview + QStringLiteral("REDSQUARELONGNAME.BMP")));
}

TEST(CListImg, TheBackdropPickersFirstEntryShowsOnlyItsFace)
{
    AppFixture f{QString{}};
    const QString blue = f.Picture(QStringLiteral("b/blue.png"), QColor(0, 0, 230), QSize(60, 60));
    WriteProfile(f.app.m_strCfgPath, QStringLiteral("[CTGY_B]\r\n%1=藍\r\n").arg(blue));
    f.app.ReloadProfiles();
    ChooserFixture<CBackdropDlg> c(nullptr);
    c.dlg.m_strCategory = CString(u"CTGY_B");
    c.dlg.OnSelchangeCategory();
    // One profile entry gives two rows, because the dialog puts a blank choice first.
    ASSERT_EQ(c.dlg.GetRows().size(), 2);
    c.Create(c.dlg.GetRows());
    EXPECT_EQ(c.list.GetParentKind(), CListImg::ParentKind::Backdrop);
    const QImage shot = c.Shot("listimg-backdrop");
    EXPECT_EQ(Count(shot, QRect(0, 0, kCellWidth, kCellHeight), qRgb(0, 0, 230)), 0) << "空白 has no picture";
    // The picture itself, stretched over its whole cell.
    EXPECT_GT(Count(shot, QRect(kCellWidth + 10, 10, kCellWidth - 20, 60), qRgb(0, 0, 230)), 1000);
}

TEST(CListImg, ASelectedMaskBecomesTheDialogsMaskOncePerChange)
{
    AppFixture f{QString{}};
    ChooserFixture<CImageCropDlg> c(nullptr, nullptr);
    c.dlg.m_maskNames = QStringList{QStringLiteral("HEART"), QStringLiteral("STAR"), QStringLiteral("OVAL")};
    c.Create({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EXPECT_EQ(c.list.GetParentKind(), CListImg::ParentKind::MaskShapes);
    c.list.SetCurSel(1);
    const QImage shot = c.Shot("listimg-masks");
    // SetCurSel was the only action on the list, so the dialog gets its mask name from the list
    // itself, by the time the list has been painted.
    EXPECT_EQ(QString(c.dlg.m_strMaskName), QStringLiteral("STAR"));
    EXPECT_EQ(c.dlg.GetPreviewRedrawCount(), 1);
    // The selected entry's outline is blue, the others white.
    CRect second;
    c.list.GetItemRect(1, &second);
    // Samples the left edge of the outline, 20 pixels down. The value is in QRgb order, so
    // 0x0000FF is blue.
    EXPECT_EQ(shot.pixel(second.left, second.top + 20) & 0xFFFFFF, 0x0000FFu);
    c.Shot("listimg-masks-again");
    // Shot repaints the whole list, so a redraw request on each paint would have raised the count
    // to 2.
    EXPECT_EQ(c.dlg.GetPreviewRedrawCount(), 1) << "no change, no redraw";
    c.list.SetCurSel(2);
    c.Shot("listimg-masks-third");
    EXPECT_EQ(QString(c.dlg.m_strMaskName), QStringLiteral("OVAL"));
    EXPECT_EQ(c.dlg.GetPreviewRedrawCount(), 2);
}

TEST(CListImg, TheHtmlTemplateListDrawsEachTemplatesPreview)
{
    AppFixture f{QString{}};
    // The row text is the name of a folder under the HTML folder, and the picture is that folder's
    // preview.bmp.
    f.Picture(QStringLiteral("Html/Spring/preview.bmp"), QColor(0, 200, 0), QSize(40, 30), ImageFileWriter::kFormatBmp);
    ChooserFixture<CHtmlTempDlg> c;
    c.Create({QStringLiteral("Spring"), QStringLiteral("Missing")});
    EXPECT_EQ(c.list.GetParentKind(), CListImg::ParentKind::HtmlTemplates);
    c.list.SetCurSel(0);
    const QImage shot = c.Shot("listimg-html");
    EXPECT_GT(Count(shot, QRect(0, 0, kCellWidth, kCellHeight), qRgb(0, 200, 0)), 500);
    EXPECT_GT(Count(shot, QRect(0, 0, kCellWidth, kCellHeight), qRgb(255, 0, 0)), 100) << "the red frame";
    // The second template has no folder, so its cell must be painted without a picture and without
    // repeating the first one's.
    EXPECT_EQ(Count(shot, QRect(kCellWidth, 0, kCellWidth, kCellHeight), qRgb(0, 200, 0)), 0);
}
