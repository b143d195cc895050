// A page of 50 text boxes of 200 Chinese characters each: laying them all out on the measuring
// DC (one pixel per page unit), and drawing the laid-out boxes onto an A4 page at 96 dpi.
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "text/CDrawText.h"
#include "text/CLineRange.h"
#include "BenchMain.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPageW = 827; // A4 in hundredths of an inch
constexpr int kPageH = 1169;

QString ChineseText(int seed)
{
    static const QString kPoem = QStringLiteral("春眠不覺曉處處聞啼鳥夜來風雨聲花落知多少，白日依山盡黃河入海流欲窮千里目更上一層樓。");
    QString s;
    for (int i = 0; i < 200; ++i)
        s += kPoem[(i * 7 + seed) % kPoem.size()];
    return s;
}

// Five columns of ten boxes, each 160 x 110 page units, at 7 points: every character finds room.
std::vector<std::unique_ptr<CDrawText>> MakePage()
{
    std::vector<std::unique_ptr<CDrawText>> texts;
    for (int i = 0; i < 50; ++i) {
        const int x = 10 + (i % 5) * 163, y = 10 + (i / 5) * 115;
        auto text = std::make_unique<CDrawText>(CRect(x, y, x + 160, y + 110));
        text->m_strText = ChineseText(i);
        text->m_strDisplay = text->m_strText;
        text->m_logFont.lfHeight = -7;
        CFont::SetFaceName(text->m_logFont, QStringLiteral("新細明體"));
        text->m_nAlign = i % 4;
        text->m_nVAlign = (i / 4) % 4;
        texts.push_back(std::move(text));
    }
    return texts;
}

void BM_LayoutPageOf50Texts(benchmark::State& state)
{
    QImage measure(8, 8, QImage::Format_RGB32);
    CDC dc(&measure);
    dc.SetMapMode(MM_ANISOTROPIC);
    auto texts = MakePage();
    for (auto _ : state) {
        for (auto& text : texts) {
            text->ClearLines();
            text->Layout(&dc);
        }
        benchmark::DoNotOptimize(texts.front()->m_lines.size());
    }
    // Every character was placed.
    for (auto& text : texts) {
        int placed = 0;
        for (const CLineRange& line : text->m_lines)
            placed += line.m_nLength;
        if (placed != 200)
            state.SkipWithError("a text did not fit its box");
    }
}
BENCHMARK(BM_LayoutPageOf50Texts)->Unit(benchmark::kMillisecond);

void BM_DrawPageOf50Texts(benchmark::State& state)
{
    QImage measure(8, 8, QImage::Format_RGB32);
    CDC measureDC(&measure);
    measureDC.SetMapMode(MM_ANISOTROPIC);
    auto texts = MakePage();
    for (auto& text : texts)
        text->Layout(&measureDC);
    QImage page(MulDiv(kPageW, 96, 100), MulDiv(kPageH, 96, 100), QImage::Format_RGB32);
    CDC dc(&page);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(96, 96);
    for (auto _ : state) {
        page.fill(Qt::white);
        for (auto& text : texts)
            text->Draw(&dc, nullptr, 0);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_DrawPageOf50Texts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
