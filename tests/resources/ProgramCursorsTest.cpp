// The cursors the program draws in code and serves by resource id.
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorFile.h"
#include "resources/ProgramCursors.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>

// Checks the drawn cursors from both ends: as a picture with its hot spot, and as a handle loaded
// by resource id. The handle checks call ProgramCursors::Install before LoadCursorResource, since
// that is what makes the ids loadable. Between them, one test packs a picture into cursor file
// bytes and parses these back, comparing hot spot and pixels. The pictures are also saved as PNG
// files for viewing, which no check depends on.
TEST(ProgramCursors, TheTabDragCursorIsServedOnceInstalled)
{
    // Starts outside the picture, so a call that never sets the hot spot cannot pass for one at
    // (0, 0).
    QPoint hot(-1, -1);
    const QImage picture = ProgramCursors::Picture(IDC_PAGE_TAB_DRAG, &hot);
    ASSERT_EQ(picture.size(), QSize(ProgramCursors::kSide, ProgramCursors::kSide));
    picture.save(velmet::test::outputDir(QStringLiteral("resources")) + QStringLiteral("/cursor-453.png"));
    EXPECT_EQ(hot, QPoint(0, 0));
    // The arrow's tip is the hot spot; the corner opposite is see-through.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(picture.pixel(31, 0)), 0);
    // The carried tab lies below and to the right of the arrow.
    EXPECT_EQ(picture.pixel(20, 25), qRgb(255, 255, 255));
    EXPECT_TRUE(ProgramCursors::Picture(1).isNull());

    ProgramCursors::Install();
    const HCURSOR cursor = LoadCursorResource(IDC_PAGE_TAB_DRAG);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(LoadCursorResource(IDC_PAGE_TAB_DRAG), cursor) << "one shared handle";
}

TEST(ProgramCursors, TheCursorFileReadsBackAsThePicture)
{
    QPoint hot;
    const QImage picture = ProgramCursors::Picture(IDC_PAGE_TAB_DRAG, &hot);
    struct Case {
        QPoint hotSpot;
    };
    // The two opposite corners test the limits of the 32-pixel picture. (7, 12) has unequal
    // coordinates, so a swap of x and y on the way through the file would show.
    for (const Case& c : {Case{QPoint(0, 0)}, Case{QPoint(7, 12)}, Case{QPoint(31, 31)}}) {
        CursorError error = CursorError::None;
        // The hot spot written is the case's own, not the one Picture reported, so the value read
        // back must have travelled through the bytes.
        const CursorFile file = CursorFile::Parse(ProgramCursors::CursorFileBytes(picture, c.hotSpot), &error);
        ASSERT_FALSE(file.IsNull()) << CursorErrorText(error);
        EXPECT_TRUE(file.IsCursor());
        ASSERT_EQ(file.EntryCount(), 1);
        EXPECT_TRUE(file.EntryAt(0).png);
        EXPECT_EQ(file.EntryAt(0).hotSpot, c.hotSpot);
        // Both sides are brought to one pixel format first, as QImage can call pictures unequal
        // for their format alone. PNG is lossless, so an exact match can be asked for.
        EXPECT_EQ(file.ImageAt(0).Image().convertToFormat(QImage::Format_ARGB32),
                  picture.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(ProgramCursors, TheRowDragCursorIsServedOnceInstalled)
{
    QPoint hot(-1, -1);
    const QImage picture = ProgramCursors::Picture(IDC_OBJECT_ROW_DRAG, &hot);
    ASSERT_EQ(picture.size(), QSize(ProgramCursors::kSide, ProgramCursors::kSide));
    picture.save(velmet::test::outputDir(QStringLiteral("resources")) + QStringLiteral("/cursor-174.png"));
    EXPECT_EQ(hot, QPoint(0, 0));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
    // The carried row: grey with a white thumbnail square.
    EXPECT_EQ(picture.pixel(25, 25), qRgb(192, 192, 192));
    EXPECT_EQ(picture.pixel(14, 24), qRgb(255, 255, 255));
    // Installed here again so that this test also passes when run alone or in another order.
    ProgramCursors::Install();
    EXPECT_TRUE(LoadCursorResource(IDC_OBJECT_ROW_DRAG));
}

TEST(ProgramCursors, TheOpenHandIsServedOnceInstalled)
{
    QPoint hot(-1, -1);
    const QImage picture = ProgramCursors::Picture(IDC_OPEN_HAND, &hot);
    ASSERT_EQ(picture.size(), QSize(ProgramCursors::kSide, ProgramCursors::kSide));
    picture.save(velmet::test::outputDir(QStringLiteral("resources")) + QStringLiteral("/cursor-163.png"));
    EXPECT_EQ(hot, QPoint(15, 17));
    // The hot spot lies in the white palm; the corners are see-through.
    EXPECT_EQ(picture.pixel(15, 17), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(31, 31)), 0);
    ProgramCursors::Install();
    EXPECT_TRUE(LoadCursorResource(IDC_OPEN_HAND));
}
