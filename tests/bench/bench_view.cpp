// The editing view's full redraw: an A4 page of 200 mixed objects (the shape kinds, some turned,
// lines and polylines) drawn by CDtpView::OnDraw at 100 per cent in a window large enough for the
// whole page, so the off-screen buffer covers the page and the workspace is painted around it.
// The argument is the number of objects.
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/WinMessages.h"
#include "view/CDtpView.h"
#include "BenchMain.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPageW = 827; // A4 in hundredths of an inch
constexpr int kPageH = 1169;

void FillPage(CDtpPage* pPage, int nObjects)
{
    for (int i = 0; i < nObjects; ++i) {
        const int x = (i * 37) % (kPageW - 120);
        const int y = (i * 53) % (kPageH - 120);
        const CRect rc(x, y, x + 60 + i % 7 * 10, y + 40 + i % 5 * 12);
        CDtpObj* pObj = nullptr;
        switch (i % 10) {
        case 8: pObj = new CDrawLine(rc); break;
        case 9: {
            auto* pPoly = new CDrawPoly(rc);
            pPoly->AddPoint(rc.TopLeft(), nullptr);
            pPoly->AddPoint(CPoint(rc.right, rc.top + 10), nullptr);
            pPoly->AddPoint(rc.BottomRight(), nullptr);
            pPoly->AddPoint(CPoint(rc.left + 5, rc.bottom), nullptr);
            pObj = pPoly;
            break;
        }
        default: {
            auto* pRect = new CDrawRect(rc, UINT(i % 18), 16, 16, 0.25f);
            if (i % 3 == 0) {
                pRect->m_nAngle = 15 * (i % 5);
                pRect->m_ptCenter = rc.CenterPoint();
            }
            pObj = pRect;
            break;
        }
        }
        pPage->AddObject(pObj);
    }
}

void BM_ViewFullRedrawA4(benchmark::State& state)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    auto* pPage = new CDtpPage(kPageW, kPageH, 0, 0, FALSE);
    pPage->m_pDocument = &doc;
    doc.m_pages.AddTail(pPage);
    FillPage(pPage, int(state.range(0)));

    auto* pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CDtpView);
    context.m_pCurrentDoc = &doc;
    if (!pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        state.SkipWithError("no frame");
        return;
    }
    auto* pView = static_cast<CDtpView*>(CWnd::FromWidget(pFrame->GetQtWidget()->centralWidget()));
    pFrame->MoveWindow(0, 0, 900, 1250);
    pFrame->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    pView->SendMessage(WM_COMMAND, 32779); // 100 per cent

    CRect client;
    pView->GetClientRect(&client);
    QImage window(client.Width(), client.Height(), QImage::Format_RGB32);
    for (auto _ : state) {
        CDC dc(&window);
        pView->OnPrepareDC(&dc, nullptr);
        pView->OnDraw(&dc);
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["objects"] = double(pPage->m_objects.GetCount());
    pFrame->DestroyWindow();
}
// 200 objects; an empty page shows what the view itself adds (buffer, paper, copy, workspace).
BENCHMARK(BM_ViewFullRedrawA4)->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
