// A modal dialog keeps running the messages that worker threads send to the UI thread.
#include "DialogTestSupport.h"

#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace win = velmet::test::win;
using namespace dlgtest;

namespace {

constexpr UINT kAskMessage = WM_USER + 77;

// OnAsk answers along two routes: EndDialog makes the message's wParam the result of DoModal, and
// the return value goes back to the sending thread. With 21 sent, DoModal gives 21 and SendMessage
// gives 42.
class AskedDialog : public CDialog {
public:
    AskedDialog()
        : CDialog(9201)
    {
    }
    LRESULT OnAsk(WPARAM wParam, LPARAM)
    {
        EndDialog(int(wParam));
        return LRESULT(wParam) * 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AskedDialog, CDialog)
    ON_MESSAGE(kAskMessage, &AskedDialog::OnAsk)
END_MESSAGE_MAP()

} // namespace

TEST(CDialogThread, WorkerSendMessageIsAnsweredDuringDoModal)
{
    DialogTemplate t;
    t.nID = 9201;
    t.size = CSize(80, 40);
    ScopedTemplate reg(t);
    AskedDialog dlg;
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> finished{false};
    std::thread worker;
    whenModal([&] {
        // The handle is read here on the UI thread and copied into the worker, which therefore
        // does not touch dlg itself.
        const HWND h = dlg.GetSafeHwnd();
        worker = std::thread([&answer, &finished, h] {
            answer = ::SendMessage(h, kAskMessage, 21, 0);
            finished = true;
        });
    });
    EXPECT_EQ(dlg.DoModal(), 21);
    // DoModal can return before the worker has stored its answer, so messages keep running until
    // finished is set.
    EXPECT_TRUE(win::runUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(answer.load(), 42);
}
