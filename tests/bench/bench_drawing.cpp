// A page-sized memory DC drawing 200 mixed primitives and text runs, as a page redraw does:
// A4 in hundredths of an inch mapped to 96 dpi (the screen) and to 300 dpi (a printer band).
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "BenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kPageW = 827; // A4 in hundredths of an inch
constexpr int kPageH = 1169;

struct Tools {
    std::vector<CPen> pens = std::vector<CPen>(4);
    std::vector<CBrush> brushes = std::vector<CBrush>(4);
    CFont ming, sans;
    Tools()
    {
        pens[0].CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        pens[1].CreatePen(PS_DASH, 0, RGB(200, 0, 0));
        pens[2].CreatePen(PS_SOLID, 6, RGB(0, 80, 200));
        pens[3].CreatePen(PS_DOT, 0, RGB(0, 120, 0));
        brushes[0].CreateSolidBrush(RGB(255, 220, 120));
        brushes[1].CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 160));
        brushes[2].CreateSolidBrush(RGB(180, 230, 255));
        brushes[3].CreateHatchBrush(HS_HORIZONTAL, RGB(120, 0, 120));
        LOGFONTW lf{};
        lf.lfHeight = -24;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = CHINESEBIG5_CHARSET;
        CFont::SetFaceName(lf, QStringLiteral("新細明體"));
        ming.CreateFontIndirect(&lf);
        lf.lfHeight = -18;
        lf.lfCharSet = ANSI_CHARSET;
        CFont::SetFaceName(lf, QStringLiteral("Arial"));
        sans.CreateFontIndirect(&lf);
    }
};

void DrawPage(CDC& dc, Tools& t)
{
    dc.PatBlt(0, 0, kPageW, kPageH, WHITENESS);
    for (int i = 0; i < 200; ++i) {
        const int x = (i * 37) % (kPageW - 120);
        const int y = (i * 53) % (kPageH - 120);
        dc.SelectObject(&t.pens[i % 4]);
        dc.SelectObject(&t.brushes[(i / 4) % 4]);
        switch (i % 8) {
        case 0: dc.Rectangle(x, y, x + 110, y + 70); break;
        case 1: dc.Ellipse(x, y, x + 100, y + 80); break;
        case 2: dc.RoundRect(x, y, x + 120, y + 60, 20, 20); break;
        case 3: {
            const POINT pts[5] = {{x, y + 50}, {x + 30, y}, {x + 80, y + 20}, {x + 100, y + 90}, {x + 20, y + 100}};
            dc.Polygon(pts, 5);
            break;
        }
        case 4: dc.MoveTo(x, y); dc.LineTo(x + 110, y + 90); break;
        case 5: dc.Pie(x, y, x + 100, y + 100, x + 100, y + 50, x + 50, y); break;
        case 6:
            dc.SelectObject(&t.ming);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(x, y, QStringLiteral("中文字排版 Velmet"));
            break;
        default:
            dc.SelectObject(&t.sans);
            dc.SetBkMode(OPAQUE);
            dc.TextOut(x, y, QStringLiteral("Greeting cards and posters"));
            break;
        }
    }
}

void BM_PageRedraw(benchmark::State& state)
{
    const int dpi = int(state.range(0));
    const int w = MulDiv(kPageW, dpi, 100), h = MulDiv(kPageH, dpi, 100);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&mem, w, h);
    mem.SelectObject(&bmp);
    mem.SetMapMode(MM_ANISOTROPIC);
    mem.SetWindowExt(100, 100);
    mem.SetViewportExt(dpi, dpi);
    Tools tools;
    for (auto _ : state)
        DrawPage(mem, tools);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_PageRedraw)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

// One short stroke of a round pen 80 pixels wide, as a metafile of many small strokes makes them,
// into a square target 800, 2,400 or 7,200 pixels tall: a stroke costs the rows it covers, so the
// time per call stays the same whatever the target's height.
void BM_WidePenStroke(benchmark::State& state)
{
    const int side = int(state.range(0));
    QImage image(800, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    CPen pen(PS_SOLID, 80, RGB(20, 60, 160));
    dc.SelectObject(&pen);
    int i = 0;
    for (auto _ : state) {
        const int x = 100 + (i * 37) % 600, y = 100 + (i * 53) % 600;
        dc.MoveTo(x, y);
        dc.LineTo(x + 12, y + 7);
        ++i;
    }
    state.SetLabel("800x" + std::to_string(side));
}
BENCHMARK(BM_WidePenStroke)->Arg(800)->Arg(2400)->Arg(7200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
