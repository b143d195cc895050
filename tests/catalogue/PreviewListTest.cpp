// The thumbnail loader list on the user-interface thread: adding entries, the selection message
// to the owner, the labels, where a picture goes in its cell for each part category, and what
// a cell looks like (frame, picture, label).
#include "../framework/WndTestSupport.h"
#include "pictures/CPreviewList.h"
#include "pictures/CThumbItem.h"
#include "settings/ProgramFolders.h"
#include "pictures/CDrawImage.h"
#include "support/WinTestKit.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace win = velmet::test::win;

namespace {

// Expected cell width in pixels. A row is 20 pixels taller for its label, so cells repeat every 80
// across and 100 down.
constexpr int kCell = 80;

// The list stores plain pointers while the entries vector owns the objects. Members are destroyed
// in reverse order, so the entries go before the list and the owner window last.
struct ListFixture {
    wndtest::LogWnd owner;
    CPreviewList list;
    std::vector<std::unique_ptr<CThumbItem>> entries;

    ListFixture(int rows = 2)
    {
        // The scroll bar's width is added so that three full columns remain beside it: 3 * 80 plus
        // the bar. The pixel positions checked in the tests rely on that cell width.
        const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        EXPECT_TRUE(owner.CreateTop(CRect(0, 0, 400, 400)));
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 3 * kCell + bar, rows * (kCell + 20)),
                                &owner, 9));
        list.SetupThumbCells();
    }
    // The returned pointer stays valid when the vector grows, because only the owning pointers
    // move, not the entries. Passing 0 as flags gives an entry that asks for no picture.
    CThumbItem* Add(const QString& path, const QString& label, DWORD flags = CThumbItem::kToLoad)
    {
        auto entry = std::make_unique<CThumbItem>();
        entry->m_strPath = CString(path);
        entry->m_strLabel = CString(label);
        entry->SetFlags(flags);
        EXPECT_TRUE(list.AddThumbItem(entry.get()));
        entries.push_back(std::move(entry));
        return entries.back().get();
    }
    // Runs before any member is destroyed, so the loader has been told to stop before the entries
    // it fills are freed.
    ~ListFixture() { list.StopLoading(); }
};

} // namespace

TEST(PreviewList, ANullEntryIsRefusedAndAnEntryStaysTheOwners)
{
    ListFixture f;
    f.Add(QStringLiteral("a.png"), QStringLiteral("a.png"));
    EXPECT_FALSE(f.list.AddThumbItem(nullptr));
    EXPECT_EQ(f.list.GetItemCount(), 1);
    EXPECT_EQ(reinterpret_cast<CThumbItem*>(f.list.GetItemData(0)), f.entries[0].get());
    EXPECT_EQ(f.list.GetSelectedIndex(), -1);
    EXPECT_TRUE(f.list.GetStyle() & LVS_SINGLESEL);
    EXPECT_TRUE(f.list.GetStyle() & LVS_SHOWSELALWAYS);
}

TEST(PreviewList, LabelsShowUpToTheirLastDotInLowerCase)
{
    // The cut is at the last dot only: "A.B.PNG" keeps "a.b", "Heart" has no dot and stays whole,
    // and ".png" has its dot first, so nothing is left.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"017.png", u"017"}, {u"Heart", u"heart"}, {u"A.B.PNG", u"a.b"}, {u"", u""}, {u".png", u""}};
    for (const auto& [label, shown] : cases)
        EXPECT_EQ(QString(CThumbItem::ShownLabel(CString(label))), QString::fromUtf16(shown)) << QString::fromUtf16(label).toStdString();
}

TEST(PreviewList, EachNewlySelectedEntryPostsOneMessageToTheOwner)
{
    ListFixture f;
    for (int i = 0; i < 4; ++i)
        f.Add(QStringLiteral("p%1.png").arg(i), QStringLiteral("p%1").arg(i), 0);
    // Messages from creating the window and adding entries are dropped, so the log holds only what
    // the selection changes cause.
    f.owner.log.clear();
    f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);  // no change, no message
    // In this single-selection list, selecting entry 2 also deselects entry 1, yet only the newly
    // selected entry may be reported.
    f.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    f.list.SetItemState(2, 0, LVIS_SELECTED);              // a deselection posts nothing
    // Posted messages wait in the queue until it is processed, so the log is complete only after
    // this.
    win::settle();
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    for (const wndtest::Logged& e : f.owner.only({CPreviewList::kSelectedMessage}))
        posted.push_back({e.wParam, e.lParam});
    const LPARAM handle = LPARAM(f.list.GetSafeHwnd().toParam());
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], std::make_pair(WPARAM(1), handle));
    EXPECT_EQ(posted[1], std::make_pair(WPARAM(2), handle));
    // The index still names entry 2 although its selected state was cleared above: a deselection
    // does not reset it.
    EXPECT_EQ(f.list.GetSelectedIndex(), 2);
}

TEST(PreviewList, ThePictureRectangleFollowsThePartCategory)
{
    ListFixture f;
    const CRect bounds(0, 0, 80, 100);  // cell (2, 2, 78, 100), picture area without the label
    struct Case {
        int category;
        BOOL noneSel;
        CRect expected;
    };
    // With category 0 the picture lies 3 pixels inside the cell's left, top and right edges.
    // Category 22 reaches 4 pixels past the bounds on both sides, from -2 to 82, unless the entry
    // is the "no picture" one, which gets the default rectangle again.
    const Case cases[] = {
        {0, FALSE, CRect(5, 5, 75, 77)},  {22, FALSE, CRect(-2, 3, 82, 84)}, {24, FALSE, CRect(0, 0, 80, 79)},
        {25, FALSE, CRect(1, 1, 79, 79)}, {22, TRUE, CRect(5, 5, 75, 77)},   {7, FALSE, CRect(5, 5, 75, 77)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_TRUE(f.list.SetPartCategory(c.category));
        EXPECT_EQ(f.list.PictureRect(bounds, c.noneSel), c.expected);
    }
}

TEST(PreviewList, CellsShowAFramedPictureAndTheLabelRedWhenSelected)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage blue(40, 40, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(dir.filePath(QStringLiteral("017.png"))));
    const CString savedProg = g_strProgDir;
    g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));

    ListFixture f(1);
    f.Add(QStringLiteral("NoneSel.png"), QStringLiteral("NoneSel.png"));
    f.Add(dir.filePath(QStringLiteral("017.png")), QStringLiteral("017.png"));
    f.Add(dir.filePath(QStringLiteral("missing.png")), QStringLiteral("Missing"));
    f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(f.list.StartLoading(CPreviewList::kNormalPriority));
    // The unreadable file also ends with a picture object, so a non-null pointer means the entry
    // was handled, not that an image was decoded.
    ASSERT_TRUE(win::runUntil([&] { return f.entries[2]->GetPicture() != nullptr; }, 10000));
    ASSERT_TRUE(win::runUntil([&] { return f.list.GetLoaderRepaintCount() >= 2; }, 10000));
    win::settle();
    // Put back only after the loading waits, so the changed folder holds for the whole time the
    // pictures are made.
    g_strProgDir = savedProg;
    const QString png = win::grabPng(&f.list, QStringLiteral("catalogue"), QStringLiteral("preview-list-cells"));
    const QImage shot = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());

    // Cell 1 (x 80 to 160): red frame one pixel inside the picture area, the blue picture in it.
    EXPECT_EQ(QColor(shot.pixel(83, 40)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(120, 40)), QColor(0, 0, 255));
    // Cell 0: grey frame, the "no picture" entry's red diagonal somewhere in its picture.
    EXPECT_EQ(QColor(shot.pixel(3, 40)), QColor(210, 210, 210));
    bool diagonal = false;
    // Walks from bottom left (10, 69) to top right (69, 10). One strongly red pixel is enough, and
    // the low green limit rules out the grey frame and white paper.
    for (int x = 10; x < 70 && !diagonal; ++x)
        diagonal = qRed(shot.pixel(x, 79 - x)) > 180 && qGreen(shot.pixel(x, 79 - x)) < 80;
    EXPECT_TRUE(diagonal);
    // Cell 2: a picture that cannot be read draws nothing inside its frame.
    EXPECT_EQ(QColor(shot.pixel(200, 40)), QColor(255, 255, 255));
    // The selected label is red, the others black.
    auto labelHas = [&](int left, const std::function<bool(QRgb)>& test) {
        // Searches the 20-pixel label strip under the picture area, 2 pixels in from each side;
        // for the cell at 80 that is x 82 to 157.
        for (int y = 80; y < 100; ++y)
            for (int x = left + 2; x < left + 78; ++x)
                if (test(shot.pixel(x, y)))
                    return true;
        return false;
    };
    // The limits leave room for smoothed letter edges. No pixel can pass both tests, and white
    // passes neither.
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100; };
    const auto dark = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    EXPECT_TRUE(labelHas(80, red));
    EXPECT_FALSE(labelHas(80, dark));
    EXPECT_TRUE(labelHas(160, dark));
    EXPECT_FALSE(labelHas(160, red));
}
