// The enhanced-metafile source: the shared cache, loading from files and from the clip-art
// pack, colour rules of the record procedures, recolouring, the shadow and backing passes,
// drawing turned and zoomed, export, and the conversion of a metafile into a PNG picture.
#include "EmfFixtures.h"

#include "../controls/SkinFixtures.h"
#include "adapters/metafile/EmfPlayback.h"
#include "settings/ProgramFolders.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/CEmfFile.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using emftest::squareEmf;
using emftest::writeBytes;

namespace {

// Only the format is filled in, and the other fields keep whatever a new KitFileInfo gives them.
KitFileInfo emfInfo()
{
    KitFileInfo info;
    info.nFormat = kPictureFormatEmf;
    return info;
}

// With bShare 1 the source goes through the shared cache, with 0 it keeps a picture of its own;
// nMode is the colour mode. A failed load still returns an object, so callers check IsLoaded
// before drawing.
std::unique_ptr<CEmfFile> load(const QString& path, int bShare = 1, int nMode = 0)
{
    return std::make_unique<CEmfFile>(CString(path), 0, bShare, nMode, COLORREF(0), 0, 0, 0, 0, 0, 0, 0, 0);
}

// The library packs shipped with the program, copied into the guard's library folder.
bool installShippedPacks()
{
    // QFile::copy does not overwrite, so this fails if either file is already in the target
    // folder. It needs a live FolderGuard, because the target is read from g_strLibsDir at the
    // time of the call.
    const QString from = velmet::test::sourceDir() + QStringLiteral("/data/Libs/");
    return QFile::copy(from + QStringLiteral("PACKPEM.DAT"), g_strLibsDir + QStringLiteral("PACKPEM.DAT"))
        && QFile::copy(from + QStringLiteral("PEMIDX.DAT"), g_strLibsDir + QStringLiteral("PEMIDX.DAT"));
}

// Sets size and rotation before each draw, so one source can be drawn repeatedly without keeping
// the last call's angle. The default ground is opaque white, which lets tests treat every other
// colour as ink.
QImage drawn(CEmfFile& source, int side, int angle = 0, QRgb background = 0xFFFFFFFF)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(background);
    CDC dc(&image);
    source.SetSize(CRect(0, 0, side, side));
    source.SetRotation(angle);
    source.Draw(&dc, CRect(0, 0, side, side));
    return image;
}

// Builds a zeroed metafile record: type at offset 0, byte length at 4, parameters from 8 on. The
// length must be at least 8, or the two header writes run past the array.
QByteArray record(DWORD type, int bytes)
{
    QByteArray r(bytes, '\0');
    qToLittleEndian<quint32>(type, r.data());
    qToLittleEndian<quint32>(quint32(bytes), r.data() + 4);
    return r;
}
// Offsets count from the start of the record, header included, so 16 is the third parameter.
quint32 dwordAt(const QByteArray& r, int at) { return qFromLittleEndian<quint32>(r.constData() + at); }
void putDword(QByteArray& r, int at, quint32 v) { qToLittleEndian<quint32>(v, r.data() + at); }

// Each channel is compared with the level on its own, so a tinted colour of the same brightness
// fails. A slack of 0 asks for the exact grey.
bool isGrey(QRgb p, int level, int slack = 6)
{
    return std::abs(qRed(p) - level) <= slack && std::abs(qGreen(p) - level) <= slack
        && std::abs(qBlue(p) - level) <= slack;
}

} // namespace

TEST(CEmfFile, TwoPicturesOfOneFileShareOneEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("square.emf"));
    ASSERT_TRUE(writeBytes(path, squareEmf(0x0000FF)));
    {
        auto a = load(path);
        auto b = load(path.toUpper() == path ? path : dir.filePath(QStringLiteral("SQUARE.EMF")));
        // The second one named the file in other letters: still the same entry.
        ASSERT_TRUE(a->IsLoaded());
        ASSERT_TRUE(b->IsLoaded());
        EXPECT_EQ(CEmfFile::CacheEntryCount(), 1);
        EXPECT_EQ(CEmfFile::UseCountOf(CString(path)), 2);
        // Equal handles prove that the picture itself is shared, not merely loaded twice with the
        // same content.
        EXPECT_EQ(a->GetPicture(), b->GetPicture());
        EXPECT_EQ(a->GetWidth(), b->GetWidth());

        // Copying a sharing source takes one more use of the entry: 2 becomes 3, and dropping the
        // copy and the first source leaves 1.
        auto copy = std::make_unique<CEmfFile>(*a);
        EXPECT_EQ(CEmfFile::UseCountOf(CString(path)), 3);
        copy.reset();
        a.reset();
        EXPECT_EQ(CEmfFile::UseCountOf(CString(path)), 1);
        const QImage image = drawn(*b, 100);
        // COLORREF keeps red in its low byte and QRgb keeps it in the third, so the fixture's
        // 0x0000FF is read back as 0xFF0000.
        EXPECT_EQ(image.pixel(50, 50) & 0xFFFFFF, 0xFF0000u) << "the one left still draws";
    }
    // The block above has ended, so the last user is gone; the cache itself must go with its last
    // entry.
    EXPECT_FALSE(CEmfFile::CacheExists());
    EXPECT_EQ(CEmfFile::InstanceCount(), 0);

    // Without the cache each source keeps its own picture, and a copy its own copy.
    auto own = load(path, 0);
    ASSERT_TRUE(own->IsLoaded());
    // The count can be asked for while no cache exists, and is then 0.
    EXPECT_EQ(CEmfFile::CacheEntryCount(), 0);
    CEmfFile copy(*own);
    ASSERT_TRUE(copy.IsLoaded());
    EXPECT_NE(copy.GetPicture(), own->GetPicture());
}

TEST(CEmfFile, FactoryLoadsFilesAndPackItemsAndRefusesOthers)
{
    skintest::FolderGuard folders;
    ASSERT_TRUE(installShippedPacks());
    // Answers each message box with OK and records it, so a failed load can be checked without
    // waiting for a user.
    AfxMessageBoxHook boxes(IDOK);

    // An item of the shipped pack, by name in any letters.
    std::unique_ptr<CImage> item(CreatePictureSource(CString(u"deco01.emf"), emfInfo(), 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0));
    ASSERT_NE(item, nullptr);
    // The factory returns the base class, so the class it chose from the format is checked through
    // the runtime class.
    EXPECT_TRUE(item->IsKindOf(RUNTIME_CLASS(CEmfFile)));
    EXPECT_EQ(item->GetWidth(), 150);
    EXPECT_EQ(item->GetHeight(), 150);

    // A file: its header's bounds.
    const QString path = folders.root() + QStringLiteral("square.emf");
    ASSERT_TRUE(writeBytes(path, squareEmf(0x00FF00)));
    std::unique_ptr<CImage> file(CreatePictureSource(CString(path), emfInfo(), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(file, nullptr);
    // The width comes from the bounds in the file's header, which may be a unit off the 300 that
    // was drawn.
    EXPECT_NEAR(file->GetWidth(), 300, 1);
    EXPECT_NEAR(file->GetHeight(), 300, 1);
    EXPECT_TRUE(boxes.Calls().empty());

    // Missing everywhere: no source and no message.
    EXPECT_EQ(CreatePictureSource(CString(u"nothing.emf"), emfInfo(), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(boxes.Calls().empty());

    // Not an enhanced metafile, and one whose bits are cut short: the file's message.
    const struct {
        const char* label;
        QByteArray bytes;
        const char16_t* message;
    } bad[] = {
        {"too short", QByteArray(50, 'x'), u"This file not standard placeable metafile! \n Or file format error!"},
        {"not a header", QByteArray(200, 'x'), u"This file not standard placeable metafile! \n Or file format error!"},
        {"cut short", squareEmf(0xFF).left(120), u"Unable to read metafile bits"},
    };
    // The three cases stop at different points: 50 bytes cannot hold an 88-byte metafile header,
    // 200 bytes can but have no valid signature, and the first 120 bytes of a real file start with
    // a proper header but lack the records it announces.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.label);
        // Without this the messages of earlier cases would add up and the check for exactly one
        // would fail.
        boxes.Clear();
        const QString badPath = folders.root() + QStringLiteral("bad.emf");
        // The cases reuse one file name. The result is ignored because the first round has nothing
        // to remove.
        QFile::remove(badPath);
        ASSERT_TRUE(writeBytes(badPath, c.bytes));
        EXPECT_EQ(CreatePictureSource(CString(badPath), emfInfo(), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_EQ(boxes.Calls()[0].text, CString(c.message));
        // The type also carries button flags, so the mask leaves just the icon bits to compare.
        EXPECT_EQ(boxes.Calls()[0].nType & MB_ICONMASK, UINT(MB_ICONERROR));
        EXPECT_TRUE(QFile::exists(badPath)) << "the file stays as it was";
    }
}

TEST(CEmfFile, RecolourRgb)
{
    const struct {
        const char* label;
        int mode;
        // The tint has red in its low byte, while the in and out arrays run red, green, blue. So
        // 0x000080 lifts only the first value, from 0 to 128.
        COLORREF tint;
        // A percentage of the way to white when positive, to black when negative, with the
        // fraction dropped. At 50, 0 becomes 127 and 100 becomes 100 + 77 = 177; at -50, 200
        // becomes 100.
        int fade;
        int in[3];
        int out[3];
    } cases[] = {
        {"sepia of white", 5, 0, 0, {255, 255, 255}, {226, 226, 176}},
        {"sepia of black", 5, 0, 0, {0, 0, 0}, {50, 54, 38}},
        {"duotone toward red", 1, 0x0000FF, 0, {0, 0, 0}, {255, 0, 0}},
        {"duotone of white", 1, 0x0000FF, 0, {255, 255, 255}, {255, 255, 255}},
        {"screen with a tint", 0, 0x000080, 0, {0, 100, 255}, {128, 100, 255}},
        {"fade toward white", 0, 0, 50, {0, 100, 255}, {127, 177, 255}},
        {"fade toward black", 0, 0, -50, {200, 100, 0}, {100, 50, 0}},
        {"unchanged", 0, 0, 0, {12, 34, 56}, {12, 34, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CEmfFile source;
        source.m_nColourMode = c.mode;
        source.m_crTint = c.tint;
        source.m_nFade = c.fade;
        // RecolourRgb changes its arguments in place, so the inputs are copied out of the constant
        // table first.
        int r = c.in[0], g = c.in[1], b = c.in[2];
        source.RecolourRgb(r, g, b);
        EXPECT_EQ(r, c.out[0]);
        EXPECT_EQ(g, c.out[1]);
        EXPECT_EQ(b, c.out[2]);
    }
}

TEST(CEmfFile, RecordProceduresFollowTheColourMode)
{
    // Brushes: black kept in modes 3 and 4, white in mode 2; any other colour white in 2 to 4.
    const struct {
        int mode;
        // Changed colours carry 2 in the top byte, the PALETTERGB form. In 0x02B0E2E2 the rest
        // reads blue 176, green 226, red 226, the same sepia of white that RecolourRgb gives.
        quint32 in, out;
    } brushes[] = {
        {2, 0x000000, 0x02FFFFFF}, {3, 0x000000, 0x02000000}, {4, 0x000000, 0x02000000},
        {3, 0x0000FF, 0x02FFFFFF}, {4, 0x00FF00, 0x02FFFFFF}, {5, 0xFFFFFF, 0x02B0E2E2},
    };
    for (const auto& c : brushes) {
        SCOPED_TRACE("brush in mode " + std::to_string(c.mode));
        CEmfFile source;
        source.m_nColourMode = c.mode;
        // Type 39 is a create-brush record of 24 bytes with its colour at offset 16.
        QByteArray r = record(39, 24);
        putDword(r, 16, c.in);
        // The source travels in the LPARAM, as in a metafile enumeration. Context and handle table
        // are null, so the outcome is read from the record, which the procedure edits in place.
        CEmfFile::EmfRecolourRecordProc(nullptr, nullptr, reinterpret_cast<ENHMETARECORD*>(r.data()), 0,
                                        reinterpret_cast<LPARAM>(&source));
        EXPECT_EQ(dwordAt(r, 16), c.out);
    }
    // Pens: style, width and colour.
    const struct {
        int mode;
        // Each row starts from a dotted red pen of width 7. Mode 2 makes it solid, one wide and
        // black; mode 3 keeps the width; mode 4 keeps style and width; mode 0 changes nothing and
        // adds no palette flag.
        quint32 style, width, colour;
    } pens[] = {{2, 0, 1, 0x02000000}, {3, 0, 7, 0x02000000}, {4, 2, 7, 0x02000000}, {0, 2, 7, 0x0000FF}};
    for (const auto& c : pens) {
        SCOPED_TRACE("pen in mode " + std::to_string(c.mode));
        CEmfFile source;
        source.m_nColourMode = c.mode;
        // Type 38 is a create-pen record of 28 bytes: style at 12, width at 16 and colour at 24.
        QByteArray r = record(38, 28);
        putDword(r, 12, 2); // dotted
        putDword(r, 16, 7);
        putDword(r, 24, 0x0000FF);
        CEmfFile::EmfRecolourRecordProc(nullptr, nullptr, reinterpret_cast<ENHMETARECORD*>(r.data()), 0,
                                        reinterpret_cast<LPARAM>(&source));
        EXPECT_EQ(dwordAt(r, 12), c.style);
        EXPECT_EQ(dwordAt(r, 16), c.width);
        EXPECT_EQ(dwordAt(r, 24), c.colour);
    }
    // Shadow passes: pen and brush colours become the pass's grey.
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE("shadow pass " + std::to_string(pass));
        CEmfFile source;
        // In mode 4 the ordinary procedure would turn this pen black and this brush white, so a
        // grey result shows that the shadow pass overrides the colour mode.
        source.m_nColourMode = 4;
        source.m_nShadowPass = pass;
        const quint32 grey = quint32(CEmfFile::ShadowGrey(pass));
        EXPECT_EQ(grey, (pass == 1 ? 210u : pass == 2 ? 110u : 100u));
        for (DWORD type : {DWORD(38), DWORD(39)}) {
            // One length serves both types: a pen needs all 28 bytes, a brush just the first 24.
            QByteArray r = record(type, 28);
            putDword(r, type == 38 ? 24 : 16, 0x123456);
            CEmfFile::EmfShadowRecordProc(nullptr, nullptr, reinterpret_cast<ENHMETARECORD*>(r.data()), 0,
                                          reinterpret_cast<LPARAM>(&source));
            // The grey is repeated in all three channels under the palette flag: pass 1 gives 210,
            // or 0xD2, and so 0x02D2D2D2.
            EXPECT_EQ(dwordAt(r, type == 38 ? 24 : 16), 0x02000000u | grey | grey << 8 | grey << 16);
        }
    }
    // Backing: white.
    CEmfFile backing;
    backing.m_nColourMode = 4;
    QByteArray r = record(39, 24);
    putDword(r, 16, 0x123456);
    CEmfFile::EmfBackingRecordProc(nullptr, nullptr, reinterpret_cast<ENHMETARECORD*>(r.data()), 0,
                                   reinterpret_cast<LPARAM>(&backing));
    EXPECT_EQ(dwordAt(r, 16), 0x02FFFFFFu);
    // Records too short for their colour are left alone.
    CEmfFile mode2;
    mode2.m_nColourMode = 2;
    // Twenty bytes hold the style and width but end before the colour at 24. Mode 2 would write
    // width 1 over the zero here, so the comparison also shows that such a record is not changed
    // in part.
    QByteArray shortPen = record(38, 20);
    // This shares its bytes with shortPen until the data() call below detaches them, so it keeps
    // the old content.
    const QByteArray before = shortPen;
    CEmfFile::EmfRecolourRecordProc(nullptr, nullptr, reinterpret_cast<ENHMETARECORD*>(shortPen.data()), 0,
                                    reinterpret_cast<LPARAM>(&mode2));
    EXPECT_EQ(shortPen, before);
}

TEST(CEmfFile, ColouringBookModeOutlinesFilledShapes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("path.emf"));
    ASSERT_TRUE(writeBytes(path, squareEmf(0x0000FF, 0x0000FF, 9, true)));
    auto source = load(path, 0, 2);
    ASSERT_TRUE(source->IsLoaded());
    const QImage image = drawn(*source, 200);
    image.save(dir.filePath(QStringLiteral("mode2.png")));
    // The inside stays white; the edge is a thin black line.
    EXPECT_EQ(image.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
    int dark = 0;
    // Scans eight pixels inward from the left edge at mid-height. At roughly 200 pixels for 300
    // units, a 9-unit pen would be about 6 pixels wide, over the limit of 3.
    for (int x = 0; x < 8; ++x)
        dark += qRed(image.pixel(x, 100)) < 128 ? 1 : 0;
    EXPECT_GE(dark, 1);
    EXPECT_LE(dark, 3) << "a one-unit outline, not the pen's width";
    for (int y = 0; y < 200; y += 10)
        EXPECT_NE(image.pixel(100, y) & 0xFFFFFF, 0xFF0000u) << "no red left at y " << y;
}

TEST(CEmfFile, ShadowCopiesGrowByAStepAndBackingFillsTheWholeSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("square.emf"));
    ASSERT_TRUE(writeBytes(path, squareEmf(0x0000FF, 0x0000FF)));
    auto source = load(path, 0);
    // Set after loading: the shadow is applied when the source draws, not when it reads the file.
    source->m_bShadow = 1;
    const int side = 300;
    const QImage image = drawn(*source, side);
    image.save(dir.filePath(QStringLiteral("shadow.png")));
    // w = 300: margin 20, picture 280 wide from the centre's -140; step 2, so the last and
    // largest grey copy (100) reaches 6 units past the picture's right and bottom edges.
    const int pictureRight = side / 2 - 140 + 280;
    EXPECT_EQ(image.pixel(side / 2, side / 2) & 0xFFFFFF, 0xFF0000u);
    // The picture ends at 150 - 140 + 280 = 290, and three passes of step 2 carry the shadow to
    // 296. So 293 lies in the grey band, and 299 is past it but still inside the image.
    EXPECT_TRUE(isGrey(image.pixel(pictureRight + 3, side / 2), 100)) << std::hex << image.pixel(pictureRight + 3, 150);
    EXPECT_EQ(image.pixel(pictureRight + 9, side / 2) & 0xFFFFFF, 0xFFFFFFu);

    auto backed = load(path, 0);
    backed->m_bBacking = 1;
    // A blue ground is needed here, since on white the backing could not be told from untouched
    // pixels.
    const QImage withBacking = drawn(*backed, side, 0, 0xFF0000FF);
    withBacking.save(dir.filePath(QStringLiteral("backing.png")));
    // On blue: the backing fills the whole size in white, the picture inside it stays red.
    EXPECT_EQ(withBacking.pixel(side / 2, side / 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(withBacking.pixel(5, side / 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(withBacking.pixel(side / 2, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(CEmfFile, PackItemDrawnAtTwoZoomsAndTurned)
{
    skintest::FolderGuard folders;
    ASSERT_TRUE(installShippedPacks());
    // A bare name with no folder, so the picture has to come from the pack installed above.
    auto source = load(QStringLiteral("DECO03.EMF"));
    ASSERT_TRUE(source->IsLoaded());
    const QImage small = drawn(*source, 100);
    const QImage large = drawn(*source, 300);
    const QImage turned = drawn(*source, 300, 90);
    // The same picture through a context zoomed three times: drawn at the context's pixels.
    QImage zoomed(300, 300, QImage::Format_RGB32);
    zoomed.fill(Qt::white);
    {
        CDC dc(&zoomed);
        // The mapping mode comes first, because the fixed modes ignore the extents. 100 units over
        // 300 pixels then make each unit three pixels.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(300, 300);
        source->SetSize(CRect(0, 0, 100, 100));
        // The source still holds the 90 degrees of the previous drawing.
        source->SetRotation(0);
        source->Draw(&dc, CRect(0, 0, 100, 100));
    }
    // These go to the general temporary folder, not a QTemporaryDir, so they can be looked at
    // after the run.
    const QString out = QDir::tempPath() + QStringLiteral("/velmet-emf-");
    small.save(out + QStringLiteral("small.png"));
    large.save(out + QStringLiteral("large.png"));
    turned.save(out + QStringLiteral("turned.png"));
    zoomed.save(out + QStringLiteral("zoomed.png"));

    auto inked = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu ? 1 : 0;
        return n;
    };
    const int a = inked(small), b = inked(large), c = inked(turned);
    // Makes sure there is a real picture to compare, and keeps the division by a below away from
    // zero.
    ASSERT_GT(a, 100);
    // Three times the side: about nine times the ink.
    EXPECT_NEAR(double(b) / a, 9.0, 2.0);
    // Turning keeps the amount of ink but moves it.
    EXPECT_NEAR(double(c) / b, 1.0, 0.1);
    EXPECT_NE(turned, large);
    int differ = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            differ += std::abs(qGray(zoomed.pixel(x, y)) - qGray(large.pixel(x, y))) > 64 ? 1 : 0;
    // A pixel counts as different when its grey is more than 64 levels off, which forgives
    // smoothing at edges; fewer than one such pixel is allowed for every 20 inked ones.
    EXPECT_LT(differ, b / 20) << "the zoomed context shows the picture as sharp as a large one";
    // A quarter turn of the unturned picture, done here, matches the source's own.
    const QImage byHand = large.transformed(QTransform().rotate(-90));
    // Compares every third pixel each way and divides the samples inked in both images by those
    // inked in either. Blank ground is left out, as it would raise the score of two unrelated
    // pictures.
    int same = 0, total = 0;
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 300; x += 3) {
            const bool inkA = (byHand.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
            const bool inkB = (turned.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
            total += inkA || inkB ? 1 : 0;
            same += inkA && inkB ? 1 : 0;
        }
    EXPECT_GT(double(same) / std::max(total, 1), 0.8);
}

TEST(CEmfFile, CacheUnderTwoThreads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("square.emf"));
    ASSERT_TRUE(writeBytes(path, squareEmf(0x00FF00)));
    // Holds one use throughout, so the entry outlives every round in both threads and the count
    // has a known value of 1 to return to.
    auto keep = load(path);
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            // Each round takes two uses, one by loading and one by copying, and gives both back at
            // the closing brace.
            CEmfFile a(CString(path), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            CEmfFile b(a);
            if (!a.IsLoaded() || !b.IsLoaded())
                ADD_FAILURE() << "lost the picture";
        }
    };
    std::thread other(work);
    work();
    // The counts below are final only once the other thread has released its last sources.
    other.join();
    EXPECT_EQ(CEmfFile::CacheEntryCount(), 1);
    EXPECT_EQ(CEmfFile::UseCountOf(CString(path)), 1);
    keep.reset();
    EXPECT_FALSE(CEmfFile::CacheExists());
}

TEST(CEmfFile, ConvertEmfToPngKeepsDrawnWhiteApartFromTheBackground)
{
    QTemporaryDir dir;
    CDrawImage image;
    // No metafile has been set yet, so the conversion has to report failure.
    EXPECT_FALSE(image.ConvertEmfToPng(CString(dir.filePath(QStringLiteral("none.png"))), TRUE));

    // A white square with a black edge in the middle third of the page.
    const QByteArray bits = emftest::recordEmf([](CDC& dc) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, COLORREF(0x000000));
        CBrush brush(0xFFFFFF);
        CPen* pOldPen = dc.SelectObject(&pen);
        CBrush* pOldBrush = dc.SelectObject(&brush);
        dc.Rectangle(100, 100, 200, 200);
        // Two dots stretch the picture's bounds, so the page has untouched background.
        dc.SetPixel(0, 0, 0x000000);
        dc.SetPixel(300, 300, 0x000000);
        // The old objects go back before pen and brush are destroyed at the end of the lambda, so
        // the context is not left with deleted ones.
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    });
    image.m_hEnhMetaFile = SetEnhMetaFileBits(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
    ASSERT_NE(image.m_hEnhMetaFile, nullptr);
    // A byte copy taken before the first conversion, to compare with after both.
    const QByteArray before = EnhMetaFileBits(image.m_hEnhMetaFile);
    for (BOOL transparent : {TRUE, FALSE}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        const QString target = dir.filePath(transparent ? QStringLiteral("t.png") : QStringLiteral("o.png"));
        ASSERT_TRUE(image.ConvertEmfToPng(CString(target), transparent));
        const QImage png(target);
        ASSERT_FALSE(png.isNull());
        // A4 is 210 by 297 mm, which at 100 dots per inch rounds to 827 by 1169.
        EXPECT_EQ(png.size(), QSize(827, 1169)) << "an A4 page outside a document";
        // This point lies well outside the square and the dots, so it shows pure background: white
        // in both cases, with alpha 0 only when transparent.
        EXPECT_EQ(png.pixel(800, 30), transparent ? 0x00FFFFFFu : 0xFFFFFFFFu);
        const QRgb inside = png.pixel(827 / 2, 1169 / 2);
        EXPECT_EQ(qAlpha(inside), 255);
        // Blue is one step below full, which keeps drawn white distinct from the 0xFFFFFF of the
        // background. Without the difference, the inside of the square could not be told from the
        // ground that becomes transparent.
        EXPECT_EQ(inside & 0xFFFFFF, 0xFFFFFEu) << "drawn white is near-white";
    }
    EXPECT_EQ(EnhMetaFileBits(image.m_hEnhMetaFile), before) << "the loaded picture is not changed";
}

TEST(CEmfFile, ExportRecordsBackingShadowAndPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("square.emf"));
    ASSERT_TRUE(writeBytes(path, squareEmf(0x0000FF, 0x0000FF)));
    const struct {
        const char* label;
        int backing, shadow;
        bool white, grey;
    } cases[] = {
        {"plain", 0, 0, false, false},
        {"backing", 1, 0, true, false},
        {"shadow", 0, 1, false, true},
        {"both", 1, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new unshared source for each case, so flags set in one round cannot reach the next.
        auto source = load(path, 0);
        source->m_bBacking = c.backing;
        source->m_bShadow = c.shadow;
        // The size has to be known before exporting, as the shadow's margin and step and the
        // extent of the backing follow from it.
        source->SetSize(CRect(0, 0, 300, 300));
        source->SetRotation(0);
        const QString target = dir.filePath(QString::fromUtf8(c.label) + QStringLiteral(".emf"));
        EXPECT_EQ(source->Export(CString(), CString(target)), 1);
        const HENHMETAFILE h = GetEnhMetaFile(target);
        ASSERT_NE(h, nullptr);
        QImage image(200, 200, QImage::Format_RGB32);
        // Blue appears in none of the exported parts, so any white found below must come from the
        // file's own backing.
        image.fill(0xFF0000FF);
        {
            CDC dc(&image);
            // Playing stretches the picture to this rectangle, so 200 pixels are enough to check a
            // 300-unit export.
            const RECT whole{0, 0, 200, 200};
            EXPECT_TRUE(PlayEnhMetaFile(&dc, h, &whole));
        }
        DeleteEnhMetaFile(h);
        image.save(dir.filePath(QString::fromUtf8(c.label) + QStringLiteral(".png")));
        bool red = false, white = false, grey = false;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                red |= p == 0xFF0000u;
                white |= p == 0xFFFFFFu;
                // Looks for exactly 100, the grey of the third shadow pass; with no slack, blended
                // edge pixels are not taken for shadow.
                grey |= isGrey(p, 100, 0);
            }
        EXPECT_TRUE(red);
        EXPECT_EQ(white, c.white);
        EXPECT_EQ(grey, c.grey);
    }
}
