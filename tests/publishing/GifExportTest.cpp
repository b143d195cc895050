// Animated GIFs: the GIF banner (a frame a page with the page's delay, looping for ever, the
// thumbnail variant, the command and its enabling) and one page's own animation. gifsicle reads
// what was written.
#include "document/CDtpDocumentTestSupport.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "settings/CurrentDocumentKind.h"
#include "document/CDrawRect.h"
#include "adapters/imaging/ImageKitError.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/wnd/CCmdUI.h"
#include "pictures/CDrawImage.h"
#include "pictures/GetImageErrorText.h"
#include "publishing/PublishingCommands.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using doctest::DocumentTest;

// Writes animated GIFs from documents made in the test and checks them from outside: Info has
// gifsicle describe the file, and Matches picks sizes, delays and disposals out of that text.
// Banner makes the usual input, a document with a page for each delay. The tests call the
// document's save methods directly for the file itself, and go through PublishingCommands for the
// enabling, the path prompt and the messages.
class GifExport : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gifsicle")).isEmpty())
            << "gifsicle is missing (scripts/install-deps installs it)";
    }
    void TearDown() override
    {
        // The prompts set by the tests capture local variables by reference, so they must not
        // outlive the test.
        Seam<CDtpDocument::ExportPathPrompt>::Set({});
        DocumentTest::TearDown();
    }

    // gifsicle's description of the file (empty when it cannot read it).
    static QString Info(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("gifsicle"), {QStringLiteral("--info"), file});
        // An empty result makes the callers' searches for text fail, so an unreadable file does
        // not pass unnoticed.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QString::fromLatin1(p.readAllStandardOutput());
    }

    // Gives the whole matches in the order of the text and keeps repeated ones, so callers can
    // check both order and number.
    static QStringList Matches(const QString& text, const QString& pattern)
    {
        QStringList found;
        auto it = QRegularExpression(pattern).globalMatch(text);
        while (it.hasNext())
            found << it.next().captured(0);
        return found;
    }

    // A banner whose pages are filled with a colour each and show for the delays given.
    std::unique_ptr<CDtpDocument> Banner(const std::vector<float>& delays, int w = 728, int h = 90)
    {
        auto doc = NewDoc(CDtpDocument::kindGifBanner, int(delays.size()));
        const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
        for (int i = 0; i < int(delays.size()); ++i) {
            CDtpPage* page = doc->GetPage(i);
            page->m_nWidth = w;
            page->m_nHeight = h;
            page->m_fFrameDelay = delays[size_t(i)];
            auto* rect = new CDrawRect(CRect(10, 10, w - 10, h - 10));
            // The colours start again after the fourth page. The rectangle stops 10 pixels short
            // of each edge, so a margin of the page stays around it.
            rect->m_fill = FillBlock{0, colours[i % 4], 0, 0, 1110};
            page->AddObject(rect);
        }
        return doc;
    }
};

TEST_F(GifExport, BannerHasAFrameAPageWithItsDelayLoopingForever)
{
    auto doc = Banner({0.5f, 0.25f, 1.0f});
    const QString file = path(QStringLiteral("banner.gif"));
    ASSERT_TRUE(doc->SaveAnimatedGif(CString(file), FALSE));
    const QString info = Info(file);
    SCOPED_TRACE(info.toStdString());
    EXPECT_TRUE(info.contains(QStringLiteral("3 images")));
    EXPECT_TRUE(info.contains(QStringLiteral("logical screen 728x90")));
    EXPECT_TRUE(info.contains(QStringLiteral("loop forever")));
    // GIF delays are whole hundredths of a second, which these three values are exactly. Comparing
    // the full list also proves the order of the frames.
    EXPECT_EQ(Matches(info, QStringLiteral("delay [0-9.]+s")),
              (QStringList{QStringLiteral("delay 0.50s"), QStringLiteral("delay 0.25s"), QStringLiteral("delay 1.00s")}));
    // Each frame is cleared to the background before the next one, so nothing of an earlier page
    // shows through.
    EXPECT_EQ(Matches(info, QStringLiteral("disposal background")).size(), 3);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(GifExport, PagesTakePageOnesSize)
{
    auto doc = Banner({0.1f, 0.1f});
    // The second page is larger: it is cut to page 1's frame.
    doc->GetPage(1)->m_nWidth = 1000;
    doc->GetPage(1)->m_nHeight = 300;
    const QString file = path(QStringLiteral("cut.gif"));
    ASSERT_TRUE(doc->SaveAnimatedGif(CString(file), FALSE));
    const QString info = Info(file);
    // gifsicle gives the size of each image apart from the logical screen, so two matches mean
    // that page 2's own frame was cut.
    EXPECT_EQ(Matches(info, QStringLiteral("image #\\d+ 728x90")).size(), 2) << info.toStdString();
}

TEST_F(GifExport, ThumbnailFramesAre100PixelsOnTheLongerSide)
{
    struct Case {
        int w, h;
        const char* screen;
    };
    // 90 * 100 / 728 is 12.36, hence 12 for the shorter side; the second case turns the page to
    // show that the longer side is taken, not the width.
    const Case cases[] = {{728, 90, "logical screen 100x12"}, {90, 728, "logical screen 12x100"}};
    for (const Case& c : cases) {
        auto doc = Banner({0.2f, 0.3f}, c.w, c.h);
        const QString file = path(QStringLiteral("thumb.gif"));
        ASSERT_TRUE(doc->SaveAnimatedGif(CString(file), TRUE));
        const QString info = Info(file);
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.screen))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("2 images")));
    }
}

TEST_F(GifExport, NothingWrittenWithoutPagesOrWhereTheFileCannotBe)
{
    // No pages means no frame to write: the call returns FALSE and must not leave an empty file
    // behind.
    auto empty = NewDoc(CDtpDocument::kindGifBanner, 0);
    EXPECT_FALSE(empty->SaveAnimatedGif(CString(path(QStringLiteral("none.gif"))), FALSE));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.gif"))));
    auto doc = Banner({0.1f});
    const QString missing = path(QStringLiteral("missing/banner.gif"));
    // The folder does not exist and is not made. The save method only returns FALSE; the message
    // belongs to the command, as AGifThatCannotBeWrittenIsTold shows.
    EXPECT_FALSE(doc->SaveAnimatedGif(CString(missing), FALSE));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(Boxes().isEmpty()); // silent
}

TEST_F(GifExport, CommandIsOnlyForTheBannerKindWhateverTheProgramKind)
{
    // g_nDocType is shared by the whole program, so it is put back after the loop. The checks
    // inside are EXPECTs, which do not return early and so do not skip that.
    const int saved = g_nDocType;
    struct Case {
        int nKind, nDocType;
        bool enabled;
    };
    // The document's own kind decides: 26 is enabled under either program kind, and 1 and 24 stay
    // disabled even when the program kind is 26.
    const Case cases[] = {{26, 26, true}, {26, 1, true}, {1, 26, false}, {24, 26, false}};
    for (const Case& c : cases) {
        auto doc = NewDoc(c.nKind, 1);
        g_nDocType = c.nDocType;
        CTestCmdUI ui;
        ui.m_nID = 33993;
        PublishingCommands(*doc).OnUpdateExportGif(&ui);
        EXPECT_EQ(bool(ui.m_bEnabled), c.enabled) << c.nKind << " " << c.nDocType;
    }
    g_nDocType = saved;

    auto doc = Banner({0.5f, 0.5f});
    QString filter;
    Seam<CDtpDocument::ExportPathPrompt>::Set([&](const CString& f, const CString&, CString& p) {
        filter = QString(f);
        p = CString(path(QStringLiteral("command.gif")));
        return TRUE;
    });
    PublishingCommands(*doc).OnExportGif();
    EXPECT_EQ(filter, QStringLiteral("GIF|*.GIF||"));
    EXPECT_TRUE(Info(path(QStringLiteral("command.gif"))).contains(QStringLiteral("2 images")));
}

TEST_F(GifExport, AGifThatCannotBeWrittenIsTold)
{
    // The banner export and a page saved as GIF, both into a folder that does not exist: the
    // kit's write message, and no file.
    const QString missing = path(QStringLiteral("missing/banner.gif"));
    auto banner = Banner({0.2f, 0.2f});
    Seam<CDtpDocument::ExportPathPrompt>::Set([&](const CString&, const CString&, CString& p) {
        p = CString(missing);
        return TRUE;
    });
    {
        // One hook for each attempt, so the count of 1 belongs to that attempt alone.
        AfxMessageBoxHook hook(IDOK);
        PublishingCommands(*banner).OnExportGif();
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QString(GetImageErrorText(ImageKitError::kFileWrite)));
    }
    Seam<CDtpDocument::ExportPathPrompt>::Set({});
    EXPECT_FALSE(QFileInfo::exists(missing));

    auto poster = NewDoc(CDtpDocument::kindPoster, 1);
    const QString page = path(QStringLiteral("missing/page.gif"));
    {
        AfxMessageBoxHook hook(IDOK);
        // Unlike SaveAnimatedGif, this method shows the message itself, and it returns FALSE as
        // well.
        EXPECT_FALSE(poster->SavePageImage(CString(page), ImageFileWriter::kFormatGif));
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(QString(hook.Calls()[0].text), QString(GetImageErrorText(ImageKitError::kFileWrite)));
    }
    EXPECT_FALSE(QFileInfo::exists(page));
}

TEST_F(GifExport, StillPageGivesA200MsFrameAndAClosingFrame)
{
    auto doc = NewDoc(CDtpDocument::kindPoster, 1);
    auto* rect = new CDrawRect(CRect(100, 100, 700, 1000));
    rect->m_fill = FillBlock{0, 0x00FF00, 0, 0, 1110};
    doc->GetPage(0)->AddObject(rect);
    struct Case {
        int nLongestSide;
        BOOL bLoopByContent;
        const char* size;
        bool loops;
    };
    // A longest side of 0 keeps the page's own size. The last argument leaves the looping to the
    // content: a still page then plays once, while with FALSE it loops for ever.
    const Case cases[] = {
        {0, FALSE, "827x1169", true},
        // The page preview's fit: MulDiv(400, 827, 1169) = 283.
        {400, TRUE, "283x400", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString file = path(QStringLiteral("page.gif"));
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(doc->SavePageGif(CString(file), c.nLongestSide, nullptr, c.bLoopByContent));
        // The 200 ms frame takes its time while being written; 10 ms are allowed for the timer's
        // coarseness.
        EXPECT_GE(clock.elapsed(), 190); // played in real time
        const QString info = Info(file);
        SCOPED_TRACE(info.toStdString());
        EXPECT_TRUE(info.contains(QStringLiteral("2 images")));
        EXPECT_TRUE(info.contains(QStringLiteral("logical screen ") + QString::fromLatin1(c.size)));
        // Two images but a single delay, as the closing frame has none.
        EXPECT_EQ(Matches(info, QStringLiteral("delay [0-9.]+s")), QStringList{QStringLiteral("delay 0.20s")});
        EXPECT_EQ(info.contains(QStringLiteral("loop forever")), c.loops);
    }
}

// A blinking picture (shown the first half of each second) played for its one-second length:
// frames of at least 200 ms, the picture in some and gone in others; the GIF loops as the
// picture's animation does when asked to follow the content.
TEST_F(GifExport, AnimatedPageIsPlayedFrameByFrame)
{
    const QString still = path(QStringLiteral("red.png"));
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(still));
    // -1 repeats for ever and 1 plays once; only the first may give a looping file.
    for (int repeat : {-1, 1}) {
        SCOPED_TRACE(repeat);
        auto doc = NewDoc(CDtpDocument::kindPoster, 1);
        CDtpPage* page = doc->GetPage(0);
        page->m_nWidth = 400;
        page->m_nHeight = 300;
        auto* picture = new CDrawImage(CRect(100, 100, 300, 200), FALSE, 0);
        picture->m_pDocument = doc.get();
        // The middle of the rectangle given above, and the pixel looked at in each frame further
        // down.
        picture->m_ptCenter = CPoint(200, 150);
        picture->m_strFileName = CString(still);
        // Needs the file name set just before; without the picture loaded no frame could show red.
        ASSERT_TRUE(picture->ReloadSource());
        picture->m_effect.m_nKind = 6; // blink
        picture->m_effect.m_fSeconds = 1.0f;
        picture->m_effect.m_nRepeat = repeat;
        page->AddObject(picture);
        // One second of blinking gives the page a length of 1000 ms, on which the limits for the
        // number of frames rest.
        ASSERT_EQ(page->GetAnimationLength(), 1000u);

        const QString file = path(QStringLiteral("animated.gif"));
        ASSERT_TRUE(doc->SavePageGif(CString(file), 0, page, TRUE));
        const QString info = Info(file);
        SCOPED_TRACE(info.toStdString());
        EXPECT_EQ(info.contains(QStringLiteral("loop forever")), repeat == -1);
        QImageReader reader(file);
        int frames = 0, shown = 0, hidden = 0;
        while (reader.canRead()) {
            const QImage frame = reader.read();
            if (frame.isNull())
                break;
            // A frame counts as shown when the picture's centre is exactly red, and as hidden with
            // any other colour.
            ++frames;
            (QColor(frame.pixel(200, 150)) == QColor(Qt::red) ? shown : hidden) += 1;
        }
        // About one frame each 200 ms of the second and the closing frame (fewer on a slow run).
        EXPECT_GE(frames, 3);
        // 1000 / 200 gives 5 frames and the closing one makes 6, which leaves one to spare.
        EXPECT_LE(frames, 7);
        EXPECT_GE(shown, 1);
        EXPECT_GE(hidden, 1);
        // From "delay 0.20s", 11 characters long, mid(6, 4) takes "0.20", without the word and the
        // final s. The closing frame has no delay to match.
        for (const QString& delay : Matches(info, QStringLiteral("delay [0-9.]+s")))
            EXPECT_GE(delay.mid(6, delay.size() - 7).toDouble(), 0.2) << delay.toStdString();
    }
}

} // namespace
