// render_page, the command-line tool that draws one page of a document into a PNG file: the
// A4 page of 200 mixed objects (kept in build/test-output/documents/) comes out as the page
// drawing makes it in the test's own process, and a bad document, page, resolution or output
// ends with a message naming the fault and leaves the output file as it was.
#include "bench/PageImage.h"
#include "support/MixedPage.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun RenderPageTool(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(velmet::test::renderPageExecutable(), args);
    ToolRun run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// The mixed A4 page saved in folder (by default where the benchmarks' readers find it). Each
// test that runs beside another gets a folder of its own, so one never reads the file while
// another writes it.
QString SavedMixedDocument(CDtpDocument& doc, const QString& folder = QString())
{
    velmet::test::MakeMixedDocument(doc, 200);
    const QString path =
        (folder.isEmpty() ? velmet::test::outputDir(QStringLiteral("documents")) : folder) + QStringLiteral("/mixed-200.kvsx");
    QFile::remove(path);
    return doc.OnSaveDocument(CString(path)) ? path : QString();
}

int NonWhitePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (row[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return n;
}

} // namespace

TEST(RenderPageTool, DrawsTheSavedMixedPageAsThePageDrawingDoes)
{
    CDtpDocument doc;
    const QString path = SavedMixedDocument(doc);
    ASSERT_FALSE(path.isEmpty());
    const QString png = velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/mixed-200-page1-100dpi.png");
    QFile::remove(png);

    const ToolRun run = RenderPageTool({path, QStringLiteral("1"), QStringLiteral("100"), png});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QImage drawn(png);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.size(), QSize(827, 1169));
    // The 200 objects cover a good part of the page.
    EXPECT_GT(NonWhitePixels(drawn), 827 * 1169 / 5);
    // The document read back from the file draws exactly as the one that was saved.
    const QImage here = velmet::bench::RenderPage(doc.GetPage(0), 100);
    EXPECT_TRUE(drawn.convertToFormat(QImage::Format_RGB32) == here) << "the saved page draws differently";

    // The size follows the resolution, rounded up.
    const QString small = velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/mixed-200-page1-30dpi.png");
    ASSERT_EQ(RenderPageTool({path, QStringLiteral("1"), QStringLiteral("30"), small}).exitCode, 0);
    EXPECT_EQ(QImage(small).size(), QSize(249, 351));
}

TEST(RenderPageTool, BadInputIsNamedAndTheOutputStaysAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CDtpDocument doc;
    const QString good = SavedMixedDocument(doc, dir.path());
    ASSERT_FALSE(good.isEmpty());
    const QString text = dir.filePath(QStringLiteral("notes.kvsx"));
    apptest::WriteFile(text, "not a document at all\n");
    const QString empty = dir.filePath(QStringLiteral("empty.kvsx"));
    apptest::WriteFile(empty, QByteArray());
    const QString out = dir.filePath(QStringLiteral("out.png"));
    const QByteArray kept("the picture of an earlier run");

    struct Case {
        QStringList args;
        const char* says;
    };
    const QString missing = dir.filePath(QStringLiteral("missing.kvsx"));
    const Case cases[] = {
        {{good, QStringLiteral("1"), QStringLiteral("100")}, "usage"},
        {{missing, QStringLiteral("1"), QStringLiteral("100"), out}, "does not exist"},
        {{dir.path(), QStringLiteral("1"), QStringLiteral("100"), out}, "not a readable file"},
        {{text, QStringLiteral("1"), QStringLiteral("100"), out}, "could not be read"},
        {{empty, QStringLiteral("1"), QStringLiteral("100"), out}, "could not be read"},
        {{good, QStringLiteral("0"), QStringLiteral("100"), out}, "not a page number"},
        {{good, QStringLiteral("two"), QStringLiteral("100"), out}, "not a page number"},
        {{good, QStringLiteral("2"), QStringLiteral("100"), out}, "has 1 page(s); there is no page 2"},
        {{good, QStringLiteral("1"), QStringLiteral("0"), out}, "resolution \"0\""},
        {{good, QStringLiteral("1"), QStringLiteral("-300"), out}, "resolution \"-300\""},
        {{good, QStringLiteral("1"), QStringLiteral("5000"), out}, "resolution \"5000\""},
        {{good, QStringLiteral("1"), QStringLiteral("high"), out}, "resolution \"high\""},
        {{good, QStringLiteral("1"), QStringLiteral("100"), dir.filePath(QStringLiteral("out.jpg"))}, "must be a .png"},
        {{good, QStringLiteral("1"), QStringLiteral("100"), dir.filePath(QStringLiteral("no/such/out.png"))},
         "folder of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        apptest::WriteFile(out, kept);
        const ToolRun run = RenderPageTool(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_EQ(apptest::ReadFile(out), kept);
    }
    EXPECT_EQ(apptest::ReadFile(good).isEmpty(), false);
}
