// Animated cursors: frames, steps, rates and sequences; the refusal of damaged files; and the
// player that shows the steps on a widget.
#include "framework/cursor/AniCursor.h"
#include "framework/cursor/AniCursorPlayer.h"

#include "CursorTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <memory>

using namespace cursortest;

namespace {

// Frame i is painted with entry i, so one pixel is enough to tell which frame was decoded. qRgb
// sets alpha to 255, so comparing with these values also checks that the pixel is opaque.
const QRgb kFrameColours[] = {qRgb(220, 30, 30), qRgb(30, 160, 30), qRgb(30, 30, 220), qRgb(200, 200, 0)};

// A 32 x 32 cursor filled with frame i's colour, its hot spot at (i, 2i).
QByteArray FrameCursor(int i)
{
    // The pixel callback returns i as an index into this four-entry table, so callers must keep i
    // within 0 to 3.
    const std::vector<QRgb> table(kFrameColours, kFrameColours + 4);
    // Type 2 in the directory marks a cursor, where the entry's last two numbers are the hot spot.
    // For i = 2 that is (2, 4).
    return Directory(2, {{Dib(
                              32, 32, 4, [i](int, int) { return std::uint32_t(i); }, [](int, int) { return 0; }, table),
                          32, 32, i, 2 * i}});
}

// Builds the "fram" list with count icon chunks. The colours repeat after four frames, and a count
// of 0 gives a list that holds nothing but its type, which the "no frames" case needs.
QByteArray Frames(int count)
{
    QByteArray icons;
    for (int i = 0; i < count; ++i)
        icons += Chunk("icon", FrameCursor(i % 4));
    return List("fram", icons);
}

// Three frames, four steps shown as frames 0, 1, 2, 1 for 5, 10, 15 and 20 jiffies.
QByteArray ThreeFrameAni()
{
    // The header's default rate of 6 differs from all four entries of the rate chunk, so a step
    // that wrongly fell back to the header would show up in the jiffies.
    return Riff(Anih(3, 4, 6, AniCursor::AF_ICON | AniCursor::AF_SEQUENCE) + Chunk("rate", Dwords({5, 10, 15, 20}))
                + Chunk("seq ", Dwords({0, 1, 2, 1})) + Frames(3));
}

} // namespace

TEST(AniCursor, ThreeFramesWithRatesAndSequence)
{
    // Starts from a failure value, so the check below proves that a successful parse writes None
    // and does not merely leave the variable alone.
    CursorError error = CursorError::FileError;
    const AniCursor ani = AniCursor::Parse(ThreeFrameAni(), &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    ASSERT_EQ(ani.FrameCount(), 3);
    ASSERT_EQ(ani.StepCount(), 4);
    EXPECT_TRUE(ani.HasRates());
    EXPECT_TRUE(ani.HasSequence());
    // The header's rate stays readable even though the rate chunk overrides it for each step.
    EXPECT_EQ(ani.DefaultJiffies(), 6u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ani.Frame(i).Size(), QSize(32, 32));
        EXPECT_EQ(ani.Frame(i).Image().pixel(10, 10), kFrameColours[i]);
        EXPECT_EQ(ani.Frame(i).HotSpot(), QPoint(i, 2 * i));
    }
    struct Step {
        int frame;
        DWORD jiffies;
        int ms; // jiffies of 1/60 s, rounded
    } const steps[] = {{0, 5, 83}, {1, 10, 167}, {2, 15, 250}, {1, 20, 333}};
    // Rates belong to steps and not to frames: steps 1 and 3 both show frame 1, for 10 and 20
    // jiffies. The times are rounded to nearest: 10 * 1000 / 60 = 166.67 gives 167, while 20 *
    // 1000 / 60 = 333.33 gives 333.
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(ani.StepFrame(s), steps[s].frame) << s;
        EXPECT_EQ(ani.StepJiffies(s), steps[s].jiffies) << s;
        EXPECT_EQ(ani.StepMilliseconds(s), steps[s].ms) << s;
    }
}

TEST(AniCursor, WithoutRateOrSequenceEachFrameIsAStepAtTheHeaderRate)
{
    // Without a sequence the step count must equal the frame count, here 3 and 3; step s then
    // shows frame s.
    const AniCursor ani = AniCursor::Parse(Riff(Anih(3, 3, 12, AniCursor::AF_ICON) + Frames(3)));
    ASSERT_FALSE(ani.IsNull());
    EXPECT_FALSE(ani.HasRates());
    EXPECT_FALSE(ani.HasSequence());
    ASSERT_EQ(ani.StepCount(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(ani.StepFrame(s), s);
        EXPECT_EQ(ani.StepJiffies(s), 12u);
        // 12 jiffies of 1/60 s are exactly 200 ms.
        EXPECT_EQ(ani.StepMilliseconds(s), 200);
    }
}

TEST(AniCursor, ChunkOrderInfoListsUnknownChunksAndPaddingAreAccepted)
{
    // Frames first, the header last, an odd-sized unknown chunk (padded) and an INFO list.
    const QByteArray info = List("INFO", Chunk("INAM", QByteArray("spin", 5)) + Chunk("IART", QByteArray("x", 1)));
    // The sequence comes before the header that gives the step and frame counts, so its length and
    // indices can only be judged once the header has been found too.
    const QByteArray bytes = Riff(info + Frames(2) + Chunk("junk", QByteArray(3, 'j')) + Chunk("seq ", Dwords({1, 1, 0}))
                                  + Anih(2, 3, 1, AniCursor::AF_ICON | AniCursor::AF_SEQUENCE));
    CursorError error = CursorError::None;
    const AniCursor ani = AniCursor::Parse(bytes, &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    EXPECT_EQ(ani.FrameCount(), 2);
    ASSERT_EQ(ani.StepCount(), 3);
    EXPECT_EQ(ani.StepFrame(0), 1);
    EXPECT_EQ(ani.StepFrame(2), 0);
    // One jiffy is 16.67 ms, rounded up to 17.
    EXPECT_EQ(ani.StepMilliseconds(0), 17);
}

TEST(AniCursor, IconFramesHaveTheirCentreAsHotSpot)
{
    const std::vector<QRgb> table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // In a type 1 (icon) directory the entry's last two numbers are the colour planes and the bit
    // count. The 1, 1 given here must therefore not come back as a hot spot of (1, 1); the
    // expected point is 32 / 2 = 16 both ways.
    const QByteArray icon = Directory(1, {{Dib(
                                               32, 32, 1, [](int, int) { return 1u; }, [](int, int) { return 0; }, table),
                                           32, 32, 1, 1}});
    const AniCursor ani = AniCursor::Parse(Riff(Anih(1, 1, 3, AniCursor::AF_ICON) + List("fram", Chunk("icon", icon))));
    ASSERT_FALSE(ani.IsNull());
    EXPECT_EQ(ani.Frame(0).HotSpot(), QPoint(16, 16));
}

TEST(AniCursor, ZeroRateStillTakesOneJiffy)
{
    const AniCursor ani = AniCursor::Parse(Riff(Anih(1, 1, 0, AniCursor::AF_ICON) + Frames(1)));
    ASSERT_FALSE(ani.IsNull());
    // The stored rate is reported as it was read; only the time in milliseconds is raised to one
    // jiffy, 17 ms. A timer set to 0 ms would fire on every turn of the event loop.
    EXPECT_EQ(ani.StepJiffies(0), 0u);
    EXPECT_EQ(ani.StepMilliseconds(0), 17);
}

TEST(AniCursor, FramesAreKeptAtTheWantedSize)
{
    // The hot spot is scaled along with the picture: frame 2 has it at (2, 4) in 32 x 32, which
    // becomes (1, 2) in 16 x 16.
    const AniCursor small = AniCursor::Parse(ThreeFrameAni(), nullptr, QSize(16, 16));
    ASSERT_FALSE(small.IsNull());
    EXPECT_EQ(small.Frame(2).Size(), QSize(16, 16));
    EXPECT_EQ(small.Frame(2).HotSpot(), QPoint(1, 2));
    // A default QSize is invalid (-1 x -1) and asks for the frames in their own size.
    const AniCursor native = AniCursor::Parse(ThreeFrameAni(), nullptr, QSize());
    EXPECT_EQ(native.Frame(2).Size(), QSize(32, 32));
}

TEST(AniCursor, ReadsTheHandBuiltFixture)
{
    CursorError error = CursorError::None;
    const AniCursor ani = AniCursor::Read(velmet::test::fixturePath("cursor/spinner.ani"), &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    EXPECT_EQ(ani.FrameCount(), 3);
    ASSERT_EQ(ani.StepCount(), 4);
    EXPECT_EQ(ani.StepFrame(3), 1);
    EXPECT_EQ(ani.StepJiffies(3), 20u);
    EXPECT_EQ(ani.Frame(1).HotSpot(), QPoint(16, 16));
    EXPECT_EQ(ani.Frame(0).Image().pixel(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(ani.Frame(1).Image().pixel(22, 6), qRgb(0, 160, 0));
    EXPECT_EQ(ani.Frame(2).Image().pixel(22, 22), qRgb(0, 0, 255));
    // Compared with a plain 0, so the corner must be fully transparent and not opaque black.
    EXPECT_EQ(ani.Frame(2).Image().pixel(1, 1), 0u);

    // A path that cannot be opened gives a null cursor and replaces the None left in error by the
    // first read.
    EXPECT_TRUE(AniCursor::Read(velmet::test::fixturePath("cursor/none.ani"), &error).IsNull());
    EXPECT_EQ(error, CursorError::FileError);
}

TEST(AniCursor, RefusesDamagedFiles)
{
    const std::uint32_t icon = AniCursor::AF_ICON;
    const std::uint32_t seqFlags = AniCursor::AF_ICON | AniCursor::AF_SEQUENCE;
    const QByteArray good = ThreeFrameAni();
    // The undamaged bytes must parse first; otherwise a refusal of an edited copy would prove
    // nothing about the edit.
    ASSERT_FALSE(AniCursor::Parse(good).IsNull());
    // Each call changes its own copy, so the cases cannot affect each other.
    const auto edit = [&](auto change) {
        QByteArray b = good;
        change(b);
        return b;
    };
    // A frame list whose second icon chunk claims more bytes than the list holds.
    QByteArray overlong = List("fram", Chunk("icon", FrameCursor(0)) + Chunk("icon", FrameCursor(1)));
    // The offset adds up the list header (8), the list type (4), the first icon's chunk header
    // (8), its data and the second chunk's id (4), which leads to the second chunk's size field.
    // The new size is 2 bytes more than the data that follows.
    Set32(overlong, 8 + 4 + 8 + FrameCursor(0).size() + 4, std::uint32_t(FrameCursor(1).size() + 2));

    // Each case is built so that one particular check has to catch it. For example, 5000 steps
    // come with a sequence of 5000 * 4 = 20000 bytes, so the chunk's length fits and only the cap
    // can refuse it. A frame cut to 30 bytes keeps the 6-byte directory and its 16-byte entry,
    // leaving 8 bytes of picture, so the entry reaches past the end. A count of 2^32 - 1 would
    // turn into -1 if it were read into an int.
    struct Case {
        const char* what;
        QByteArray bytes;
        CursorError error;
    } const cases[] = {
        {"empty", QByteArray(), CursorError::NotRiff},
        {"a cursor file", FrameCursor(0), CursorError::NotRiff},
        {"RIFF cut in its header", good.left(10), CursorError::Truncated},
        {"another RIFF form", edit([](QByteArray& b) { b.replace(8, 4, "WAVE"); }), CursorError::NotRiff},
        {"RIFF longer than the file", good.left(good.size() - 1), CursorError::Truncated},
        {"RIFF length below 4", edit([](QByteArray& b) { Set32(b, 4, 2); }), CursorError::BadChunkSize},
        {"chunk past the RIFF", Riff(Anih(3, 4, 6, seqFlags) + QByteArray("rate") + Dwords({1000})),
         CursorError::BadChunkSize},
        {"chunk header cut", Riff(Anih(3, 3, 6, icon) + Frames(3) + QByteArray("rat")), CursorError::Truncated},
        {"icon chunk past its list", Riff(Anih(2, 2, 6, icon) + overlong), CursorError::BadChunkSize},
        {"list shorter than its type", Riff(Anih(3, 3, 6, icon) + Chunk("LIST", "fr") + Frames(3)),
         CursorError::BadChunkSize},
        {"no header", Riff(Frames(3)), CursorError::MissingHeader},
        {"header chunk of 32 bytes", Riff(Chunk("anih", Dwords({36, 3, 3, 0, 0, 0, 0, 6})) + Frames(3)),
         CursorError::BadHeader},
        {"header size field 40", Riff(Anih(3, 3, 6, icon, 40) + Frames(3)), CursorError::BadHeader},
        {"two headers", Riff(Anih(3, 3, 6, icon) + Anih(3, 3, 6, icon) + Frames(3)), CursorError::DuplicateChunk},
        {"two rate chunks",
         Riff(Anih(3, 3, 6, icon) + Chunk("rate", Dwords({1, 1, 1})) + Chunk("rate", Dwords({1, 1, 1})) + Frames(3)),
         CursorError::DuplicateChunk},
        {"two frame lists", Riff(Anih(3, 3, 6, icon) + Frames(3) + Frames(3)), CursorError::DuplicateChunk},
        {"raw bitmap frames", Riff(Anih(3, 3, 6, 0) + Frames(3)), CursorError::RawFramesUnsupported},
        {"no frames", Riff(Anih(0, 1, 6, icon) + Frames(0)), CursorError::BadFrameCount},
        {"frame count past the cap", Riff(Anih(5000, 5000, 6, icon) + Frames(3)), CursorError::BadFrameCount},
        {"frame count 2^32 - 1", Riff(Anih(0xFFFFFFFFu, 3, 6, icon) + Frames(3)), CursorError::BadFrameCount},
        {"fewer frames than counted", Riff(Anih(4, 4, 6, icon) + Frames(3)), CursorError::BadFrameCount},
        {"more frames than counted", Riff(Anih(2, 2, 6, icon) + Frames(3)), CursorError::BadFrameCount},
        {"no frame list", Riff(Anih(3, 3, 6, icon)), CursorError::BadFrameCount},
        {"no steps", Riff(Anih(3, 0, 6, icon) + Frames(3)), CursorError::BadStepCount},
        {"step count past the cap",
         Riff(Anih(3, 5000, 6, seqFlags) + Chunk("seq ", QByteArray(20000, '\0')) + Frames(3)), CursorError::BadStepCount},
        {"steps differ from frames without a sequence", Riff(Anih(3, 4, 6, icon) + Frames(3)), CursorError::BadStepCount},
        {"rate chunk one step short", Riff(Anih(3, 3, 6, icon) + Chunk("rate", Dwords({1, 1})) + Frames(3)),
         CursorError::BadRateChunk},
        {"rate chunk not whole steps", Riff(Anih(3, 3, 6, icon) + Chunk("rate", QByteArray(13, '\1')) + Frames(3)),
         CursorError::BadRateChunk},
        {"sequence chunk one step long",
         Riff(Anih(3, 2, 6, seqFlags) + Chunk("seq ", Dwords({0, 1, 2})) + Frames(3)), CursorError::BadSequenceChunk},
        {"sequence announced but missing", Riff(Anih(3, 3, 6, seqFlags) + Frames(3)), CursorError::BadSequenceChunk},
        {"sequence names frame 3 of 3",
         Riff(Anih(3, 2, 6, seqFlags) + Chunk("seq ", Dwords({0, 3})) + Frames(3)), CursorError::BadSequenceIndex},
        {"sequence names frame 2^32 - 1",
         Riff(Anih(3, 2, 6, seqFlags) + Chunk("seq ", Dwords({0xFFFFFFFFu, 0})) + Frames(3)),
         CursorError::BadSequenceIndex},
        {"a frame that is not a cursor",
         Riff(Anih(2, 2, 6, icon) + List("fram", Chunk("icon", FrameCursor(0)) + Chunk("icon", QByteArray(40, 'z')))),
         CursorError::NotCursor},
        {"a frame cut short",
         Riff(Anih(1, 1, 6, icon) + List("fram", Chunk("icon", FrameCursor(0).left(30)))), CursorError::BadEntryOffset},
    };
    // Uses EXPECT, so one wrong case does not hide the rest, and checks both signs of failure: a
    // null cursor and the exact error.
    for (const Case& c : cases) {
        CursorError error = CursorError::None;
        const AniCursor ani = AniCursor::Parse(c.bytes, &error);
        EXPECT_TRUE(ani.IsNull()) << c.what;
        EXPECT_EQ(error, c.error) << c.what << ": " << CursorErrorText(error);
    }

    // Frames that would not fit in memory at the wanted size are refused before decoding.
    CursorError error = CursorError::None;
    // 1025 x 1 is only 1025 pixels, so a limit on the area alone would let it through. The largest
    // size has a product near 2^62, which would overflow a 32-bit multiplication.
    for (QSize wanted : {QSize(2000, 2000), QSize(1025, 1), QSize(0x7FFFFFFF, 0x7FFFFFFF)}) {
        EXPECT_TRUE(AniCursor::Parse(good, &error, wanted).IsNull()) << wanted.width();
        EXPECT_EQ(error, CursorError::TooLarge) << wanted.width();
    }
    // One byte over the limit. The content is no RIFF file either, so getting FileTooLarge shows
    // that the size is judged before the content.
    EXPECT_TRUE(AniCursor::Parse(QByteArray(AniCursor::kMaxFileSize + 1, 'R'), &error).IsNull());
    EXPECT_EQ(error, CursorError::FileTooLarge);
}

TEST(AniCursorPlayer, ShowsEachStepsFrameForItsTimeAndLoops)
{
    auto ani = std::make_shared<AniCursor>(AniCursor::Parse(ThreeFrameAni()));
    ASSERT_FALSE(ani->IsNull());
    QWidget widget;
    AniCursorPlayer player;
    EXPECT_FALSE(player.IsPlaying());
    // -1 stands for "no step is waiting", which no real step can return because the shortest lasts
    // 17 ms.
    EXPECT_EQ(player.CurrentInterval(), -1);

    // The first frame must be on the widget as soon as Play returns; the loop below checks step 0
    // before any Advance.
    player.Play(&widget, ani);
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Target(), &widget);
    // Steps 0..3 show frames 0, 1, 2, 1; then it starts again.
    const int frames[] = {0, 1, 2, 1, 0, 1};
    const int intervals[] = {83, 167, 250, 333, 83, 167};
    // Advance is called by hand and no event loop runs here, so the test depends on no real time.
    // Six rounds cover the four steps and the wrap: i = 4 is step 0 again.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(player.CurrentStep(), i % 4);
        EXPECT_EQ(player.CurrentInterval(), intervals[i]);
        const QCursor shown = widget.cursor();
        EXPECT_EQ(shown.hotSpot(), QPoint(frames[i], 2 * frames[i]));
        // The pixmap's own format depends on the platform, so it is converted before its pixel is
        // compared.
        EXPECT_EQ(shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(5, 5),
                  kFrameColours[frames[i]]);
        player.Advance();
    }

    // Stopping leaves the frame shown.
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // Six calls of Advance from step 0 lead to step 6 % 4 = 2, which shows frame 2 with its hot
    // spot at (2, 4).
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(2, 4));
}

TEST(AniCursorPlayer, StopsWhenTheWidgetGoesAway)
{
    auto ani = std::make_shared<AniCursor>(AniCursor::Parse(ThreeFrameAni()));
    AniCursorPlayer player;
    {
        // The widget dies at the end of this block while the player is still playing on it, so the
        // player must notice this and not keep a dangling pointer.
        QWidget widget;
        player.Play(&widget, ani);
        EXPECT_TRUE(player.IsPlaying());
    }
    EXPECT_FALSE(player.IsPlaying());
    player.Advance(); // nothing to show on: stops quietly
    EXPECT_FALSE(player.IsPlaying());
    // Play needs both a widget and a cursor; with either one null the player stays stopped.
    player.Play(nullptr, ani);
    EXPECT_FALSE(player.IsPlaying());
    QWidget other;
    player.Play(&other, nullptr);
    EXPECT_FALSE(player.IsPlaying());
}
