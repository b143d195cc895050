// Laying out and drawing texts on several threads at once (the thumbnail loader draws texts
// while the interface does): every call keeps its state to itself, so each thread gets the same
// lines and pixels as a single thread does.
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "text/CDrawText.h"
#include "text/CLineRange.h"

#include <gtest/gtest.h>

#include <QImage>

#include <thread>
#include <vector>

namespace {

struct Result {
    std::vector<int> starts;
    std::vector<int> lengths;
    LONG fittedHeight = 0;
    QImage image;
};

// Lays out one wrapped and one fitted text and draws both onto a fresh picture.
Result LayOutAndDraw()
{
    Result r;
    QImage measure(8, 8, QImage::Format_RGB32);
    CDC measureDC(&measure);
    r.image = QImage(300, 200, QImage::Format_RGB32);
    r.image.fill(Qt::white);
    CDC dc(&r.image);
    const QString texts[] = {QStringLiteral("春眠不覺曉，處處聞啼鳥。Spring sleep, birds everywhere."),
                             QStringLiteral("夜來風雨聲") + QChar(0x0D) + QChar(0x0A) + QStringLiteral("花落知多少")};
    for (int k = 0; k < 2; ++k) {
        CDrawText text(k == 0 ? CRect(0, 0, 300, 100) : CRect(0, 100, 300, 200));
        text.m_strDisplay = texts[k];
        text.m_logFont.lfHeight = -12;
        CFont::SetFaceName(text.m_logFont, QStringLiteral("新細明體"));
        text.m_bWordWrap = k == 0;
        text.m_nAlign = 3;
        text.m_nVAlign = 1;
        text.Layout(&measureDC);
        for (const CLineRange& line : text.m_lines) {
            r.starts.push_back(line.m_nStart);
            r.lengths.push_back(line.m_nLength);
        }
        if (k == 1)
            r.fittedHeight = text.m_logFont.lfHeight;
        text.m_strText = text.m_strDisplay;
        text.Draw(&dc, nullptr, 0);
    }
    return r;
}

} // namespace

TEST(TextLayoutThreads, ThreadsLayOutAndDrawAsOneThreadDoes)
{
    const Result alone = LayOutAndDraw();
    ASSERT_FALSE(alone.starts.empty());
    std::vector<Result> results(4);
    std::vector<std::thread> threads;
    for (Result& r : results)
        threads.emplace_back([&r] {
            for (int i = 0; i < 3; ++i)
                r = LayOutAndDraw();
        });
    for (std::thread& t : threads)
        t.join();
    for (const Result& r : results) {
        EXPECT_EQ(r.starts, alone.starts);
        EXPECT_EQ(r.lengths, alone.lengths);
        EXPECT_EQ(r.fittedHeight, alone.fittedHeight);
        EXPECT_TRUE(r.image == alone.image);
    }
}
