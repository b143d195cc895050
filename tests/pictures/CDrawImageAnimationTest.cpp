// The picture object's animation: GIF frames and delays, the animation length and looping rules,
// a length asked during playback, the frame renderers' timing, pre-rendering, buffered playback,
// and the rest of its drawing (calendar box grid, photo hint, marks) with a gallery picture.
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/gdiplus/Bitmap.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadTool.h"
#include "resources/ProgramBitmaps.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "text/CDtpCalendar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using velmet::test::outputDir;

// A GIF of 4 x 4 pixels, one frame per delay (hundredths of a second); frame i is filled with
// colour i % 2 (red, blue). Written by hand: clear codes keep the LZW codes 3 bits wide.
QByteArray MakeGif(const std::vector<int>& delays)
{
    QByteArray gif("GIF89a");
    auto word = [&](int v) {
        gif.append(char(v & 0xFF));
        gif.append(char((v >> 8) & 0xFF));
    };
    word(4);
    word(4);
    gif.append(char(0x80)).append(char(0)).append(char(0));   // two colours in the global table
    gif.append("\xFF\x00\x00\x00\x00\xFF", 6);
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);   // loop for ever
    for (size_t i = 0; i < delays.size(); ++i) {
        gif.append("\x21\xF9\x04\x04", 4);
        word(delays[i]);
        gif.append(char(0)).append(char(0));
        gif.append(char(0x2C));
        word(0);
        word(0);
        word(4);
        word(4);
        gif.append(char(0));
        gif.append(char(2));   // LZW minimum code size
        // Sixteen pixels, each after a clear code, then the end code.
        std::vector<int> codes;
        for (int p = 0; p < 16; ++p) {
            codes.push_back(4);
            codes.push_back(int(i % 2));
        }
        codes.push_back(5);
        QByteArray data;
        int bits = 0, acc = 0;
        for (int code : codes) {
            acc |= code << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            data.append(char(acc & 0xFF));
        gif.append(char(data.size())).append(data).append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

// A picture with a clear top (to see turns and flips): sky, grass, a sun and a red arrow
// pointing right in its top-left.
QImage Scene(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w, h * 2 / 3, QColor(120, 190, 250));
    p.fillRect(0, h * 2 / 3, w, h - h * 2 / 3, QColor(40, 160, 60));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 40));
    p.drawEllipse(QPoint(w * 3 / 4, h / 4), h / 6, h / 6);
    p.setBrush(QColor(220, 30, 30));
    const QPoint arrow[] = {{w / 12, h / 10}, {w / 3, h / 4}, {w / 12, h * 2 / 5}};
    p.drawPolygon(arrow, 3);
    p.setBrush(QColor(120, 70, 30));
    p.drawRect(w / 2, h / 2, w / 8, h / 6);
    return image;
}

template <class Pred>
int Count(const QImage& image, const QRect& r, Pred pred)
{
    int n = 0;
    const QRect c = r.intersected(image.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (pred(QColor(image.pixel(x, y))))
                ++n;
    return n;
}

bool Red(const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }
bool Blue(const QColor& c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; }
bool White(const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }
bool Ink(const QColor& c) { return !White(c); }

class PictureAnimation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_doc.m_bAutoDelete = FALSE;
        m_gif = Write(QStringLiteral("three.gif"), MakeGif({10, 20, 0}));
        m_still = m_tmp.path() + QStringLiteral("/scene.png");
        ASSERT_TRUE(Scene(80, 60).save(m_still, "PNG"));
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_tmp.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::unique_ptr<CDrawImage> Make(const CRect& r, const QString& file, BOOL bFixed = FALSE, int nShape = 0)
    {
        auto picture = std::make_unique<CDrawImage>(r, bFixed, nShape);
        picture->m_pDocument = &m_doc;
        picture->m_ptCenter = CPoint(r.CenterPoint());
        if (!file.isEmpty()) {
            picture->m_strFileName = CString(file);
            EXPECT_TRUE(picture->ReloadSource()) << file.toStdString();
        }
        return picture;
    }
    QTemporaryDir m_tmp;
    QString m_gif, m_still;
    CDtpDocument m_doc;
};

} // namespace

TEST_F(PictureAnimation, GifFramesAndTheirDelays)
{
    CDrawImage picture;
    EXPECT_TRUE(picture.LoadGifFrames(CString(m_gif)));
    EXPECT_EQ(picture.m_nGifFrameCount, 3u);
    EXPECT_EQ(picture.m_gifDelays, (std::vector<UINT>{10, 20, 0}));
    // The delays 10, 20 and 0 hundredths last 300 ms; the zero adds nothing.
    EXPECT_EQ(picture.GetGifDuration(CString(m_gif)), 300);

    // One frame loads but does not animate; its duration is its one delay.
    const QString single = Write(QStringLiteral("one.gif"), MakeGif({7}));
    EXPECT_FALSE(picture.LoadGifFrames(CString(single)));
    EXPECT_NE(picture.m_pGifBitmap, nullptr);
    EXPECT_EQ(picture.m_nGifFrameCount, 1u);
    EXPECT_EQ(picture.GetGifDuration(CString(single)), 70);

    // Only a ".gif" path (any case) is loaded; another keeps the present state.
    const QString upper = Write(QStringLiteral("THREE.GIF"), MakeGif({10, 20, 0}));
    const QString backup = Write(QStringLiteral("three.gif.bak"), MakeGif({10, 20, 0}));
    EXPECT_TRUE(picture.LoadGifFrames(CString(upper)));
    Gdiplus::Bitmap* pLoaded = picture.m_pGifBitmap;
    EXPECT_FALSE(picture.LoadGifFrames(CString(backup)));
    EXPECT_EQ(picture.m_pGifBitmap, pLoaded);
    EXPECT_EQ(picture.m_nGifFrameCount, 3u);
    EXPECT_EQ(picture.GetGifDuration(CString(backup)), 0);

    // A file that is missing or no picture gives nothing, quietly.
    const QString broken = Write(QStringLiteral("broken.gif"), QByteArray("GIF89a\x04\x00", 8));
    for (const QString& path : {broken, m_tmp.path() + QStringLiteral("/missing.gif")}) {
        EXPECT_FALSE(picture.LoadGifFrames(CString(path)));
        EXPECT_EQ(picture.m_pGifBitmap, nullptr);
        EXPECT_EQ(picture.m_nGifFrameCount, 0u);
        EXPECT_EQ(picture.GetGifDuration(CString(path)), 0);
    }
    picture.FreeAnimationResources();
    EXPECT_EQ(picture.m_pGifBitmap, nullptr);
    EXPECT_TRUE(picture.m_gifDelays.empty());
}

TEST_F(PictureAnimation, LengthAndLoopingRules)
{
    struct Case {
        const char* name;
        bool gif, source;
        int kind;
        float seconds;
        int repeat;
        UINT length;
        BOOL looping;
    } cases[] = {
        {"kind 4, 1.5 s, endless", false, true, 4, 1.5f, -1, 1500, TRUE},
        {"kind 4, 1.5 s, once", false, true, 4, 1.5f, 1, 1500, FALSE},
        {"kind 0, endless", false, true, 0, 1.0f, -1, 1000, FALSE},
        {"kind 7, 0.5 s, endless", false, true, 7, 0.5f, -1, 500, TRUE},
        {"kind 2, a third of a second", false, true, 2, 0.3339f, 3, 333, FALSE},
        {"GIF played once", true, true, 4, 1.5f, 1, 300, TRUE},
        {"GIF without a kind", true, true, 0, 1.0f, -1, 300, TRUE},
        {"no source", false, false, 4, 1.5f, -1, 0, FALSE},
    };
    for (const Case& c : cases) {
        auto picture = Make(CRect(0, 0, 80, 60), c.source ? (c.gif ? m_gif : m_still) : QString());
        picture->m_effect.m_nKind = c.kind;
        picture->m_effect.m_fSeconds = c.seconds;
        picture->m_effect.m_nRepeat = c.repeat;
        EXPECT_EQ(picture->GetAnimationLength(), c.length) << c.name;
        EXPECT_EQ(picture->IsLoopingAnimation(), c.looping) << c.name;
        EXPECT_EQ(picture->IsAnimatedImage(), BOOL(c.gif)) << c.name;
    }
}

TEST_F(PictureAnimation, GifFramesAdvanceByTheirDelaysAndAskingTheLengthDoesNotResetThem)
{
    auto picture = Make(CRect(0, 0, 40, 40), m_gif);
    ASSERT_TRUE(picture->IsAnimatedImage());
    QImage image(40, 40, QImage::Format_RGB32);
    CDC dc(&image);
    auto frameShown = [&](UINT t) {
        image.fill(Qt::white);
        picture->DrawFrame(&dc, t);
        return Red(image.pixel(20, 20)) ? 0 : Blue(image.pixel(20, 20)) ? 1 : -1;
    };
    // Frame 0 lasts 100 ms: at 80 ms its end is less than 30 ms away, so frame 1 is chosen then
    // and shown by the next call; frame 1 lasts 200 ms from 80.
    EXPECT_EQ(frameShown(0), 0);
    EXPECT_EQ(picture->m_nGifFrameCount, 3u);
    EXPECT_EQ(frameShown(50), 0);
    EXPECT_EQ(picture->m_nGifFrame, 0u);
    EXPECT_EQ(frameShown(80), 0);
    EXPECT_EQ(picture->m_nGifFrame, 1u);
    EXPECT_EQ(picture->m_nGifFrameTime, 80u);

    // The length is read from the file on its own: the playing picture keeps its frame.
    Gdiplus::Bitmap* pPlaying = picture->m_pGifBitmap;
    EXPECT_EQ(picture->GetAnimationLength(), 300u);
    EXPECT_EQ(picture->GetGifDuration(CString(m_gif)), 300);
    EXPECT_EQ(picture->m_pGifBitmap, pPlaying);
    EXPECT_EQ(picture->m_nGifFrame, 1u);
    EXPECT_EQ(picture->m_nGifFrameTime, 80u);

    EXPECT_EQ(frameShown(100), 1);
    EXPECT_EQ(frameShown(240), 1);   // due at 280, 40 ms away
    EXPECT_EQ(picture->m_nGifFrame, 1u);
    EXPECT_EQ(frameShown(260), 1);   // 20 ms away: frame 2 (delay 0) is chosen
    EXPECT_EQ(picture->m_nGifFrame, 2u);
    EXPECT_EQ(frameShown(270), 0);   // frame 2 shows red and is due at once: back to frame 0
    EXPECT_EQ(picture->m_nGifFrame, 0u);
    // Time 0 starts again from the first frame.
    frameShown(300);
    EXPECT_EQ(frameShown(0), 0);
    EXPECT_EQ(picture->m_nGifFrame, 0u);
    // The file became a one-frame GIF while frame 2 showed: its one frame shows, and stays.
    EXPECT_EQ(frameShown(100), 0);
    EXPECT_EQ(frameShown(300), 1);
    EXPECT_EQ(picture->m_nGifFrame, 2u);
    Write(QStringLiteral("three.gif"), MakeGif({10}));
    EXPECT_EQ(frameShown(0), 0);
    EXPECT_EQ(picture->m_nGifFrameCount, 1u);
    EXPECT_EQ(picture->m_nGifFrame, 0u);
    EXPECT_EQ(frameShown(500), 0);
}

TEST_F(PictureAnimation, RenderersFollowTheClock)
{
    const CRect r(20, 20, 100, 80);
    QImage image(120, 100, QImage::Format_RGB32);
    CDC dc(&image);
    auto picture = Make(r, m_still);
    picture->PreRender(&dc, 1.f);
    ASSERT_NE(picture->GetSource()->GetAnimationBitmap(), nullptr);
    auto inkAt = [&](int kind, float seconds, int repeat, UINT t) {
        picture->m_effect.m_nKind = kind;
        picture->m_effect.m_fSeconds = seconds;
        picture->m_effect.m_nRepeat = repeat;
        image.fill(Qt::white);
        picture->DrawFrame(&dc, t);
        return Count(image, image.rect(), Ink);
    };
    const int still = inkAt(0, 1.f, -1, 0);
    EXPECT_GT(still, 4000);
    // Blink: shown for the first half of each period, nothing at all after it.
    EXPECT_GT(inkAt(6, 1.f, -1, 500), 4000);
    EXPECT_EQ(inkAt(6, 1.f, -1, 501), 0);
    EXPECT_GT(inkAt(6, 1.f, -1, 1400), 4000);
    // Played once: the last moving moment, then the picture at rest.
    EXPECT_EQ(inkAt(6, 1.f, 1, 999), 0);
    EXPECT_EQ(inkAt(6, 1.f, 1, 1000), still);
    // Kinds outside 0 to 8 draw nothing; so does a picture without a source.
    EXPECT_EQ(inkAt(9, 1.f, -1, 10), 0);
    EXPECT_EQ(inkAt(-1, 1.f, -1, 10), 0);
    image.fill(Qt::white);
    CDrawImage empty(r, FALSE, 0);
    empty.DrawFrame(&dc, 0);
    EXPECT_EQ(Count(image, image.rect(), Ink), 0);

    // Fade: the alpha scale runs from 0.2 towards 1 over each period and starts again.
    inkAt(7, 1.f, -1, 0);
    EXPECT_FLOAT_EQ(picture->m_fadeMatrix[18], 0.2f);
    EXPECT_NE(picture->m_pFadeAttributes, nullptr);
    inkAt(7, 1.f, -1, 999);
    EXPECT_GT(picture->m_fadeMatrix[18], 0.99f);
    EXPECT_LT(picture->m_fadeMatrix[18], 1.f);
    inkAt(7, 1.f, -1, 1000);
    EXPECT_FLOAT_EQ(picture->m_fadeMatrix[18], 0.2f);
    // Time 0 of another kind gives the identity matrix back, without fade attributes.
    inkAt(1, 1.f, -1, 0);
    EXPECT_FLOAT_EQ(picture->m_fadeMatrix[18], 1.f);
    EXPECT_EQ(picture->m_pFadeAttributes, nullptr);

    // Shifts: at half a period the picture stands 100 units up or right of its place, so the
    // place itself is white.
    inkAt(1, 1.f, -1, 0);
    EXPECT_GT(Count(image, QRect(30, 30, 60, 40), Ink), 2000);
    QImage tall(300, 300, QImage::Format_RGB32);
    CDC big(&tall);
    picture->m_position = CRect(100, 150, 180, 210);
    picture->m_effect.m_nKind = 1;
    tall.fill(Qt::white);
    picture->DrawFrame(&big, 500);
    EXPECT_EQ(Count(tall, QRect(100, 150, 80, 60), Ink), 0);
    EXPECT_GT(Count(tall, QRect(100, 50, 80, 60), Ink), 4000);
    picture->m_effect.m_nKind = 2;
    tall.fill(Qt::white);
    picture->DrawFrame(&big, 500);
    EXPECT_EQ(Count(tall, QRect(100, 150, 80, 60), Ink), 0);
    EXPECT_GT(Count(tall, QRect(200, 150, 80, 60), Ink), 4000);
    // Zoom at time 0 is full size; 3-D rotation at time 0 lies exactly in the rectangle.
    for (int kind : {3, 4, 5, 8}) {
        picture->m_effect.m_nKind = kind;
        tall.fill(Qt::white);
        picture->DrawFrame(&big, 0);
        EXPECT_GT(Count(tall, QRect(100, 150, 80, 60), Ink), 4500) << kind;
        EXPECT_EQ(Count(tall, QRect(0, 0, 300, 145), Ink), 0) << kind;
    }
    // A quarter period on: the planar turn stands the picture up (taller than its box), the
    // 3-D turn shows it edge-on, the zoom has shrunk it to 0.8 of its size and the see-saw
    // tilts it by 15 degrees.
    auto inkOf = [&](int kind, UINT t, const QRect& area) {
        picture->m_effect.m_nKind = kind;
        tall.fill(Qt::white);
        picture->DrawFrame(&big, 0);
        tall.fill(Qt::white);
        picture->DrawFrame(&big, t);
        return Count(tall, area, Ink);
    };
    EXPECT_GT(inkOf(4, 250, QRect(100, 212, 80, 6)), 200);
    EXPECT_EQ(inkOf(4, 250, QRect(100, 150, 8, 60)), 0);
    EXPECT_LT(inkOf(3, 250, QRect(0, 0, 300, 300)), 1000);
    EXPECT_EQ(inkOf(5, 250, QRect(100, 150, 6, 60)), 0);
    EXPECT_GT(inkOf(5, 250, QRect(0, 0, 300, 300)), 2500);
    EXPECT_GT(inkOf(8, 250, QRect(100, 211, 80, 6)), 30);
    EXPECT_TRUE(tall.save(outputDir(QStringLiteral("pictures")) + QStringLiteral("/picture-animation-frame.png")));
}

TEST_F(PictureAnimation, PreRenderScalesUpOnly)
{
    auto picture = Make(CRect(0, 0, 80, 60), m_still);
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(&image);
    struct Case {
        float scale;
        UINT w, h;
    } cases[] = {{0.5f, 80, 60}, {1.f, 80, 60}, {2.f, 160, 120}};
    for (const Case& c : cases) {
        picture->PreRender(&dc, c.scale);
        const Gdiplus::Bitmap* pBitmap = picture->GetSource()->GetAnimationBitmap();
        ASSERT_NE(pBitmap, nullptr);
        EXPECT_EQ(pBitmap->GetWidth(), c.w) << c.scale;
        EXPECT_EQ(pBitmap->GetHeight(), c.h) << c.scale;
    }
}

TEST_F(PictureAnimation, BufferedPlaybackPlaysOverWhatLiesBelow)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    CDC dc(&image);
    // A still picture only brings its turned geometry up to date.
    auto still = Make(CRect(20, 40, 100, 80), m_still);
    still->m_nAngle = 90;
    still->DrawBuffered(&dc, nullptr);
    EXPECT_EQ(still->m_rotatedBounds, CRect(40, 20, 80, 100));
    EXPECT_EQ(Count(image, image.rect(), [](const QColor& c) { return c != QColor(0, 200, 0); }), 0);
    still->m_position.OffsetRect(10, 0);
    still->DrawBuffered(&dc, nullptr);
    EXPECT_EQ(still->m_rotatedBounds, CRect(50, 20, 90, 100));

    // An animated picture plays until the wait reports a key: here after the first frame.
    auto gif = Make(CRect(20, 20, 100, 100), m_gif);
    auto* pLead = dynamic_cast<CLeadTool*>(gif->GetSource());
    ASSERT_NE(pLead, nullptr);
    int nWaits = 0;
    pLead->SetAnimationWait([&](int) { return ++nWaits >= 1; });
    gif->DrawBuffered(&dc, nullptr);
    EXPECT_EQ(nWaits, 1);
    EXPECT_GT(Count(image, QRect(25, 25, 70, 70), Red), 4000);
    // Around it the page is as it was.
    EXPECT_EQ(Count(image, QRect(0, 0, 120, 18), [](const QColor& c) { return c != QColor(0, 200, 0); }), 0);
}

TEST_F(PictureAnimation, CalendarBoxPhotoHintAndMarks)
{
    ProgramBitmaps::Install();
    // An empty calendar box picture draws the bare calendar grid instead of the shaded placeholder.
    const CRect r(10, 10, 290, 190);
    QImage box(300, 200, QImage::Format_RGB32), grid(300, 200, QImage::Format_RGB32);
    box.fill(Qt::white);
    grid.fill(Qt::white);
    {
        auto picture = Make(r, QString());
        picture->m_nCalendarRole = CDrawImage::kCalendarBoxRole;
        CDC dc(&box);
        picture->Draw(&dc, nullptr, 0);
        CDC gridDC(&grid);
        CDtpCalendar().DrawGrid(&gridDC, r);
    }
    EXPECT_EQ(box, grid);
    EXPECT_EQ(box.pixelColor(150, 10), QColor(Qt::black));   // the grid's top edge

    // The photo hint: white words OR-ed over the frame's centre, only when the frame holds it.
    m_doc.m_nDocKind = 19;
    const QImage hint = BitmapResources::Lookup(CDrawImage::kInsertPhotoBitmap);
    ASSERT_EQ(hint.size(), QSize(74, 76));
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(QColor(60, 60, 60));
    {
        CDC dc(&page);
        auto large = Make(CRect(20, 20, 120, 120), QString());
        large->Draw(&dc, nullptr, 0);
        auto small = Make(CRect(150, 20, 220, 120), QString());   // 70 wide: no room
        small->Draw(&dc, nullptr, 0);
    }
    EXPECT_TRUE(page.save(outputDir(QStringLiteral("pictures")) + QStringLiteral("/picture-photo-hint.png")));
    EXPECT_GT(Count(page, QRect(33, 32, 74, 76), White), 300);
    EXPECT_EQ(Count(page, QRect(0, 0, 300, 200), [](const QColor& c) { return c != QColor(60, 60, 60) && !White(c); }), 0);
    EXPECT_EQ(Count(page, QRect(140, 0, 160, 200), White), 0);

    // The marks have the sizes the placeholders centre.
    EXPECT_EQ(BitmapResources::Lookup(175).size(), QSize(24, 24));
    EXPECT_EQ(BitmapResources::Lookup(161).size(), QSize(23, 21));
    QImage marks(4 * 80, 80, QImage::Format_RGB32);
    marks.fill(QColor(180, 180, 180));
    {
        QPainter p(&marks);
        p.drawImage(10, 10, BitmapResources::Lookup(175).scaled(48, 48));
        p.drawImage(90, 10, BitmapResources::Lookup(161).scaled(46, 42));
        p.drawImage(170, 2, hint);
        p.drawImage(250, 10, BitmapResources::Lookup(161));
    }
    EXPECT_TRUE(marks.save(outputDir(QStringLiteral("pictures")) + QStringLiteral("/picture-marks.png")));
}

TEST_F(PictureAnimation, GalleryOfFramesMasksFlipsTurnsAndColouringBook)
{
    ProgramBitmaps::Install();
    const CString savedFrame = g_strFrameDir;
    QDir().mkpath(m_tmp.path() + QStringLiteral("/FRAME"));
    g_strFrameDir = CString(m_tmp.path() + QStringLiteral("/FRAME/"));
    {
        // A heart-like mask: two circles over a diamond, opaque inside.
        QImage mask(60, 60, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(4, 6, 28, 28));
        p.drawEllipse(QRectF(28, 6, 28, 28));
        const QPointF diamond[] = {{6, 26}, {30, 56}, {54, 26}, {30, 14}};
        p.drawPolygon(diamond, 4);
        p.end();
        const QString png = m_tmp.path() + QStringLiteral("/mask.png");
        ASSERT_TRUE(mask.save(png));
        QFile in(png), out(m_tmp.path() + QStringLiteral("/FRAME/heart.msk"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(19, '\0') + in.readAll());
    }
    const QString scene = m_tmp.path() + QStringLiteral("/gallery-scene.png");
    ASSERT_TRUE(Scene(120, 80).save(scene, "PNG"));

    const int kTileW = 160, kTileH = 130, kCols = 4;
    QImage image(kCols * kTileW, 3 * kTileH, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    CDtpDocument colouring;
    colouring.m_bAutoDelete = FALSE;
    colouring.m_bColoringMode = TRUE;
    auto tile = [&](int i) {
        const int x = (i % kCols) * kTileW, y = (i / kCols) * kTileH;
        return CRect(x + 20, y + 25, x + kTileW - 20, y + kTileH - 25);
    };
    std::vector<std::unique_ptr<CDrawImage>> pictures;
    auto add = [&](int i, BOOL bFixed, int nShape) {
        pictures.push_back(Make(tile(i), scene, bFixed, nShape));
        return pictures.back().get();
    };
    // Row 1: fixed frames of the three shapes (centred, then stretched), and a turned frame.
    for (int shape = 0; shape < 3; ++shape) {
        CDrawImage* p = add(shape, TRUE, shape);
        p->m_nAlign = shape == 0 ? 0 : 5;
        p->m_border.pen.lopnStyle = 0;
        p->m_border.pen.lopnColor = RGB(90, 90, 200);
        p->m_border.pen.lopnWidth.x = 3;
    }
    CDrawImage* turnedFrame = add(3, TRUE, 1);
    turnedFrame->m_nAlign = 5;
    turnedFrame->m_nAngle = 20;
    // Row 2: masked, flipped top to bottom, mirrored, masked and mirrored.
    add(4, FALSE, 0)->m_strMaskName = CString(u"heart.msk");
    CDrawImage* flipped = add(5, FALSE, 0);
    flipped->Flip(CPoint(flipped->m_ptCenter), 0);
    CDrawImage* mirrored = add(6, FALSE, 0);
    mirrored->Flip(CPoint(mirrored->m_ptCenter), 1);
    CDrawImage* maskedMirror = add(7, FALSE, 0);
    maskedMirror->m_strMaskName = CString(u"heart.msk");
    maskedMirror->Flip(CPoint(maskedMirror->m_ptCenter), 1);
    // Row 3: turned by 30 and 90 degrees, then in colouring-book mode, plain and fixed.
    add(8, FALSE, 0)->m_nAngle = 30;
    add(9, FALSE, 0)->m_nAngle = 90;
    CDrawImage* book = add(10, FALSE, 0);
    book->m_pDocument = &colouring;
    CDrawImage* bookFrame = add(11, TRUE, 2);
    bookFrame->m_pDocument = &colouring;
    bookFrame->m_nAlign = 5;
    for (auto& p : pictures)
        p->Draw(&dc, nullptr, 0);
    g_strFrameDir = savedFrame;

    // The mask leaves the tile's corners white; the flips move the red arrow.
    const CRect masked = tile(4);
    EXPECT_EQ(Count(image, QRect(masked.left, masked.top, 8, 8), Ink), 0);
    auto arrowAt = [&](const CRect& t, bool right, bool bottom) {
        const int w = t.Width() / 3, h = t.Height() / 3;
        return Count(image, QRect(right ? t.right - w : t.left, bottom ? t.bottom - h : t.top, w, h), Red);
    };
    EXPECT_GT(arrowAt(tile(5), false, true), 100);
    EXPECT_EQ(arrowAt(tile(5), false, false), 0);
    EXPECT_GT(arrowAt(tile(6), true, false), 100);
    EXPECT_EQ(arrowAt(tile(6), false, false), 0);
    // Colouring-book pictures keep no colour.
    const CRect bookTile = tile(10);
    EXPECT_EQ(Count(image, QRect(bookTile.left, bookTile.top, bookTile.Width(), bookTile.Height()),
                    [](const QColor& c) { return std::abs(c.red() - c.green()) > 40 || std::abs(c.green() - c.blue()) > 40; }),
              0);

    const QString docs = velmet::test::sourceDir() + QStringLiteral("/docs/screens/picture-gallery.png");
    if (qEnvironmentVariableIntValue("VELMET_WRITE_GOLDEN") == 1)
        image.save(docs);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(image, QStringLiteral("pictures"), QStringLiteral("picture-gallery")));
}
