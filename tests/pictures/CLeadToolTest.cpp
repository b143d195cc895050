/*
 * Checks CLeadTool sources and the settings of CImage on small generated pictures, from loading
 * through sharing and hit testing to drawing, cropping and masking. A load makes a source and,
 * when sharing is on, a cache entry; copies of that source add to the entry's use count, and the
 * last one to go frees it. The cache and the instance count are global to the class, so a source
 * that outlives its test upsets the next one. The fixture therefore checks both around its tests,
 * and the thread test does the same at its own end. Expected pixels are exact, which is why the
 * pictures are plain blocks of colour in lossless formats and the probes stay away from colour
 * borders.
 */
#include "adapters/imaging/GifWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "framework/dc/CDC.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/Graphics.h"
#include "pictures/CLeadQObj.h"
#include "pictures/CLeadTool.h"
#include "pictures/PEffectGlow.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "pictures/GetImageErrorText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A picture file of the given size, each one a different colour so mix-ups show.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // No format is passed, so QImage takes it from the suffix of the name: "red.png" becomes a
    // PNG, "blue.bmp" a BMP. Both keep colours exactly, which the pixel comparisons rely on.
    EXPECT_TRUE(image.save(path));
    return path;
}

// Stores the bytes as they are, so a test can give a file a suffix that its content does not bear
// out.
QString WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    // The file is closed, and its buffer written out, when this local goes at the return. The
    // caller can load the path at once.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Builds a source with every colour setting at zero, so that only sharing and the preview limit
// vary. With bShare 0 no cache entry is made; with bLimit 1 the picture is reduced to the preview
// size.
std::unique_ptr<CLeadTool> Load(const QString& path, int bShare = 1, int bLimit = 0)
{
    return std::make_unique<CLeadTool>(path, 0, bShare, 0, 0, 0, 0, 0, 0, 0, 0, bLimit);
}

// Reads the loaded picture, not the prepared one, and cuts off the alpha byte so the result
// compares with a plain 0xRRGGBB value. The source must have loaded, since the picture pointer is
// used unchecked.
QRgb LoadedColour(const CLeadTool& source)
{
    return source.GetLoadedPicture()->image.pixel(0, 0) & 0xffffff;
}

// Gives each test two files that differ in size, colour and format, and checks that the test
// starts and ends without live sources.
class LeadToolCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A cache already present means a source from an earlier test is still alive, and the
        // entry counts below would be off. A fatal failure here keeps the test body from running.
        ASSERT_FALSE(CLeadTool::CacheExists());
        red = WritePicture(dir, "red.png", 30, 20, qRgb(255, 0, 0));
        blue = WritePicture(dir, "blue.bmp", 12, 40, qRgb(0, 0, 255));
    }
    void TearDown() override
    {
        // The locals of the test body are destroyed before TearDown runs, so a count above zero is
        // a source that was never released.
        EXPECT_EQ(CLeadTool::InstanceCount(), 0);
        EXPECT_FALSE(CLeadTool::CacheExists());
    }
    QTemporaryDir dir;
    QString red, blue;
};

TEST_F(LeadToolCache, LoadingFillsTheSourceAndItsEntry)
{
    auto source = Load(red);
    ASSERT_TRUE(source->IsLoaded());
    EXPECT_EQ(source->GetLoadError(), ImageKitError::kSuccess);
    EXPECT_EQ(source->GetWidth(), 30);
    EXPECT_EQ(source->GetHeight(), 20);
    // The source keeps its file name in upper case, so comparisons with the original path must
    // convert it first.
    EXPECT_EQ(source->m_strFileName, red.toUpper());
    EXPECT_EQ(source->m_bAnimated, 0);
    EXPECT_TRUE(source->IsShared());
    EXPECT_EQ(CLeadTool::CacheEntryCount(), 1);
    EXPECT_EQ(CLeadTool::UseCountOf(*source), 1);
    EXPECT_EQ(LoadedColour(*source), 0xff0000u);
    // The prepared picture is there straight after loading, without SetSize or SetRotation being
    // called.
    EXPECT_EQ(source->GetPreparedPicture().Width(), 30);
}

TEST_F(LeadToolCache, LightenedLoadIsBrighterAndItsCopiesFindItsEntry)
{
    auto plain = Load(red);
    // The second argument asks for lightening. It moves each channel half way to 255: red stays at
    // 255, while green and blue go from 0 to 127, which gives 0xff7f7f.
    auto light = std::make_unique<CLeadTool>(red, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(light->IsLoaded());
    EXPECT_EQ(LoadedColour(*plain), 0xff0000u);
    EXPECT_EQ(LoadedColour(*light), 0xff7f7fu);
    EXPECT_EQ(light->GetPreparedPicture().image.pixel(0, 0) & 0xffffff, 0xff7f7fu);
    auto copy = std::make_unique<CLeadTool>(*light);
    EXPECT_EQ(copy->m_bLighten, 1);
    // Both sources were loaded from the same file, so the name alone cannot tell their entries
    // apart. The copy must join the lightened entry, taking it to 2, and leave the plain one at 1.
    EXPECT_EQ(CLeadTool::UseCountOf(*light), 2);
    EXPECT_EQ(CLeadTool::UseCountOf(*plain), 1);
    light.reset();
    EXPECT_EQ(CLeadTool::UseCountOf(*copy), 1);
    EXPECT_EQ(LoadedColour(*copy), 0xff7f7fu);
}

TEST_F(LeadToolCache, EachLoadMakesItsOwnEntryAndDestroyingOneKeepsTheOther)
{
    auto first = Load(red);
    auto second = Load(red);
    // A second load of the same file does not reuse the first entry. Only copying a source shares
    // one.
    EXPECT_EQ(CLeadTool::CacheEntryCount(), 2);
    EXPECT_NE(first->GetLoadedPicture(), second->GetLoadedPicture());
    first.reset();
    EXPECT_EQ(CLeadTool::CacheEntryCount(), 1);
    EXPECT_EQ(CLeadTool::UseCountOf(*second), 1);
    EXPECT_EQ(LoadedColour(*second), 0xff0000u);
    second.reset();
}

// Copies share the loaded picture; whichever order they go in, the entry goes with the last.
TEST_F(LeadToolCache, CopiesShareOneEntryAndFreeItOnceInAnyOrder)
{
    // Each list gives the order in which the three sources are destroyed, by their index. Source 1
    // copies source 0 and source 2 copies source 1, so the orders cover an original that goes
    // first, last and in between.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        auto other = Load(blue); // keeps the instance count up, so only the entry can go
        std::vector<std::unique_ptr<CLeadTool>> sources;
        sources.push_back(Load(red));
        sources.push_back(std::make_unique<CLeadTool>(*sources[0]));
        sources.push_back(std::make_unique<CLeadTool>(*sources[1]));
        // One entry for the blue picture and one for all three red sources.
        EXPECT_EQ(CLeadTool::CacheEntryCount(), 2);
        EXPECT_EQ(CLeadTool::UseCountOf(*sources[0]), 3);
        EXPECT_EQ(sources[2]->GetLoadedPicture(), sources[0]->GetLoadedPicture());
        EXPECT_EQ(sources[2]->m_strFileName, sources[0]->m_strFileName);
        int alive = 3;
        for (int i : order) {
            // The slot stays in the vector as a null pointer, so the indices in the order remain
            // valid and the loop below has to skip it. With each step the count seen by the
            // survivors falls from 3 to 2 to 1; after the last step none is left to ask, and the
            // entry count is checked instead.
            sources[i].reset();
            --alive;
            for (const auto& s : sources)
                if (s) {
                    EXPECT_EQ(CLeadTool::UseCountOf(*s), alive);
                    EXPECT_EQ(LoadedColour(*s), 0xff0000u);
                    EXPECT_EQ(s->GetWidth(), 30);
                }
        }
        EXPECT_EQ(CLeadTool::CacheEntryCount(), 1);
        EXPECT_EQ(LoadedColour(*other), 0x0000ffu);
    }
}

TEST_F(LeadToolCache, LastSourceGoneDeletesTheCache)
{
    auto a = Load(red);
    auto b = Load(blue);
    auto c = std::make_unique<CLeadTool>(*b);
    EXPECT_EQ(CLeadTool::InstanceCount(), 3);
    b.reset();
    a.reset();
    // The original of the blue picture is gone, but its copy still counts as an instance and keeps
    // both the cache and the pixels alive.
    EXPECT_TRUE(CLeadTool::CacheExists());
    EXPECT_EQ(LoadedColour(*c), 0x0000ffu);
    c.reset();
    EXPECT_FALSE(CLeadTool::CacheExists());
}

TEST_F(LeadToolCache, UnsharedSourceKeepsItsPictureToItself)
{
    auto a = Load(red, 0);
    ASSERT_TRUE(a->IsLoaded());
    EXPECT_FALSE(a->IsShared());
    EXPECT_EQ(CLeadTool::CacheEntryCount(), 0);
    // The target size starts out as the picture's own size until SetSize gives another.
    EXPECT_EQ(a->m_nTargetWidth, 30);
    EXPECT_EQ(a->m_nTargetHeight, 20);
    // A copy of it holds a picture of its own and outlives it.
    auto copy = std::make_unique<CLeadTool>(*a);
    // With no entry to count uses in, the two sources cannot share one picture, so the copy must
    // have a different one.
    EXPECT_NE(copy->GetLoadedPicture(), a->GetLoadedPicture());
    a.reset();
    EXPECT_EQ(LoadedColour(*copy), 0xff0000u);
}

TEST_F(LeadToolCache, PictureMadeInMemoryAndSetBitmap)
{
    // A bitmap without pixels gives a null pointer instead of an empty source, so callers have to
    // check the result.
    EXPECT_EQ(CreateRasterSourceFromBitmap(KitBitmap()), nullptr);
    KitBitmap bitmap;
    bitmap.image = QImage(7, 5, QImage::Format_RGB32);
    bitmap.image.fill(qRgb(0, 255, 0));
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(bitmap));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetWidth(), 7);
    // A picture that never came from a file gets a cache entry as well, and copies share it in the
    // same way.
    EXPECT_EQ(CLeadTool::CacheEntryCount(), 1);
    auto copy = std::make_unique<CLeadTool>(*source);
    EXPECT_EQ(CLeadTool::UseCountOf(*source), 2);

    // A new frame replaces the source's use of the entry with a picture of its own.
    KitBitmap frame;
    frame.image = QImage(3, 9, QImage::Format_RGB32);
    frame.image.fill(qRgb(1, 2, 3));
    source->SetBitmap(frame);
    // SetBitmap must give up only this source's use, so the count falls from 2 to 1 and the copy
    // still shows green.
    EXPECT_EQ(CLeadTool::UseCountOf(*copy), 1);
    EXPECT_EQ(source->GetWidth(), 3);
    EXPECT_EQ(source->GetPreparedPicture().Height(), 9);
    EXPECT_EQ(LoadedColour(*copy), 0x00ff00u);
    source.reset();
    // The source held its new frame outside the cache, so destroying it leaves the copy's entry
    // untouched.
    EXPECT_EQ(CLeadTool::CacheEntryCount(), 1);
    copy.reset();
}

TEST_F(LeadToolCache, PreviewLoadKeepsTheLongerSideAtTheLimit)
{
    struct Case {
        int w, h, wantW, wantH;
    };
    // The limit is 600 on the longer side, and the shorter side follows rounded down: 200 x 1800
    // shrinks by a third, and 200 * 600 / 1800 = 66.7 becomes 66. A picture exactly at the limit
    // and a smaller one keep their size; nothing is enlarged.
    const Case cases[] = {{1200, 300, 600, 150}, {200, 1800, 66, 600}, {600, 600, 600, 600}, {50, 40, 50, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const QString path = WritePicture(dir, "big.png", c.w, c.h, qRgb(9, 9, 9));
        auto source = Load(path, 1, 1);
        ASSERT_TRUE(source->IsLoaded());
        EXPECT_EQ(source->GetWidth(), c.wantW);
        EXPECT_EQ(source->GetHeight(), c.wantH);
        // Loaded without the limit while the reduced source is still alive: it must get the whole
        // file and not the reduced picture.
        auto full = Load(path);
        EXPECT_EQ(full->GetWidth(), c.w);
    }
}

// Bad files leave the source not loaded with the kit's code, which has a message to show.
TEST_F(LeadToolCache, BadFilesAreNotLoadedAndReportTheKitCode)
{
    StringResources::Install();
    QFile good(red);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray png = good.readAll();
    QByteArray huge = png;
    // In a PNG the width is a big-endian number in bytes 16 to 19, behind the signature and the
    // length and type of the header chunk. The chunk's checksum is not brought up to date, yet the
    // case expects the size error and not one about damaged data.
    huge[16] = 0; huge[17] = 0; huge[18] = char(0x9c); huge[19] = 0x40;   // 40000 wide
    // The signature and the header chunk take 33 bytes, so 40 bytes keep the size readable and end
    // inside the start of the next chunk.
    QByteArray truncated = png.left(40);
    // The signature is right, so the file is recognised as a PNG, but what follows holds no valid
    // chunk. The "text.png" case below lacks the signature too and gets the unknown type instead,
    // whatever its suffix says.
    QByteArray garbage = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, '\x5a');

    // A source passes when its error is any one of the listed codes. Cut and damaged data accept
    // two, since either describes them.
    struct Case {
        const char* name;
        QString path;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"over the limits", WriteBytes(dir, "huge.png", huge), {ImageKitError::kInvalidSize}},
        {"cut short", WriteBytes(dir, "short.png", truncated),
         {ImageKitError::kPrematureEndOfFile, ImageKitError::kFileFormat}},
        {"damaged", WriteBytes(dir, "bad.png", garbage), {ImageKitError::kFileFormat, ImageKitError::kPrematureEndOfFile}},
        {"not a picture", WriteBytes(dir, "text.png", "hello"), {ImageKitError::kUnknownImageType}},
        {"missing", dir.filePath("none.png"), {ImageKitError::kFileNotFound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Load(c.path);
        EXPECT_FALSE(source->IsLoaded());
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), source->GetLoadError()), c.codes.end())
            << source->GetLoadError();
        const CString message = GetImageErrorText(source->GetLoadError());
        EXPECT_FALSE(message.IsEmpty());
        // A code below the kit's lowest one gets the generic text. Differing from it shows that
        // the code has a message of its own.
        EXPECT_NE(message, GetImageErrorText(ImageKitError::kLowest - 1)) << "not the generic message";
        EXPECT_EQ(source->GetWidth(), 0);
        // A failed load must leave no entry behind, even though sharing was asked for.
        EXPECT_EQ(CLeadTool::CacheEntryCount(), 0);
        // A copy of a source that did not load is not loaded either.
        CLeadTool copy(*source);
        EXPECT_FALSE(copy.IsLoaded());
    }
}

TEST_F(LeadToolCache, GifIsMarkedAnimated)
{
    QImage frame(8, 6, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 0));
    // One frame is enough: the mark does not depend on there being several.
    const QString path = WriteBytes(dir, "anim.gif", GifWriter::Encode(frame));
    auto source = Load(path);
    ASSERT_TRUE(source->IsLoaded());
    EXPECT_EQ(source->m_bAnimated, 1);
    EXPECT_EQ(source->GetWidth(), 8);
    EXPECT_EQ(source->GetHeight(), 6);
}

// A 10 x 10 PNG whose left half is fully transparent; or, all over, with the given alpha.
QString WriteAlphaPicture(const QTemporaryDir& dir, const QString& name, int allAlpha = -1)
{
    // An allAlpha of 0 or more applies to every pixel, and 0 itself is a real value, meaning fully
    // transparent. The default of -1 instead makes columns 0 to 4 transparent and 5 to 9 opaque.
    QImage image(10, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgba(50, 60, 70, allAlpha >= 0 ? allAlpha : x < 5 ? 0 : 255));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

TEST_F(LeadToolCache, AlphaPictureGetsARegionAndHitsOnlyItsVisiblePart)
{
    auto source = Load(WriteAlphaPicture(dir, "half.png"));
    ASSERT_TRUE(source->IsLoaded());
    ASSERT_FALSE(source->GetPreparedPicture().region.isEmpty());
    // The region covers just the opaque columns 5 to 9 over the full height.
    EXPECT_EQ(source->GetLoadedPicture()->region.boundingRect(), QRect(5, 0, 5, 10));

    const CRect frame(100, 200, 200, 300);   // 10 page units per picture pixel
    struct Case {
        int x, y, flip, angle;
        bool hit;
    };
    // A point is inside when left < x <= right and top < y <= bottom. It is then taken back
    // through flip and angle to a picture pixel: x 120 lies 20 units in, which is transparent
    // column 2 when unturned, but a half turn leads to the opaque side, about column 7.
    const Case cases[] = {
        {180, 250, 0, 0, true},    // right half
        {120, 250, 0, 0, false},   // left, transparent half
        {100, 250, 0, 0, false},   // left edge: outside
        {200, 250, 0, 0, true},    // right edge: inside
        {180, 200, 0, 0, false},   // top edge: outside
        {180, 300, 0, 0, true},    // bottom edge: inside
        {201, 250, 0, 0, false},   // beyond the frame
        {180, 250, 1, 0, true},    // mirrored top to bottom: left and right stay
        {120, 250, 0, 180, true},  // turned half round: the visible half is on the left
        {180, 250, 0, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " flip " << c.flip << " angle " << c.angle);
        // Flip and angle are written straight into the source, without SetRotation, so each case
        // sets both and nothing carries over from the one before.
        source->m_bFlip = c.flip;
        source->m_nPreparedAngle = c.angle;
        EXPECT_EQ(bool(source->HitTest(frame, CPoint(c.x, c.y))), c.hit);
    }
}

TEST_F(LeadToolCache, PicturesWithoutVisibleAlphaAreHitEverywhere)
{
    const CRect frame(0, 0, 10, 10);
    // Fully transparent: the region comes out empty and is dropped. Opaque BMP: none made.
    for (const QString& path : {WriteAlphaPicture(dir, "clear.png", 0), blue}) {
        SCOPED_TRACE(path.toStdString());
        auto source = Load(path);
        ASSERT_TRUE(source->IsLoaded());
        EXPECT_TRUE(source->GetPreparedPicture().region.isEmpty());
        EXPECT_TRUE(source->HitTest(frame, CPoint(1, 1)));
        // This point lies outside the 10 x 10 frame and still counts as a hit. Without a region
        // HitTest does not rule out points beyond the frame, so a caller who cares has to test the
        // frame itself.
        EXPECT_TRUE(source->HitTest(frame, CPoint(50, 50)));
    }
}

TEST(LeadToolThread, TwoThreadsLoadingSameAndDifferentFilesAgreeAndFreeOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shared = WritePicture(dir, "shared.png", 16, 10, qRgb(10, 20, 30));
    const QString mine[2] = {WritePicture(dir, "a.bmp", 5, 7, qRgb(200, 0, 0)),
                             WritePicture(dir, "b.png", 9, 3, qRgb(0, 200, 0))};
    const QSize mineSize[2] = {QSize(5, 7), QSize(9, 3)};
    const QRgb mineColour[2] = {0xc80000u, 0x00c800u};

    // Each thread writes only its own element, so no lock is needed, and the totals are read after
    // both joins. Counting also keeps test assertions out of the threads.
    int failures[2] = {0, 0};
    auto work = [&](int t) {
        for (int i = 0; i < 25; ++i) {
            auto a = Load(shared);
            auto b = Load(mine[t]);
            auto copyA = std::make_unique<CLeadTool>(*a);
            auto copyB = std::make_unique<CLeadTool>(*b);
            // Odd passes destroy an original and keep its copy, even passes destroy a copy and
            // keep its original, so both ways of releasing an entry run against the other thread.
            if (i % 2)
                a.reset();
            else
                copyB.reset();
            const CLeadTool& sa = a ? *a : *copyA;
            const CLeadTool& sb = copyB ? *copyB : *b;
            if (!sa.IsLoaded() || sa.GetWidth() != 16 || sa.GetHeight() != 10 || LoadedColour(sa) != 0x0a141eu)
                ++failures[t];
            if (!sb.IsLoaded() || QSize(sb.GetWidth(), sb.GetHeight()) != mineSize[t] ||
                LoadedColour(sb) != mineColour[t])
                ++failures[t];
            // On odd passes the counts are 1 for the shared file and 2 for the thread's own; on
            // even passes it is the reverse. The other thread's load of the shared file must not
            // show up here, because every load has its own entry.
            if (CLeadTool::UseCountOf(sa) != (a ? 2 : 1) || CLeadTool::UseCountOf(sb) != (copyB ? 2 : 1))
                ++failures[t];
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
    // This test has no fixture, so it checks for itself that nothing is left.
    EXPECT_EQ(CLeadTool::InstanceCount(), 0);
    EXPECT_FALSE(CLeadTool::CacheExists());
}

} // namespace

namespace {

TEST(PictureSourceSettings, MirrorStretchPreparedSizeMaskAndFilter)
{
    CImage source;
    EXPECT_EQ(source.m_bStretch, 1);
    EXPECT_EQ(source.m_bFlip, 0);
    source.m_nPreparedWidth = 40;
    source.m_nPreparedHeight = 30;
    // Besides turning the flag over, Mirror clears the prepared size, just as ClearPreparedSize
    // does, because a picture prepared before the flip no longer fits.
    source.Mirror();
    EXPECT_EQ(source.m_bFlip, 1);
    EXPECT_EQ(source.m_nPreparedWidth, 0);
    EXPECT_EQ(source.m_nPreparedHeight, 0);
    source.m_bFlip = 7;   // anything but 1 counts as clear
    source.Mirror();
    EXPECT_EQ(source.m_bFlip, 1);
    source.Mirror();
    EXPECT_EQ(source.m_bFlip, 0);

    source.m_nPreparedWidth = 5;
    source.ClearPreparedSize();
    EXPECT_EQ(source.m_nPreparedWidth, 0);
    source.SetStretch(0);
    EXPECT_EQ(source.m_bStretch, 0);

    EXPECT_FALSE(source.HasMask());
    KitBitmap mask;
    source.SetMask(&mask);   // no pixels: no mask
    EXPECT_FALSE(source.HasMask());
    mask.image = QImage(4, 4, QImage::Format_ARGB32);
    mask.image.fill(0);
    source.SetMask(&mask);
    EXPECT_TRUE(source.HasMask());
    source.SetMask(nullptr);
    EXPECT_FALSE(source.HasMask());
    // The base class has no pixels to mask or save, so both calls do nothing and return 0.
    EXPECT_EQ(source.ApplyMask(&mask), 0);
    EXPECT_EQ(source.Export(CString(), CString()), 0);

    EXPECT_EQ(source.GetFilterId(), 0);
    PEffectGlow glow(FALSE);
    source.m_pFilter = &glow;
    EXPECT_EQ(source.GetFilterId(), glow.m_nCommandId);
    // Without this check the comparison above would also pass if both ids were 0.
    EXPECT_NE(source.GetFilterId(), 0);
    // The filter is only pointed to and is declared after the source, so it is destroyed first.
    // Clearing the pointer keeps the source from holding a dead one.
    source.m_pFilter = nullptr;
}

// Left half red, right half blue.
KitBitmap TwoColours(int w, int h)
{
    KitBitmap bitmap;
    bitmap.image = QImage(w, h, QImage::Format_RGB32);
    bitmap.image.fill(qRgb(0, 0, 255));
    // The half is rounded down, so with an odd width the middle column is blue.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            bitmap.image.setPixel(x, y, qRgb(255, 0, 0));
    return bitmap;
}

TEST(LeadToolDraw, StretchFillsTheRectangleOtherwiseTheProportionsStay)
{
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(TwoColours(20, 10)));
    ASSERT_TRUE(source);
    struct Case {
        int stretch;
        QPoint probe;
        QRgb want;
    };
    // Stretched, the 20 x 10 picture covers the whole 40 x 40 canvas. With its proportions kept it
    // becomes 40 x 20 in the middle, rows 10 to 29, so the probes in rows 2 and 35 find the white
    // canvas.
    const Case cases[] = {
        {1, {5, 2}, qRgb(255, 0, 0)},    {1, {35, 37}, qRgb(0, 0, 255)},
        {0, {5, 2}, qRgb(255, 255, 255)}, {0, {5, 15}, qRgb(255, 0, 0)},
        {0, {35, 25}, qRgb(0, 0, 255)},  {0, {35, 35}, qRgb(255, 255, 255)},
    };
    for (int stretch : {1, 0}) {
        QImage canvas(40, 40, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            // The inner block ends the device context before the canvas is saved and its pixels
            // are read.
            CDC dc(&canvas);
            source->SetStretch(stretch);
            source->DrawSmooth(&dc, CRect(0, 0, 40, 40));
        }
        canvas.save(velmet::test::outputDir(QStringLiteral("pictures")) +
                    QStringLiteral("/leadtool-stretch%1.png").arg(stretch));
        for (const Case& c : cases) {
            if (c.stretch != stretch)
                continue;
            SCOPED_TRACE(testing::Message() << "stretch " << stretch << " at " << c.probe.x() << "," << c.probe.y());
            EXPECT_EQ(canvas.pixel(c.probe) & 0xffffff, c.want & 0xffffff);
        }
    }
}

} // namespace

namespace {

TEST(LeadToolDraw, RenderForAnimationKeepsTheDrawnPictureAndTheAngle)
{
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(TwoColours(20, 10)));
    ASSERT_TRUE(source);
    source->m_nPreparedAngle = 30;
    QImage window(100, 100, QImage::Format_RGB32);   // a colour device, as a window is
    CDC screen(&window);
    source->RenderForAnimation(&screen, CRect(50, 60, 90, 80));
    EXPECT_EQ(source->m_nPreparedAngle, 30);
    // The bitmap belongs to the source and must not be deleted here. The next rendering replaces
    // it, so this pointer is not used after that and the bitmap is fetched again.
    Gdiplus::Bitmap* pBitmap = source->GetAnimationBitmap();
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->GetWidth(), 40u);
    EXPECT_EQ(pBitmap->GetHeight(), 20u);
    Gdiplus::Color left, right;
    // The bitmap has the size of the rectangle, 40 x 20, but starts at its own 0,0; the
    // rectangle's position of 50,60 does not shift the pixels.
    pBitmap->GetPixel(5, 10, &left);
    pBitmap->GetPixel(35, 10, &right);
    EXPECT_EQ(left.GetValue() & 0xffffff, 0xff0000u);
    EXPECT_EQ(right.GetValue() & 0xffffff, 0x0000ffu);
    // A second rendering replaces the first.
    source->RenderForAnimation(&screen, CRect(0, 0, 8, 8));
    EXPECT_EQ(source->GetAnimationBitmap()->GetWidth(), 8u);
}

TEST(LeadToolDraw, RenderForAnimationLeavesWhatTheMaskRemovesTransparent)
{
    // A photo whose background was removed: its mask keeps the left half (the red) only. The
    // animation bitmap, which the page pictures and the played animations are drawn from, lets
    // the page show through the rest, as the page itself does.
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(TwoColours(20, 10)));
    ASSERT_TRUE(source);
    KitBitmap mask;
    mask.image = QImage(20, 10, QImage::Format_ARGB32);
    mask.image.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            mask.image.setPixel(x, y, qRgba(255, 255, 255, 255));
    mask.nBitsPerPixel = 32;
    mask.bAlpha = true;
    source->SetMask(&mask);
    QImage window(100, 100, QImage::Format_RGB32);
    CDC screen(&window);
    source->RenderForAnimation(&screen, CRect(0, 0, 40, 20));
    Gdiplus::Bitmap* pBitmap = source->GetAnimationBitmap();
    ASSERT_NE(pBitmap, nullptr);
    Gdiplus::Color kept, removed;
    pBitmap->GetPixel(5, 10, &kept);
    pBitmap->GetPixel(35, 10, &removed);
    // The whole value is compared, alpha included. The mask's white does not tint the picture:
    // only its alpha acts on the pixels, and the kept part stays plain red.
    EXPECT_EQ(kept.GetValue(), 0xffff0000u);
    EXPECT_EQ(removed.GetAlpha(), 0) << std::hex << removed.GetValue();

    // Drawn on a white page, the removed part is the page's white, not black.
    QImage page(40, 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(&page);
        Gdiplus::Graphics graphics(&dc);
        graphics.DrawImage(pBitmap, Gdiplus::Rect(0, 0, 40, 20));
    }
    page.save(velmet::test::outputDir(QStringLiteral("pictures")) + QStringLiteral("/leadtool-animation-mask.png"));
    EXPECT_EQ(page.pixel(35, 10), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(5, 10), qRgb(255, 0, 0));
}

} // namespace

namespace {

TEST(LeadToolCrop, CropRectangleInThePreparedPicture)
{
    struct Case {
        const char* name;
        QSize prepared;
        int view;
        QSize loaded;
        int angle;
        float l, t, cw, ch;
        CRect want;
    };
    const int top = KitBitmap::kTopLeft, bottom = KitBitmap::kBottomLeft;
    // Unturned, the fractions scale the size directly: 0.25 * 20 = 5 and 0.5 * 10 = 5 give the
    // corner, and a size of 10 x 5 leads to 15,10. Stored bottom up, the top 3 of 10 rows are the
    // last ones in memory, 7 to 10. After a half turn the left half lies on the right, 10 to 20.
    // The 212 of the odd angle is (200 + 100) * cos 45.
    const Case cases[] = {
        {"unturned", {20, 10}, top, {20, 10}, 0, 0.25f, 0.5f, 0.5f, 0.5f, CRect(5, 5, 15, 10)},
        {"whole", {20, 10}, top, {20, 10}, 0, 0, 0, 1, 1, CRect(0, 0, 20, 10)},
        {"stored bottom up", {20, 10}, bottom, {20, 10}, 0, 0, 0, 1, 0.3f, CRect(0, 7, 20, 10)},
        {"half round", {20, 10}, top, {20, 10}, 180, 0, 0, 0.5f, 1, CRect(10, 0, 20, 10)},
        {"quarter: width and height exchanged", {10, 20}, top, {20, 10}, 90, 0, 0, 1, 1, CRect(0, 0, 10, 20)},
        {"three quarters", {10, 20}, top, {20, 10}, 270, 0, 0, 1, 1, CRect(0, 0, 10, 20)},
        {"negative angle", {10, 20}, top, {20, 10}, -90, 0, 0, 1, 1, CRect(0, 0, 10, 20)},
        // At 45 degrees a 200 x 100 picture fills a 212 x 212 square; the proportions give
        // back the picture's own size, whose bounding box is the square again.
        {"45 degrees", {212, 212}, top, {200, 100}, 45, 0, 0, 1, 1, CRect(0, 0, 212, 212)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect got = CLeadTool::CropRectIn(c.prepared, c.view, c.loaded, c.angle, c.l, c.t, c.cw, c.ch);
        // One pixel either way is allowed for the rounding of the fractions and the turned size.
        EXPECT_NEAR(got.left, c.want.left, 1);
        EXPECT_NEAR(got.top, c.want.top, 1);
        EXPECT_NEAR(got.right, c.want.right, 1);
        EXPECT_NEAR(got.bottom, c.want.bottom, 1);
    }
}

TEST(LeadToolCrop, ASourceCropsItsOwnPreparedPicture)
{
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(TwoColours(40, 20)));
    ASSERT_TRUE(source);
    source->SetCropFractions(0.5f, 0.25f, 0.5f, 0.5f);
    // 0.5 * 40 = 20 and 0.25 * 20 = 5 give the corner, and half of each side gives 20 x 10. These
    // products are whole numbers, so the comparison is exact.
    EXPECT_EQ(source->PreparedCropRect(), CRect(20, 5, 40, 15));
}

} // namespace

namespace {

TEST(LeadToolDraw, CopyToGdiplusBitmapKeepsRowOrderAndClearsTheRest)
{
    KitBitmap bitmap = TwoColours(4, 3);
    bitmap.image.setPixel(0, 2, qRgb(0, 255, 0));   // bottom-left marks the row order
    struct Case {
        int w, h;
    };
    // One target is larger than the 4 x 3 picture, one smaller and one equal, which covers
    // clearing, cutting off and a plain copy.
    for (const Case& c : {Case{6, 4}, Case{2, 2}, Case{4, 3}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Gdiplus::Bitmap target(c.w, c.h);
        // Filled with an opaque grey first, so a pixel the copy fails to write is noticed.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                target.SetPixel(x, y, Gdiplus::Color(255, 9, 9, 9));
        CLeadTool::CopyToGdiplusBitmap(bitmap, &target);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                Gdiplus::Color got;
                target.GetPixel(x, y, &got);
                // Outside the picture the target must be fully transparent, not just black.
                // Inside, a pixel of an RGB32 image reads with alpha 255, so the copied ones must
                // arrive opaque.
                const QRgb want = x < 4 && y < 3 ? bitmap.image.pixel(x, y) : 0u;
                EXPECT_EQ(got.GetValue(), want) << x << "," << y;
            }
    }
}

} // namespace

namespace {

// A mask half the prepared picture's size: left column black and opaque, right column white
// and half transparent.
KitBitmap HalfBlackMask()
{
    KitBitmap mask;
    mask.image = QImage(2, 1, QImage::Format_ARGB32);
    mask.image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    mask.image.setPixel(1, 0, qRgba(255, 255, 255, 128));
    return mask;
}

// The mask acts in two separate ways: its alpha becomes the picture's transparency, and its black
// pixels become the visible region. At 2 x 1 it is stretched over the 4 x 2 picture, so each mask
// pixel governs a 2 x 2 block.
TEST(LeadToolMask, MaskGivesTransparencyAndTheVisibleRegion)
{
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(TwoColours(4, 2)));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->ApplyMask(nullptr), 0);
    EXPECT_TRUE(source->GetPreparedPicture().region.isEmpty());

    const KitBitmap mask = HalfBlackMask();
    // SetMask is enough to change the prepared picture; no SetRotation is needed in between.
    source->SetMask(&mask);
    EXPECT_TRUE(source->HasMask());
    const KitBitmap& prepared = source->GetPreparedPicture();
    EXPECT_EQ(prepared.nBitsPerPixel, 32);
    EXPECT_EQ(qAlpha(prepared.image.pixel(0, 1)), 255);
    EXPECT_EQ(qAlpha(prepared.image.pixel(3, 0)), 128);
    EXPECT_EQ(prepared.image.pixel(0, 0) & 0xffffff, 0xff0000u);   // colours kept
    // Two regions are equal when their exclusive-or is empty. The region is the left 2 x 2 block
    // under the black pixel; the half-transparent white block stays out of it.
    EXPECT_TRUE(prepared.region.xored(QRegion(0, 0, 2, 2)).isEmpty()) << prepared.region.boundingRect().width();
    // The loaded picture is shared and stays as it was.
    EXPECT_FALSE(source->GetLoadedPicture()->image.hasAlphaChannel());

    // A mask with no black pixels and no alpha changes only the depth.
    std::unique_ptr<CLeadTool> plain(CreateRasterSourceFromBitmap(TwoColours(4, 2)));
    KitBitmap white;
    white.image = QImage(4, 2, QImage::Format_RGB32);
    white.image.fill(Qt::white);
    // The return value is 1 because a mask was applied, even though it leaves no region and every
    // pixel opaque.
    EXPECT_EQ(plain->ApplyMask(&white), 1);
    EXPECT_TRUE(plain->GetPreparedPicture().region.isEmpty());
    EXPECT_EQ(qAlpha(plain->GetPreparedPicture().image.pixel(1, 1)), 255);
}

} // namespace
