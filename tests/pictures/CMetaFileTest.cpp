/*
 * Tests the metafile picture source from the bytes of a file to the files it exports, mostly by
 * building small metafiles out of records and comparing the bytes that come out. A source reads
 * and normalises its metafile while it is constructed; a size and then a turn lead to a working
 * metafile, and the loaded one must stay as it was. Some tests set the source's fields directly to
 * run a single pass on its own. The library folders and the metafile cache are shared by the whole
 * process, so folders are put back after a test and counts are compared with those taken at its
 * start. Equal handles show sharing, equal bytes show equal content.
 */
#include "adapters/imaging/ImageKitError.h"
#include "adapters/metafile/WmfParser.h"
#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"
#include "support/TestPaths.h"

#include "MetaFileFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace metatest;

namespace {

// The library folders point at the program's own clip art while a test runs.
struct LibraryFolders {
    // Member initialisers run before the constructor body, so these hold the folders as they were
    // before the body replaces them.
    CString savedLibs = g_strLibsDir, savedAddIn = g_strAddInLibsDir;
    LibraryFolders()
    {
        g_strLibsDir = velmet::test::sourceDir() + QStringLiteral("/data/Libs/");
        g_strAddInLibsDir = CString();
    }
    // Restoring in the destructor also covers a test that an ASSERT ends early. Tests declare this
    // object first, so it is destroyed last, after the sources that were loaded through these
    // folders.
    ~LibraryFolders()
    {
        g_strLibsDir = savedLibs;
        g_strAddInLibsDir = savedAddIn;
    }
};

// Returns an object even when the file could not be read, so callers check IsLoaded() before they
// use the metafile. With bShare 0 the source keeps a metafile of its own, unless the cache already
// holds the name.
std::unique_ptr<CMetaFile> Load(const QString& path, int bShare = 0)
{
    return std::make_unique<CMetaFile>(CString(path), 0, bShare, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Returns the path even when the write fails, because a gtest ASSERT cannot be used in a function
// that returns a value. The failure is still recorded.
QString WriteMetafile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
}

} // namespace

// ---- the normalise pass ----------------------------------------------------------------------

TEST(CMetaFileNormalise, RewritesOriginsExtentsAndPoints)
{
    // Each row gives the records written to the file and the records expected after loading.
    // Origin and extent list y before x, polygon points are x then y, and a rectangle or ellipse
    // is bottom, right, top, left.
    struct Case {
        const char* name;
        std::vector<Record> in;
        std::vector<Record> out;
        int width, height;
    };
    // In the first row the origin is x 100, y 50 and both extents are negative, so a point becomes
    // (100 - x, 50 - y): (40, 20) turns into (60, 30), while (120, 10) would give x -20 and is
    // held at 0. In the second row the origin x 20, y 10 is subtracted: (25, 15) becomes (5, 5)
    // and (10, 5) becomes (0, 0). The two polygons there hold 1 and 2 points, so their coordinates
    // start only after the two counts.
    const Case cases[] = {
        {"negative extents mirror into positive coordinates; points past the origin become 0",
         {{kWindowOrg, {50, 100}},
          {kWindowExt, {-80, -100}},
          {kPolygon, {3, 100, 50, 40, 20, 120, 10}},
          {kRectangle, {10, 60, 40, 20}}},
         {{kWindowOrg, {0, 0}},
          {kWindowExt, {80, 100}},
          {kPolygon, {3, 0, 0, 60, 30, 0, 40}},
          {kRectangle, {40, 40, 10, 80}}},
         100, 80},
        {"a positive extent moves the points by the origin",
         {{kWindowOrg, {10, 20}},
          {kWindowExt, {30, 40}},
          {kPolyline, {2, 25, 15, 10, 5}},
          {kPolyPolygon, {2, 1, 2, 30, 40, 21, 11, 19, 9}},
          {kEllipse, {35, 45, 15, 25}}},
         {{kWindowOrg, {0, 0}},
          {kWindowExt, {30, 40}},
          {kPolyline, {2, 5, 5, 0, 0}},
          {kPolyPolygon, {2, 1, 2, 10, 30, 1, 1, 0, 0}},
          {kEllipse, {25, 25, 5, 5}}},
         40, 30},
        {"no extent keeps 150 x 150 and the points as they are",
         {{kPolyline, {2, 5, 6, 700, 800}}},
         {{kPolyline, {2, 5, 6, 700, 800}}},
         150, 150},
        {"a polygon whose count runs past its record is left alone",
         {{kWindowOrg, {10, 10}}, {kWindowExt, {20, 20}}, {kPolygon, {9, 30, 30}}},
         {{kWindowOrg, {0, 0}}, {kWindowExt, {20, 20}}, {kPolygon, {9, 30, 30}}},
         20, 20},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row writes the same file name again. The source of the row before is gone by then
        // and did not share, so no cache entry can stand in for the new bytes.
        const QString path = WriteMetafile(dir, QStringLiteral("n.wmf"), Metafile(c.in));
        auto src = Load(path);
        ASSERT_TRUE(src->IsLoaded());
        // Whole metafiles are compared, header included, so a record that was dropped, added or
        // resized would show as well as a wrong coordinate.
        EXPECT_EQ(MetaFileBits(src->GetLoadedMetaFile()), Metafile(c.out));
        EXPECT_EQ(src->GetWidth(), c.width);
        EXPECT_EQ(src->GetHeight(), c.height);
        EXPECT_FALSE(src->HasBitmapsOrText());
    }
}

TEST(CMetaFileNormalise, PlaceableHeaderGivesTheSizeWhenThereIsNoExtent)
{
    QTemporaryDir dir;
    const QByteArray body = Metafile({{kPolyline, {2, 0, 0, 10, 10}}});
    // The box runs from (-20, 10) to (280, 110), which gives 300 by 100. It supplies the size
    // only: the points are not moved by its corner, and the loaded bits are the body without the
    // placeable header.
    auto src = Load(WriteMetafile(dir, QStringLiteral("p.wmf"), Placeable(-20, 10, 280, 110) + body));
    ASSERT_TRUE(src->IsLoaded());
    EXPECT_EQ(src->GetWidth(), 300);
    EXPECT_EQ(src->GetHeight(), 100);
    EXPECT_EQ(MetaFileBits(src->GetLoadedMetaFile()), body);
}

TEST(CMetaFileNormalise, TextAndBitmapRecordsRaiseTheFlag)
{
    QTemporaryDir dir;
    // Each function number gets a file with that one drawing record, so each has to raise the flag
    // by itself.
    for (WORD fn : {WORD(0x0521), WORD(0x0A32), WORD(0x0940), WORD(0x0B41), WORD(0x0F43), WORD(0x0922), WORD(0x0B23),
                    WORD(0x061D)}) {
        SCOPED_TRACE(fn);
        // The records are not played here, so parameters of any shape will do.
        auto src = Load(WriteMetafile(dir, QStringLiteral("t.wmf"), Metafile({{fn, {0, 0, 0, 0, 0, 0, 0, 0}}})));
        ASSERT_TRUE(src->IsLoaded());
        EXPECT_TRUE(src->HasBitmapsOrText());
    }
}

// ---- reading files ---------------------------------------------------------------------------

TEST(CMetaFileRead, BadFilesShowTheirMessagesAndLoadNothing)
{
    QTemporaryDir dir;
    // The length is checked first and has its own message: 21 bytes fail there. A placeable header
    // is 22 bytes long, so with 4 more bytes behind it the third file passes that check and fails
    // only when its bits are read.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"shorter than 22 bytes", QByteArray(21, '\x01'), "This file not standard placeable metafile! \n Or file format error!"},
        {"not a metafile", QByteArray(200, '\x07'), "Unable to read metafile bits"},
        {"placeable header over nothing", Placeable(0, 0, 10, 10) + QByteArray(4, '\0'), "Unable to read metafile bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the hook, whose callback holds a reference to it, so the list outlives
        // the hook. It is new for each case, which lets the count below mean one message per file.
        std::vector<CString> shown;
        AfxMessageBoxHook hook([&](const AfxMessageBoxHook::Call& call) {
            shown.push_back(call.text);
            EXPECT_TRUE(call.nType & MB_ICONERROR);
            // Answers the box in place of a user, so the load goes on without waiting.
            return IDOK;
        });
        const QString path = WriteMetafile(dir, QStringLiteral("bad.wmf"), c.bytes);
        auto src = Load(path);
        EXPECT_FALSE(src->IsLoaded());
        // ASSERT rather than EXPECT, because the next line reads the first element.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(QString(shown[0]), QString::fromLatin1(c.message));
        // The file on disk is left as it was.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
    }
}

TEST(CMetaFileRead, AHeaderClaimingMoreThanTheFileReadsOnlyTheFile)
{
    QTemporaryDir dir;
    QByteArray bytes = Metafile({{kPolyline, {2, 0, 0, 10, 10}}});
    // Bytes 6 to 9 of a metafile header hold its size in 16-bit words, low byte first, so these
    // four make it claim 0x7FFFFFFF words, far more than the file holds.
    bytes[6] = char(0xFF);
    bytes[7] = char(0xFF);
    bytes[8] = char(0xFF);
    bytes[9] = char(0x7F);
    // Answers a message box if the file is refused, since both outcomes are accepted here.
    AfxMessageBoxHook hook(IDOK);
    auto src = Load(WriteMetafile(dir, QStringLiteral("long.wmf"), bytes));
    // Either the engine takes the records present or the file is refused; nothing huge is read.
    if (src->IsLoaded()) {
        EXPECT_LE(MetaFileBits(src->GetLoadedMetaFile()).size(), bytes.size());
    }
}

TEST(CMetaFileRead, PackItemsLoadByNameInAnyCase)
{
    LibraryFolders folders;
    auto src = Load(QStringLiteral("animal01.wmf"));
    ASSERT_TRUE(src->IsLoaded());
    EXPECT_EQ(src->GetWidth(), 4481);
    EXPECT_EQ(src->GetHeight(), 3357);
    auto none = Load(QStringLiteral("NOSUCH99.WMF"));
    EXPECT_FALSE(none->IsLoaded());
}

// ---- the scale and turn passes -----------------------------------------------------------------

TEST(CMetaFileScale, StretchOnScalesOneAxisStretchOffBoth)
{
    // The window is 150 by 150, so the scale factors can be read off the numbers. The pen holds
    // style, x width, y width and then its colour in two words.
    const std::vector<Record> in = {{kWindowOrg, {0, 0}},
                                    {kWindowExt, {150, 150}},
                                    {kPen, {0, 3, 1, 0, 0}},
                                    {kPolygon, {3, 0, 0, 150, 150, 60, 30}},
                                    {kRectangle, {120, 90, 30, 60}}};
    // With stretch on, one axis keeps its 150 units and the other shrinks until the window has the
    // target's proportions: for 100 x 50, y becomes 150 * 50 / 100 = 75. With stretch off, both
    // axes take the smaller factor, 50 / 150, so (60, 30) becomes (20, 10) and the window becomes
    // the target itself. Pen widths follow their axis and are cut to whole numbers, 3 * 75 / 150
    // giving 1, but do not fall below one. A flip maps y to 150 - y, which leaves the rectangle's
    // bottom (30) above its top (120).
    struct Case {
        const char* name;
        int bStretch, w, h, bFlip;
        std::vector<Record> out;
    } cases[] = {
        {"a wide target scales y only", 1, 100, 50, 0,
         {{kWindowOrg, {0, 0}},
          {kWindowExt, {75, 150}},
          {kPen, {0, 3, 1, 0, 0}},
          {kPolygon, {3, 0, 0, 150, 75, 60, 15}},
          {kRectangle, {60, 90, 15, 60}}}},
        {"a tall target scales x only; a pen width of one stays one", 1, 50, 100, 0,
         {{kWindowOrg, {0, 0}},
          {kWindowExt, {150, 75}},
          {kPen, {0, 1, 1, 0, 0}},
          {kPolygon, {3, 0, 0, 75, 150, 30, 30}},
          {kRectangle, {120, 45, 30, 30}}}},
        {"stretch off keeps the aspect on both axes", 0, 100, 50, 0,
         {{kWindowOrg, {0, 0}},
          {kWindowExt, {50, 100}},
          {kPen, {0, 1, 1, 0, 0}},
          {kPolygon, {3, 0, 0, 50, 50, 20, 10}},
          {kRectangle, {40, 30, 10, 20}}}},
        {"a flip mirrors top to bottom about the centre", 1, 150, 150, 1,
         {{kWindowOrg, {0, 0}},
          {kWindowExt, {150, 150}},
          {kPen, {0, 3, 1, 0, 0}},
          {kPolygon, {3, 0, 150, 150, 0, 60, 120}},
          {kRectangle, {30, 90, 120, 60}}}},
    };
    QTemporaryDir dir;
    const QString path = WriteMetafile(dir, QStringLiteral("s.wmf"), Metafile(in));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Load(path);
        ASSERT_TRUE(src->IsLoaded());
        src->SetStretch(c.bStretch);
        src->SetSize(CRect(0, 0, c.w, c.h));
        // From here the scale pass runs by itself: the flip is set as a field, the working copy is
        // made by hand and ScaleWorkingCopy is called directly, so no turn takes part in the
        // result. The pass needs m_hWorking to be a copy, because the loaded metafile has to come
        // through unchanged.
        src->m_bFlip = c.bFlip;
        src->m_hWorking = CopyMetaFile(src->GetLoadedMetaFile(), QString());
        src->ScaleWorkingCopy();
        EXPECT_EQ(MetaFileBits(src->GetWorkingMetaFile()), Metafile(c.out));
        // The loaded metafile is never changed.
        EXPECT_EQ(MetaFileBits(src->GetLoadedMetaFile()), Metafile(in));
    }
}

TEST(CMetaFileTurn, PointsTurnShapesStayUprightAndTheWindowCoversTheTurnedBox)
{
    QTemporaryDir dir;
    const std::vector<Record> in = {{kWindowOrg, {0, 0}},
                                    {kWindowExt, {100, 200}},
                                    {kPolyline, {3, 200, 50, 0, 0, 100, 50}},
                                    {kEllipse, {60, 120, 40, 80}}};
    auto src = Load(WriteMetafile(dir, QStringLiteral("r.wmf"), Metafile(in)));
    ASSERT_TRUE(src->IsLoaded());
    // The same size as the window, 200 wide and 100 high, so scaling changes nothing and the
    // expected numbers come from the turn alone.
    src->SetSize(CRect(0, 0, 200, 100));
    src->SetRotation(90);
    // Centre (100, 50); a quarter turn counter-clockwise on the page takes (x, y) to
    // (100 + (y - 50), 50 - (x - 100)); the box (0, 0, 200, 100) becomes (50, -50, 150, 150).
    const std::vector<Record> out = {{kWindowOrg, {-50, 50}},
                                     {kWindowExt, {200, 100}},
                                     {kPolyline, {3, 100, -50, 50, 150, 100, 50}},
                                     {kEllipse, {60, 120, 40, 80}}};
    // For example (200, 50) goes to (100, -50) and (0, 0) to (50, 150). The window takes the
    // turned box, origin x 50, y -50 and extent 100 wide, 200 high. The ellipse is centred on the
    // turning point, so its box does not move, and it keeps its 40 by 20 shape because such a
    // record can only hold an upright box.
    EXPECT_EQ(MetaFileBits(src->GetWorkingMetaFile()), Metafile(out));
    EXPECT_EQ(src->m_rcTurned, CRect(50, -50, 150, 150));

    // Back to no turn: the loaded metafile itself is drawn again.
    src->SetRotation(0);
    // The handles are compared, not the bytes: without a turn no separate copy is kept and the
    // working metafile is the loaded one.
    EXPECT_EQ(src->GetWorkingMetaFile(), src->GetLoadedMetaFile());
    EXPECT_EQ(MetaFileBits(src->GetLoadedMetaFile()), Metafile(in));
}

TEST(CMetaFileTurn, PreparesOnlyWhenSomethingChanged)
{
    LibraryFolders folders;
    auto src = Load(QStringLiteral("FOOD01.WMF"));
    ASSERT_TRUE(src->IsLoaded());
    src->SetSize(CRect(0, 0, 100, 100));
    src->SetRotation(30);
    const HMETAFILE first = src->GetWorkingMetaFile();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, src->GetLoadedMetaFile());
    src->SetRotation(30);
    // The same handle shows that a second call with the same angle did not prepare a new copy.
    EXPECT_EQ(src->GetWorkingMetaFile(), first);
    src->Mirror();
    src->SetRotation(30);
    // Only a null check, since a newly made metafile may happen to get the handle value of the one
    // it replaces.
    EXPECT_NE(src->GetWorkingMetaFile(), nullptr);
    // The second mirror cancels the first, so with the turn back at 0 nothing is left to prepare.
    src->Mirror();
    src->SetRotation(0);
    EXPECT_EQ(src->GetWorkingMetaFile(), src->GetLoadedMetaFile());
}

// ---- recolouring -------------------------------------------------------------------------------

TEST(CMetaFileColour, PenAndBrushRulesTable)
{
    struct Case {
        const char* name;
        int mode;
        COLORREF tint;
        int fade, hue, saturation, brightness, contrast;
        Record in;
        Record out;
    };
    // RGB() leaves the top byte of a colour at 0, while recoloured records carry 2 there. Every
    // expected colour includes it, even where red, green and blue stay the same.
    const COLORREF kRel = 0x02000000;
    // A brush counts as black when all three channels are at most 24; one channel at 25 is enough
    // to keep it out. Results are cut, not rounded: a fade of 50 takes 100 to 100 + 155 / 2 = 177.
    // The tinted row works out as grey 128 screened twice with the tint: for green, 255 - 127 *
    // 155 / 255 is about 177.8, and doing it again gives 208. Saturation -100 turns red into 127,
    // halfway between its highest and lowest channel, not into its weighted grey.
    const Case cases[] = {
        {"near-black brush (24) becomes black", 1, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(24, 24, 24), {0}),
         Colour(kBrush, {0}, kRel | RGB(0, 0, 0), {0})},
        {"one channel at 25 keeps its colour", 1, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(25, 24, 24), {0}),
         Colour(kBrush, {0}, kRel | RGB(24, 24, 24), {0})},
        {"mode 4 keeps black black", 4, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(10, 20, 24), {0}),
         Colour(kBrush, {0}, kRel | RGB(0, 0, 0), {0})},
        {"mode 4 makes other fills white", 4, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(25, 0, 0), {0}),
         Colour(kBrush, {0}, kRel | RGB(255, 255, 255), {0})},
        {"mode 2 makes every fill white", 2, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(0, 0, 0), {0}),
         Colour(kBrush, {0}, kRel | RGB(255, 255, 255), {0})},
        {"mode 3 keeps black fills", 3, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(3, 3, 3), {0}),
         Colour(kBrush, {0}, kRel | RGB(0, 0, 0), {0})},
        {"mode 2 pens: solid, one by one, black", 2, 0, 0, 0, 0, 0, 0, Colour(kPen, {2, 7, 0}, RGB(200, 10, 10)),
         Colour(kPen, {0, 1, 1}, kRel | RGB(0, 0, 0))},
        {"mode 3 pens: solid, zero widths become one, black", 3, 0, 0, 0, 0, 0, 0,
         Colour(kPen, {2, 7, 0}, RGB(200, 10, 10)), Colour(kPen, {0, 7, 1}, kRel | RGB(0, 0, 0))},
        {"mode 4 pens keep style and width", 4, 0, 0, 0, 0, 0, 0, Colour(kPen, {2, 5, 0}, RGB(200, 10, 10)),
         Colour(kPen, {2, 5, 0}, kRel | RGB(0, 0, 0))},
        {"sepia turns white into (226, 226, 176)", 5, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(255, 255, 255), {0}),
         Colour(kBrush, {0}, kRel | RGB(226, 226, 176), {0})},
        {"sepia of a pen", 5, 0, 0, 0, 0, 0, 0, Colour(kPen, {1, 2, 0}, RGB(100, 150, 200)),
         Colour(kPen, {1, 2, 0}, kRel | RGB(146, 148, 113))},
        {"monochrome in a tint, then the tint screened", 1, RGB(200, 100, 0), 0, 0, 0, 0, 0,
         Colour(kBrush, {0}, RGB(128, 128, 128), {0}), Colour(kBrush, {0}, kRel | RGB(249, 208, 128), {0})},
        {"black tint gives grey", 1, 0, 0, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(100, 150, 200), {0}),
         Colour(kBrush, {0}, kRel | RGB(140, 140, 140), {0})},
        {"fade towards white", 0, 0, 50, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(100, 0, 200), {0}),
         Colour(kBrush, {0}, kRel | RGB(177, 127, 227), {0})},
        {"fade towards black", 0, 0, -50, 0, 0, 0, 0, Colour(kBrush, {0}, RGB(100, 0, 200), {0}),
         Colour(kBrush, {0}, kRel | RGB(50, 0, 100), {0})},
        {"saturation -100 makes grey", 0, 0, 0, 0, -100, 0, 0, Colour(kBrush, {0}, RGB(255, 0, 0), {0}),
         Colour(kBrush, {0}, kRel | RGB(127, 127, 127), {0})},
        {"brightness lifts black", 0, 0, 0, 0, 0, 50, 0, Colour(kBrush, {0}, RGB(0, 0, 0), {0}),
         Colour(kBrush, {0}, kRel | RGB(127, 127, 127), {0})},
        {"hue turns red to green", 0, 0, 0, 120, 0, 0, 0, Colour(kBrush, {0}, RGB(255, 0, 0), {0}),
         Colour(kBrush, {0}, kRel | RGB(0, 255, 0), {0})},
        {"a record too short to hold its colour is left alone", 2, 0, 0, 0, 0, 0, 0, Record{kPen, {2, 7}},
         Record{kPen, {2, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No file is needed: the pass reads its settings from the fields below and works on the
        // record it is handed.
        CMetaFile src;
        src.m_nColourMode = c.mode;
        src.m_crTint = c.tint;
        src.m_nFade = c.fade;
        src.m_nHue = c.hue;
        src.m_nSaturation = c.saturation;
        src.m_nBrightness = c.brightness;
        src.m_nContrast = c.contrast;
        // The record as it lies in a metafile (the header skipped).
        QByteArray bytes = Metafile({c.in}).mid(18);
        // Recolours in place, so the buffer must be writable and the record keeps its length.
        // Comparing everything after the 18-byte header would also show a write past the end of
        // the record.
        src.RecolourPenBrush(reinterpret_cast<METARECORD*>(bytes.data()));
        EXPECT_EQ(bytes, Metafile({c.out}).mid(18));
    }
}

// ---- the cache ---------------------------------------------------------------------------------

TEST(CMetaFileCache, SameNameInAnyCaseSharesOneEntry)
{
    LibraryFolders folders;
    // Other sources may be alive in the process, so the test looks at the change in the count, not
    // at its value.
    const int entries = CMetaFile::CacheEntryCount();
    // A source that does not share, loaded while the cache has no such name, keeps its own.
    auto own = Load(QStringLiteral("PLANT03.WMF"), 0);
    ASSERT_TRUE(own->IsLoaded());
    EXPECT_FALSE(own->IsShared());
    EXPECT_EQ(CMetaFile::CacheEntryCount(), entries);
    // The first sharing load adds the entry and the second, in other letters, finds it: one entry
    // more and a use count of 2. The source loaded earlier stays outside and is not moved into the
    // cache.
    auto a = Load(QStringLiteral("PLANT03.WMF"), 1);
    auto b = Load(QStringLiteral("plant03.wmf"), 1);
    ASSERT_TRUE(a->IsLoaded());
    ASSERT_TRUE(b->IsLoaded());
    EXPECT_EQ(a->GetLoadedMetaFile(), b->GetLoadedMetaFile());
    EXPECT_EQ(CMetaFile::CacheEntryCount(), entries + 1);
    EXPECT_EQ(CMetaFile::UseCountOf(*a), 2);
    EXPECT_EQ(b->GetWidth(), a->GetWidth());
    EXPECT_NE(own->GetLoadedMetaFile(), a->GetLoadedMetaFile());
    EXPECT_EQ(MetaFileBits(own->GetLoadedMetaFile()), MetaFileBits(a->GetLoadedMetaFile()));
    // Once the name is in the cache, every later load of it shares the entry.
    auto later = Load(QStringLiteral("Plant03.wmf"), 0);
    EXPECT_EQ(later->GetLoadedMetaFile(), a->GetLoadedMetaFile());
    EXPECT_EQ(CMetaFile::UseCountOf(*a), 3);
}

TEST(CMetaFileCache, CopiesAndDeletesInAnyOrder)
{
    LibraryFolders folders;
    const int instances = CMetaFile::InstanceCount();
    // Has to start sorted, because next_permutation stops after the last order; from here it
    // visits all 24.
    std::vector<int> order = {0, 1, 2, 3};
    do {
        SCOPED_TRACE(testing::PrintToString(order));
        std::vector<std::unique_ptr<CMetaFile>> s(4);
        // This load must come first. After the next line the name is cached, and the source would
        // share the entry in spite of its 0.
        s[3] = Load(QStringLiteral("SPORT01.WMF"), 0);   // before the name is cached: its own
        s[0] = Load(QStringLiteral("SPORT01.WMF"), 1);
        s[1] = std::make_unique<CMetaFile>(*s[0]);
        s[2] = Load(QStringLiteral("sport01.WMF"), 1);
        // A copy of a source that does not share does not share either and has a metafile of its
        // own, so it must still be readable after all four are gone.
        auto copyOfOwn = std::make_unique<CMetaFile>(*s[3]);
        EXPECT_FALSE(s[3]->IsShared());
        EXPECT_FALSE(copyOfOwn->IsShared());
        const HMETAFILE shared = s[0]->GetLoadedMetaFile();
        const QByteArray bits = MetaFileBits(shared);
        EXPECT_EQ(CMetaFile::UseCountOf(*s[0]), 3);
        EXPECT_EQ(s[1]->GetLoadedMetaFile(), shared);
        EXPECT_EQ(MetaFileBits(copyOfOwn->GetLoadedMetaFile()), bits);
        int sharing = 3;
        for (int i : order) {
            // Read before the reset, which leaves the pointer null. Only a sharing source lowers
            // the count: for the order 3, 0, 1, 2 the expected counts are 3, 2, 1, and after the
            // last one nobody is left to ask.
            const bool wasSharing = s[i]->IsShared();
            s[i].reset();
            sharing -= wasSharing ? 1 : 0;
            for (auto& left : s)
                if (left && left->IsShared()) {
                    EXPECT_EQ(CMetaFile::UseCountOf(*left), sharing);
                    EXPECT_EQ(MetaFileBits(left->GetLoadedMetaFile()), bits);
                }
        }
        EXPECT_EQ(MetaFileBits(copyOfOwn->GetLoadedMetaFile()), bits);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(CMetaFile::InstanceCount(), instances);
    // The cache goes with the last instance, which can be checked only when no source was alive
    // before the test.
    if (instances == 0) {
        EXPECT_FALSE(CMetaFile::CacheExists());
    }
}

TEST(MetaFileCacheThread, TwoThreadsLoadCopyAndDrop)
{
    LibraryFolders folders;
    const int instances = CMetaFile::InstanceCount();
    std::atomic<int> failures{0};
    // Even rounds load by the lower-case name and odd rounds by the name as given, so both
    // spellings meet in one entry. Failures are counted in an atomic and checked once, after the
    // threads have ended.
    auto work = [&](const QString& name) {
        for (int i = 0; i < 40; ++i) {
            auto a = Load(i % 2 ? name : name.toLower(), 1);
            if (!a->IsLoaded()) {
                ++failures;
                continue;
            }
            auto b = std::make_unique<CMetaFile>(*a);
            if (b->GetLoadedMetaFile() != a->GetLoadedMetaFile() || MetaFileBits(b->GetLoadedMetaFile()).isEmpty())
                ++failures;
            // Drops the original while the copy still uses the entry; the copy goes at the end of
            // the round.
            a.reset();
        }
    };
    // Two threads compete for one entry while this thread works on another name, so entries are
    // also added and removed beside the contested one.
    std::thread t1(work, QStringLiteral("NATURE03.WMF"));
    std::thread t2(work, QStringLiteral("NATURE03.WMF"));
    work(QStringLiteral("FOOD10.WMF"));
    // Both joins come before the checks and before the end of the scope: the threads use the
    // failure counter by reference and read the library folders, which are restored when the test
    // ends.
    t1.join();
    t2.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(CMetaFile::InstanceCount(), instances);
}

// ---- the factory --------------------------------------------------------------------------------

TEST(CMetaFileFactory, ClipArtBecomesAMetafileSourceAndTextMetafilesDoNot)
{
    LibraryFolders folders;
    CString name(QStringLiteral("ANIMAL02.WMF"));
    KitFileInfo info;
    ASSERT_EQ(GetPictureFileInfo(name, &info), ImageKitError::kSuccess);
    ASSERT_EQ(info.nFormat, kPictureFormatWmf);
    std::unique_ptr<CImage> source(CreatePictureSource(name, info, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsKindOf(RUNTIME_CLASS(CMetaFile)));

    QTemporaryDir dir;
    const QString path = WriteMetafile(
        dir, QStringLiteral("text.wmf"),
        Placeable(0, 0, 100, 100) + Metafile({{kWindowExt, {100, 100}}, {kTextOut, {2, 0x4241, 10, 10}}}));
    // Only the format is filled in, and it is the same as for the clip art above, so the format
    // alone cannot decide which class the factory picks.
    KitFileInfo textInfo;
    textInfo.nFormat = kPictureFormatWmf;
    std::unique_ptr<CImage> text(
        CreatePictureSource(CString(path), textInfo, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // Drawn by our player into a raster picture of the metafile's proportions.
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsKindOf(RUNTIME_CLASS(CLeadTool)));
    // The window is 100 by 100, so the raster picture has to be square too.
    EXPECT_EQ(text->GetWidth(), 1200);
    EXPECT_EQ(text->GetHeight(), 1200);
}

// ---- export --------------------------------------------------------------------------------------

TEST(CMetaFileExport, ShadowAndBackingWriteTheFiveFiles)
{
    LibraryFolders folders;
    QTemporaryDir dir;
    // The two ones near the end switch on the shadow and the backing, which Load leaves at zero;
    // that is why the source is built directly here.
    auto src = std::make_unique<CMetaFile>(CString(QStringLiteral("FOOD02.WMF")), 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0);
    ASSERT_TRUE(src->IsLoaded());
    src->SetSize(CRect(0, 0, 300, 300));
    src->SetRotation(0);
    EXPECT_NE(src->Export(CString(), CString(dir.filePath(QStringLiteral("a.wmf")))), 0);
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    // The list is exact and sorted by name, so a stray extra file fails the test as surely as a
    // missing one.
    EXPECT_EQ(files, (QStringList{QStringLiteral("a.wmf"), QStringLiteral("a_S1.wmf"), QStringLiteral("a_S2.wmf"),
                                  QStringLiteral("a_S3.wmf"), QStringLiteral("a_U.wmf")}));

    const bool haveTool = !QStandardPaths::findExecutable(QStringLiteral("wmf2svg")).isEmpty();
    // A missing tool fails the test but does not end it: the files are still parsed and reloaded,
    // and only the conversion is skipped.
    EXPECT_TRUE(haveTool) << "wmf2svg is missing (scripts/install-deps installs it)";
    // The greys are 0x82, 0x6E and 0x64 and the backing is white, each with 2 in the top byte. The
    // 0 for a.wmf means that no colour is looked for in it.
    const struct {
        const char* file;
        COLORREF colour; // a pen or brush colour the layer must hold
    } layers[] = {{"a_S1.wmf", 0x02828282}, {"a_S2.wmf", 0x026E6E6E}, {"a_S3.wmf", 0x02646464},
                  {"a_U.wmf", 0x02FFFFFF}, {"a.wmf", 0}};
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.file);
        QFile f(dir.filePath(QLatin1String(layer.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        WmfParser parser;
        ASSERT_TRUE(parser.Parse(bytes));
        EXPECT_TRUE(parser.HasEof());
        EXPECT_FALSE(parser.Damaged());
        EXPECT_GT(parser.Records().size(), 10u);
        if (layer.colour) {
            bool found = false;
            for (const auto& r : parser.Records()) {
                // The offset counts from the start of the parser's metafile, not of the file's
                // bytes. The first 6 bytes of a record are its size and function number.
                const auto* p = reinterpret_cast<const uchar*>(parser.Metafile().constData()) + r.offset + 6;
                // A brush has a 2-byte style and then a 4-byte colour, so 6 + 2 + 4 = 12 bytes are
                // needed before the colour may be read.
                if (r.function == kBrush && r.bytes >= 12)
                    found |= qFromLittleEndian<quint32>(p + 2) == layer.colour;
            }
            EXPECT_TRUE(found);
        }
        // Read back by the independent converter.
        auto* again = Load(dir.filePath(QLatin1String(layer.file))).release();
        // EXPECT lets the test reach the delete below even when the load failed; the source was
        // released from its unique_ptr, so nothing else frees it.
        EXPECT_TRUE(again->IsLoaded());
        delete again;
        if (haveTool) {
            QProcess tool;
            tool.start(QStringLiteral("wmf2svg"),
                       {QStringLiteral("-o"), dir.filePath(QStringLiteral("out.svg")), dir.filePath(QLatin1String(layer.file))});
            // False when the tool does not start or takes longer than a minute. The exit code and
            // the SVG are looked at only after it has ended.
            ASSERT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 0);
            QFile svg(dir.filePath(QStringLiteral("out.svg")));
            ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
            const QByteArray text = svg.readAll();
            EXPECT_TRUE(text.contains("<svg"));
            // An SVG root alone could be an empty picture, so at least one drawn shape is
            // required.
            EXPECT_TRUE(text.contains("<path") || text.contains("<polygon") || text.contains("<ellipse"));
        }
    }
}
