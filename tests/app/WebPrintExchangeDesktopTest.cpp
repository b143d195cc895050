// The web-printing exchange with a companion that runs as a program of its own: the real velmet
// on an X server of its own, and webprint_companion (tests/app/companion/) started once per
// request, speaking the request channel as the companion does. The print size is answered with
// the preview folder, the package request with the zip, whose listing `unzip -l` gives; names
// and sizes no package may have are refused; the document file stays as it was. A print size or
// an end that comes while a modal dialog or the presentation runs is answered 0 (busy) and does
// nothing. Screenshots go to build/test-output/webprint-exchange/.
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// What the companion printed for one request.
struct Heard {
    bool ran = false;
    std::optional<qint64> answer;
    std::optional<int> message;   // the code that followed the answer
    int size = -1;                // its byte count
    std::map<QString, QString> fields;
    QString out;
};

class WebPrintExchangeDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("webprint-exchange"), {"unzip", "xprop"}); }

    // One request by the companion program; what it heard.
    Heard Companion(const QStringList& args) const
    {
        QProcess companion;
        companion.setProcessEnvironment(m_childEnv);
        companion.start(velmet::test::webPrintCompanionExecutable(), QStringList{CDtpApp::kInstanceName} + args);
        Heard heard;
        heard.ran = companion.waitForStarted(Scaled(10000)) && Finish(companion, Scaled(240000));
        heard.out = QString::fromUtf8(companion.readAllStandardOutput());
        for (const QString& line : heard.out.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype space = line.indexOf(u' ');
            const QString key = line.left(space), value = space < 0 ? QString() : line.mid(space + 1);
            if (key == u"answer" && value != u"none" && !value.startsWith(u"none "))
                heard.answer = value.toLongLong();
            else if (key == u"message" && value != u"none") {
                heard.message = value.section(u' ', 0, 0).toInt();
                heard.size = value.section(u' ', 1, 1).toInt();
            } else
                heard.fields[key] = value;
        }
        return heard;
    }

    // The windows of the desktop from the bottom of the stacking order to the top.
    std::vector<qulonglong> Stacking() const
    {
        std::vector<qulonglong> ids;
        const std::optional<QString> out = RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        if (!out)
            return ids;
        const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = hex.globalMatch(*out); it.hasNext();)
            ids.push_back(it.next().captured().mid(2).toULongLong(nullptr, 16));
        return ids;
    }
    // Whether window upper is stacked above window lower (both listed).
    bool Above(qulonglong upper, qulonglong lower) const
    {
        const std::vector<qulonglong> ids = Stacking();
        const auto u = std::find(ids.begin(), ids.end(), upper), l = std::find(ids.begin(), ids.end(), lower);
        return u != ids.end() && l != ids.end() && u > l;
    }
    // The window that window is transient for, 0 for none.
    qulonglong TransientFor(qulonglong window) const
    {
        const std::optional<QString> out =
            RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("0x([0-9a-fA-F]+)")).match(out.value_or(QString()));
        return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A one-page poster of w x h saved at path.
    static bool SavePoster(const QString& path, int w, int h)
    {
        QDir().mkpath(QFileInfo(path).path());
        CDtpDocument doc;
        CDtpPage* page = NewOnePageDocument(doc, CDtpDocument::kindPoster);
        if (!page)
            return false;
        doc.m_nPageWidth = w, doc.m_nPageHeight = h;
        page->m_nWidth = w, page->m_nHeight = h;
        page->m_nCenterX = w / 2, page->m_nCenterY = h / 2;
        return SaveDocument(doc, path);
    }
};

} // namespace

TEST_F(WebPrintExchangeDesktop, CompanionProgramGetsPreviewsAndPackageOverItsOwnConnection)
{
    const QString portrait = m_root.filePath(QStringLiteral("docs/portrait.kvsx"));
    const QString landscape = m_root.filePath(QStringLiteral("docs/landscape.kvsx"));
    ASSERT_TRUE(SavePoster(portrait, 827, 1169));
    ASSERT_TRUE(SavePoster(landscape, 1169, 827));
    const QByteArray portraitBefore = Bytes(portrait);
    ASSERT_FALSE(portraitBefore.isEmpty());

    ASSERT_TRUE(StartProgram(m_program, {portrait}, m_childEnv));
    const std::optional<QString> main = WaitWindow(QStringLiteral("^portrait\\.kvsx - "));
    ASSERT_TRUE(main) << "the program did not open the poster";
    SettledShot(QStringLiteral("0-portrait"));

    // The companion names its window first; the answers do not depend on it.
    const Heard hello = Companion({QStringLiteral("activate"), QStringLiteral("選擇紙張與印刷資訊")});
    ASSERT_TRUE(hello.ran) << hello.out.toStdString();
    EXPECT_EQ(hello.answer, std::optional<qint64>(0));
    EXPECT_FALSE(hello.message);

    // 210 x 297 mm in either order: a portrait page stays portrait, 827 x 1169.
    for (const QStringList& size : {QStringList{QStringLiteral("210"), QStringLiteral("297")},
                                    QStringList{QStringLiteral("297"), QStringLiteral("210")}}) {
        SCOPED_TRACE(size.join(u'x').toStdString());
        const Heard prepared = Companion(QStringList{QStringLiteral("size")} + size + QStringList{QStringLiteral("1")});
        ASSERT_EQ(prepared.message, std::optional<int>(3102)) << prepared.out.toStdString();
        EXPECT_EQ(prepared.answer, std::optional<qint64>(1));
        EXPECT_EQ(prepared.size, 272);
        EXPECT_EQ(prepared.fields.at(QStringLiteral("count")), QStringLiteral("1"));
        EXPECT_EQ(prepared.fields.at(QStringLiteral("tail")), QStringLiteral("0"));
        const QString preview = prepared.fields.at(QStringLiteral("path"));
        EXPECT_TRUE(preview.endsWith(QStringLiteral("/webprinting/upload/Package/preview"))) << preview.toStdString();
        const QImage thumb(preview + QStringLiteral("/WebThumb-1.png"));
        EXPECT_EQ(thumb.size(), QSize(268, 380));
        EXPECT_EQ(QImage(preview + QStringLiteral("/WebThumbNail.png")).size(), QSize(100, 100));
    }

    // The package: the zip's path comes back, and the zip holds the Package folder's files.
    const Heard packed = Companion({QStringLiteral("package"), QStringLiteral("job41")});
    ASSERT_EQ(packed.message, std::optional<int>(3104)) << packed.out.toStdString();
    EXPECT_EQ(packed.fields.at(QStringLiteral("count")), QStringLiteral("0"));
    const QString zip = packed.fields.at(QStringLiteral("path"));
    EXPECT_TRUE(zip.endsWith(QStringLiteral("/webprinting/upload/job41.zip"))) << zip.toStdString();
    ASSERT_TRUE(QFileInfo(zip).isFile());
    const std::optional<QString> listing = RunTool(QStringLiteral("unzip"), {QStringLiteral("-l"), zip});
    ASSERT_TRUE(listing);
    QStringList members;
    for (const QString& line : listing->split(u'\n')) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*\\d+\\s+\\S+\\s+\\S+\\s+(\\S.*)$")).match(line);
        if (m.hasMatch() && m.captured(1) != u"Name")
            members << m.captured(1).trimmed();
    }
    members.sort();
    EXPECT_EQ(members, QStringList({QStringLiteral("job41.pi"), QStringLiteral("preview/WebThumb-1.png"),
                                    QStringLiteral("preview/WebThumbNail.png"),
                                    QStringLiteral("wbdoc.") + QString(CDtpDocument::ExtensionForKind(CDtpDocument::kindPoster))}))
        << listing->toStdString();

    // What no package may be: each refused with 3108 and no file made outside the folder.
    struct Refused {
        const char* what;
        QStringList args;
        int code;
    };
    const Refused refused[] = {
        {"a parent folder", {QStringLiteral("package"), QStringLiteral("../x")}, 3108},
        {"a folder", {QStringLiteral("package"), QStringLiteral("a/b")}, 3108},
        {"an over-long name", {QStringLiteral("package"), QString(300, u'n')}, 3108},
        {"a control character", {QStringLiteral("package"), QStringLiteral("a\x01z")}, 3108},
        {"a size of 0", {QStringLiteral("size"), QStringLiteral("0"), QStringLiteral("297"), QStringLiteral("1")}, 3107},
        {"a size of -1", {QStringLiteral("size"), QStringLiteral("210"), QStringLiteral("-1"), QStringLiteral("1")}, 3107},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        const Heard heard = Companion(r.args);
        EXPECT_EQ(heard.message, std::optional<int>(r.code)) << heard.out.toStdString();
        EXPECT_EQ(heard.size, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(zip).path() + QStringLiteral("/../x.zip")));
    // Requests too short to hold their record are ignored: answered, and nothing follows.
    for (const char* code : {"3101", "3103"}) {
        SCOPED_TRACE(code);
        const Heard heard = Companion({QStringLiteral("raw"), QString::fromLatin1(code), QStringLiteral("d200")});
        EXPECT_EQ(heard.answer, std::optional<qint64>(0)) << heard.out.toStdString();
        EXPECT_FALSE(heard.message);
    }

    // The end gives the document back; its file was never written.
    const Heard end = Companion({QStringLiteral("end")});
    EXPECT_EQ(end.answer, std::optional<qint64>(1)) << end.out.toStdString();
    EXPECT_FALSE(end.message);
    SettledShot(QStringLiteral("1-after-the-exchange"));
    EXPECT_EQ(Bytes(portrait), portraitBefore);
    EXPECT_TRUE(WaitWindow(QStringLiteral("^portrait\\.kvsx - ")));

    // A landscape page: the same request gives 1169 x 827 and a landscape preview.
    ASSERT_TRUE(SendOpen(landscape, Scaled(30000)));
    ASSERT_TRUE(WaitWindow(QStringLiteral("^landscape\\.kvsx - ")));
    const Heard wide = Companion({QStringLiteral("size"), QStringLiteral("210"), QStringLiteral("297"), QStringLiteral("1")});
    ASSERT_EQ(wide.message, std::optional<int>(3102)) << wide.out.toStdString();
    EXPECT_EQ(QImage(wide.fields.at(QStringLiteral("path")) + QStringLiteral("/WebThumb-1.png")).size(), QSize(380, 268));
    EXPECT_EQ(Companion({QStringLiteral("end")}).answer, std::optional<qint64>(1));
}

TEST_F(WebPrintExchangeDesktop, PrintSizeAndEndAreRefusedWhileADialogOrThePresentationRuns)
{
    // A poster whose page holds one orange box, so that the presentation is seen on the screen.
    const QString file = m_root.filePath(QStringLiteral("docs/boxed.kvsx"));
    QDir().mkpath(QFileInfo(file).path());
    {
        CDtpDocument doc;
        CDtpPage* page = NewOnePageDocument(doc, CDtpDocument::kindPoster);
        ASSERT_TRUE(page);
        const CRect rc(100, 100, 727, 1069);
        auto* pShape = new CDrawRect(rc);
        pShape->m_fill = FillBlock{0, RGB(0xFF, 0x80, 0x00), 0, 0, 1110};
        pShape->m_ptCenter = rc.CenterPoint();
        page->AddObject(pShape);
        ASSERT_TRUE(SaveDocument(doc, file));
    }
    ASSERT_TRUE(StartProgram(m_program, {file}, m_childEnv));
    const std::optional<QString> main = WaitWindow(QStringLiteral("^boxed\\.kvsx - "));
    ASSERT_TRUE(main) << "the program did not open the poster";
    EXPECT_EQ(Companion({QStringLiteral("activate"), QStringLiteral("選擇紙張與印刷資訊")}).answer, std::optional<qint64>(0));

    // Busy: each request is answered 0 and nothing follows it.
    const QStringList kinds[] = {
        {QStringLiteral("size"), QStringLiteral("210"), QStringLiteral("297"), QStringLiteral("1")},
        {QStringLiteral("end")},
        {QStringLiteral("raw"), QStringLiteral("3106"), QString()},
    };
    auto expectRefused = [&](const char* what) {
        for (const QStringList& args : kinds) {
            SCOPED_TRACE(std::string(what) + ": " + args.join(u' ').toStdString());
            const Heard heard = Companion(args);
            ASSERT_TRUE(heard.ran) << heard.out.toStdString();
            EXPECT_EQ(heard.answer, std::optional<qint64>(0)) << heard.out.toStdString();
            EXPECT_FALSE(heard.message) << heard.out.toStdString();
        }
    };

    // File > 開啟舊檔 (Ctrl+O): a modal dialog.
    Key(*main, "ctrl+o");
    const std::optional<QString> files = WaitWindow(QStringLiteral("^開啟舊檔$"));
    ASSERT_TRUE(files) << "Ctrl+O showed no open dialog";
    Shot(QStringLiteral("2-open-dialog"));
    expectRefused("the open dialog");
    for (int i = 0; i < 3 && !SearchWindows({QStringLiteral("--name"), QStringLiteral("^開啟舊檔$")}).isEmpty(); ++i) {
        Key(*files, "Escape");
        Settle();
    }
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟舊檔$"))) << "Esc did not close the open dialog";

    // 簡報播放, the main toolbar's last button: the page fills the screen's height.
    RestPointer();
    ClickIn(*main, ToolbarButton(21));
    // The page's box is some 850 pixels high on the letterbox's black (the main window shows it
    // some 700 high, beside no black).
    const QRect screen(0, 0, 1280, 1024);
    auto letterboxed = [&](const QString& name) {
        const QImage shot = SettledShot(name);
        return (shot.pixel(5, 400) & 0xFFFFFF) == 0u && ColourBox(shot, 0xFF8000, screen).height() > 780;
    };
    ASSERT_TRUE(WaitFor([&] { return letterboxed(QStringLiteral("3-presentation")); }))
        << "the presentation did not show the page";
    expectRefused("the presentation");
    SendKeys(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitFor([&] { return !letterboxed(QStringLiteral("4-presentation-ended")); }))
        << "Esc did not end the presentation";

    // Nothing busy: the print size is taken and answered, and the end too.
    const Heard prepared = Companion({QStringLiteral("size"), QStringLiteral("210"), QStringLiteral("297"), QStringLiteral("1")});
    EXPECT_EQ(prepared.answer, std::optional<qint64>(1)) << prepared.out.toStdString();
    EXPECT_EQ(prepared.message, std::optional<int>(3102)) << prepared.out.toStdString();
    EXPECT_EQ(Companion({QStringLiteral("end")}).answer, std::optional<qint64>(1));
}

// The companion's window is another program's: named by the companion, it comes above the main
// window and stays above it, however the main window is brought forward, until the exchange
// ends; then the main window can come above it again.
TEST_F(WebPrintExchangeDesktop, TheCompanionsWindowStaysAboveTheMainWindowWhileTheExchangeRuns)
{
    const QString poster = m_root.filePath(QStringLiteral("docs/poster.kvsx"));
    ASSERT_TRUE(SavePoster(poster, 827, 1169));
    ASSERT_TRUE(StartProgram(m_program, {poster}, m_childEnv));
    const std::optional<QString> main = WaitWindow(QStringLiteral("^poster\\.kvsx - "));
    ASSERT_TRUE(main) << "the program did not open the poster";
    const qulonglong mainId = main->toULongLong();

    QProcess companion;
    companion.setProcessEnvironment(m_childEnv);
    companion.start(velmet::test::webPrintCompanionExecutable(),
                    {CDtpApp::kInstanceName, QStringLiteral("window"), QStringLiteral("選擇紙張與印刷資訊")});
    ASSERT_TRUE(companion.waitForStarted(Scaled(10000)));
    QString said;
    // The value of the companion's next line starting with key.
    auto heard = [&](const QString& key) -> std::optional<QString> {
        std::optional<QString> value;
        WaitFor([&] {
            companion.waitForReadyRead(200);
            said += QString::fromUtf8(companion.readAllStandardOutput());
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(?:^|\n)") + key + QStringLiteral(" ([^\n]*)\n")).match(said);
            if (m.hasMatch()) {
                value = m.captured(1);
                said = said.mid(m.capturedEnd());
            }
            return value.has_value();
        });
        return value;
    };
    const std::optional<QString> window = heard(QStringLiteral("window"));
    ASSERT_TRUE(window) << said.toStdString();
    const qulonglong companionId = window->toULongLong();

    // The main window first comes over the companion's.
    ASSERT_TRUE(ActivateWindow(*main));
    ASSERT_TRUE(WaitFor([&] { return Above(mainId, companionId); }));
    SettledShot(QStringLiteral("2-main-window-over-the-companion"));

    // Named, the companion's window comes above the main window, which owns it meanwhile.
    companion.write("activate\n");
    EXPECT_EQ(heard(QStringLiteral("answer")), std::optional<QString>(QStringLiteral("0"))) << said.toStdString();
    EXPECT_TRUE(WaitFor([&] { return Above(companionId, mainId); }));
    EXPECT_EQ(TransientFor(companionId), mainId);
    SettledShot(QStringLiteral("3-companion-brought-above"));

    // The main window brought forward again leaves the companion's above it.
    ASSERT_TRUE(ActivateWindow(*main));
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == *main; }));
    EXPECT_TRUE(Above(companionId, mainId));

    // The end of the exchange, taken (answered 1), lets the companion's window go.
    EXPECT_EQ(Companion({QStringLiteral("end")}).answer, std::optional<qint64>(1));
    EXPECT_TRUE(WaitFor([&] { return TransientFor(companionId) == 0; }));
    ASSERT_TRUE(ActivateWindow(*main));
    EXPECT_TRUE(WaitFor([&] { return Above(mainId, companionId); }));

    companion.write("quit\n");
    EXPECT_TRUE(Finish(companion, Scaled(30000)));
}
