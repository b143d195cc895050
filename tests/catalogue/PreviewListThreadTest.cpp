// The thumbnail loader list's loader thread: the queue takes the entries in view first, the list
// repaints after the first picture and every step-th one, a stop ends the loader at its next
// pause and a new start takes up the entries left, the deferred start fires once at the first
// drawing, and a list deleted while a picture is being made leaves its entries alone. These
// suites run under ThreadSanitizer too.
#include "../framework/WndTestSupport.h"
#include "pictures/CPreviewList.h"
#include "pictures/CThumbItem.h"
#include "pictures/CDrawImage.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStyle>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace win = velmet::test::win;

namespace {

// A picture object that counts its destruction.
std::atomic<int> g_destroyed{0};
class CountedPicture : public CDrawImage {
public:
    ~CountedPicture() override { g_destroyed.fetch_add(1); }
};

// Records the paths it was asked for, in order, from the loader thread.
struct MadeLog {
    std::mutex lock;
    std::vector<QString> paths;
    void add(const CString& path)
    {
        std::lock_guard guard(lock);
        paths.push_back(path);
    }
    std::vector<QString> get()
    {
        std::lock_guard guard(lock);
        return paths;
    }
};

constexpr int kCell = 60;

// An owner window with a list three cells wide and one row (cell and label) high.
struct LoaderFixture {
    wndtest::LogWnd owner;
    std::unique_ptr<CPreviewList> list = std::make_unique<CPreviewList>();
    std::vector<std::unique_ptr<CThumbItem>> entries;
    std::shared_ptr<MadeLog> made = std::make_shared<MadeLog>();

    explicit LoaderFixture(int count)
    {
        const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Window surfaces under 64 KiB: Qt draws larger images with helper threads of its own,
        // whose locking ThreadSanitizer cannot see in the uninstrumented Qt.
        EXPECT_TRUE(owner.CreateTop(CRect(0, 0, 3 * kCell + bar, kCell + 20)));
        EXPECT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 3 * kCell + bar, kCell + 20), &owner, 7));
        list->SetupThumbCells();
        EXPECT_EQ(list->GetCellWidth(), kCell);
        auto log = made;
        list->SetPictureMaker([log](const CString& path, const CRect&) -> CDrawImage* {
            log->add(path);
            return new CountedPicture;
        });
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_unique<CThumbItem>();
            entry->m_strPath = CString(QStringLiteral("p%1").arg(i));
            entry->m_strLabel = CString(QStringLiteral("%1.png").arg(i));
            entry->SetFlags(CThumbItem::kToLoad);
            EXPECT_TRUE(list->AddThumbItem(entry.get()));
            entries.push_back(std::move(entry));
        }
    }
    ~LoaderFixture()
    {
        list.reset();  // stops the loader before the entries go
    }
    int loaded() const
    {
        int n = 0;
        for (const auto& e : entries)
            n += e->GetPicture() ? 1 : 0;
        return n;
    }
};

std::vector<QString> Paths(std::initializer_list<int> order)
{
    std::vector<QString> out;
    for (int i : order)
        out.push_back(QStringLiteral("p%1").arg(i));
    return out;
}

} // namespace

TEST(PreviewListThread, EntriesInViewComeFirstAndTheListRepaintsEveryStepAndAtTheEnd)
{
    struct Case {
        const char* name;
        int scrollTo;             // entry made visible first (-1: none)
        std::vector<int> skip;    // entries that need no picture
        std::vector<QString> order;
        int repaints;
    };
    const Case cases[] = {
        // Nine entries, the first three in view: step 3, repaints after pictures 1, 4, 7 and at the end.
        {"top", -1, {}, Paths({0, 1, 2, 3, 4, 5, 6, 7, 8}), 4},
        // The last row in view and the first row done: 6, 7, 8 first, then 3, 4, 5; step 2.
        {"scrolled", 8, {0, 1, 2}, Paths({6, 7, 8, 3, 4, 5}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoaderFixture f(9);
        for (int i : c.skip)
            f.entries[size_t(i)]->SetFlags(0);
        if (c.scrollTo >= 0)
            f.list->EnsureVisible(c.scrollTo, FALSE);
        ASSERT_TRUE(f.list->StartLoading(CPreviewList::kNormalPriority));
        std::vector<QString> queued;
        for (CThumbItem* p : f.list->GetLoadQueue())
            queued.push_back(p->m_strPath);
        EXPECT_EQ(queued, c.order);
        ASSERT_TRUE(win::runUntil([&] { return f.list->GetLoaderRepaintCount() >= c.repaints; }, 10000));
        win::settle();
        EXPECT_EQ(f.made->get(), c.order);
        EXPECT_EQ(f.list->GetLoaderRepaintCount(), c.repaints);
        for (size_t i = 0; i < f.entries.size(); ++i) {
            const bool wanted = std::find(c.skip.begin(), c.skip.end(), int(i)) == c.skip.end();
            EXPECT_EQ(f.entries[i]->GetPicture() != nullptr, wanted) << i;
            EXPECT_FALSE(f.entries[i]->IsToLoad()) << i;
        }
        EXPECT_FALSE(f.list->StopLoading()) << "the loader ended by itself";
    }
}

TEST(PreviewListThread, StopEndsTheLoaderAtItsPauseAndARestartTakesUpTheRest)
{
    LoaderFixture f(12);
    ASSERT_TRUE(f.list->StartLoading(CPreviewList::kNormalPriority));
    ASSERT_TRUE(win::runUntil([&] { return f.loaded() >= 2; }, 10000));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(f.list->StopLoading());
    // The loader ends within one pause (50 ms), far from the one-second limit of a stuck picture.
    EXPECT_LT(timer.elapsed(), CPreviewList::kStopWaitMs / 2);
    const int atStop = f.loaded();
    EXPECT_LT(atStop, 12);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * CPreviewList::kPauseMs));
    win::settle();
    EXPECT_EQ(f.loaded(), atStop) << "nothing is loaded after the stop";
    EXPECT_FALSE(f.list->StopLoading()) << "a second stop finds no loader running";
    int waiting = 0;
    for (const auto& e : f.entries)
        waiting += (!e->GetPicture() && e->IsToLoad()) ? 1 : 0;
    EXPECT_EQ(waiting, 12 - atStop);

    ASSERT_TRUE(f.list->StartLoading(CPreviewList::kNormalPriority));
    EXPECT_EQ(int(f.list->GetLoadQueue().size()), 12 - atStop);
    ASSERT_TRUE(win::runUntil([&] { return f.loaded() == 12; }, 10000));
    EXPECT_EQ(int(f.made->get().size()), 12) << "each picture is made once";
    EXPECT_EQ(f.list->GetLoaderStartCount(), 2);
}

TEST(PreviewListThread, TheDeferredStartFiresOnceAtTheFirstDrawing)
{
    LoaderFixture f(6);
    f.list->EnableLoading(FALSE, CPreviewList::kNormalPriority);
    EXPECT_TRUE(f.list->IsDeferredStart());
    EXPECT_EQ(f.list->GetLoaderStartCount(), 0);
    f.list->Invalidate();
    f.list->UpdateWindow();
    EXPECT_FALSE(f.list->IsDeferredStart());
    EXPECT_EQ(f.list->GetLoaderStartCount(), 1);
    ASSERT_TRUE(win::runUntil([&] { return f.loaded() == 6 && f.list->GetLoaderRepaintCount() >= 3; }, 10000));
    win::settle();
    f.list->Invalidate();
    f.list->UpdateWindow();
    EXPECT_EQ(f.list->GetLoaderStartCount(), 1) << "later drawings start nothing";

    // Enabled at once: no deferred start and a loader of its own.
    LoaderFixture g(3);
    g.list->EnableLoading(TRUE, CPreviewList::kNormalPriority);
    EXPECT_FALSE(g.list->IsDeferredStart());
    EXPECT_EQ(g.list->GetLoaderStartCount(), 1);
    ASSERT_TRUE(win::runUntil([&] { return g.loaded() == 3; }, 10000));
}

TEST(PreviewListThread, AListDeletedWhileAPictureIsMadeLeavesItsEntriesAlone)
{
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    g_destroyed = 0;
    {
        LoaderFixture f(4);
        f.list->SetPictureMaker([gate](const CString&, const CRect&) -> CDrawImage* {
            std::unique_lock guard(gate->lock);
            gate->entered = true;
            gate->changed.notify_all();
            // Longer than the list's stop wait, until the test lets it go.
            gate->changed.wait_for(guard, std::chrono::seconds(20), [&] { return gate->open; });
            return new CountedPicture;
        });
        ASSERT_TRUE(f.list->StartLoading(CPreviewList::kNormalPriority));
        {
            std::unique_lock guard(gate->lock);
            ASSERT_TRUE(gate->changed.wait_for(guard, std::chrono::seconds(10), [&] { return gate->entered; }));
        }
        QElapsedTimer timer;
        timer.start();
        f.list.reset();  // gives up on the loader after its one-second wait
        EXPECT_GE(timer.elapsed(), CPreviewList::kStopWaitMs - 50);
        f.entries.clear();  // the owner deletes its entries once the list is gone
    }
    {
        std::lock_guard guard(gate->lock);
        gate->open = true;
    }
    gate->changed.notify_all();
    // The picture made for an entry that is gone is deleted by the loader itself.
    ASSERT_TRUE(win::runUntil([] { return g_destroyed.load() == 1; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    win::settle();
}
