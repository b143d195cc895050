// The clipboard between two real program processes on an X server of their own, each with its
// own user folders (so neither hands its document to the other), driven with xdotool as a user
// would and read and fed with xclip as another program would:
//   - the first program copies its two shapes (Ctrl+A, Ctrl+C); other programs read one PNG of
//     both, their joint bounds plus 2 pixels on white;
//   - the second program pastes them (Ctrl+V) at their own places on its empty page, and again
//     10 units further; copy page from its context menu, then Ctrl+V, gives copies 100 units off;
//   - plain text put on the clipboard by xclip pastes as a 150 x 100 text box;
// the second program saves, and the file holds exactly those objects. Screenshots go to
// build/test-output/clipboard/.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

const CRect kRed(100, 100, 200, 200);
const CRect kBlue(300, 150, 380, 260);

class ClipboardDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("clipboard"), {"xclip"});
        ASSERT_TRUE(m_second.isValid());
    }
    void TearDown() override
    {
        Stop(m_xclip);
        Stop(m_other);
    }

    // The environment of a program with its user folders under root.
    QProcessEnvironment OwnFolders(const QTemporaryDir& root) const
    {
        QProcessEnvironment env = m_childEnv;
        const QString run = root.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        return env;
    }
    // What xclip reads from the clipboard under target; nullopt when it fails.
    std::optional<QByteArray> ReadClipboard(const QString& target) const
    {
        QProcess xclip;
        xclip.setProcessEnvironment(m_childEnv);
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"), QStringLiteral("-t"), target});
        if (!xclip.waitForFinished(15000) || xclip.exitCode() != 0)
            return std::nullopt;
        return xclip.readAllStandardOutput();
    }
    // A document of one page holding the two shapes, saved at path.
    static bool SaveTwoShapes(const QString& path)
    {
        CDtpDocument doc;
        CDtpPage* page = NewOnePageDocument(doc, CDtpDocument::kindPoster);
        if (!page)
            return false;
        for (const auto& [rect, colour] : {std::pair{kRed, RGB(220, 0, 0)}, std::pair{kBlue, RGB(0, 0, 220)}}) {
            auto* box = new CDrawRect(rect);
            box->m_pDocument = &doc;
            box->m_ptCenter = rect.CenterPoint();
            box->m_fill = FillBlock{0, colour, 0, 0, 1110};
            box->m_border.pen.lopnColor = colour;
            page->AddObject(box);
        }
        return SaveDocument(doc, path);
    }

    QTemporaryDir m_second;
    QProcess m_other;
    QProcess m_xclip;
};

} // namespace

TEST_F(ClipboardDesktop, CopyInOneProgramPasteInAnother)
{
    const QString source = m_root.filePath(QStringLiteral("shapes.kvsx"));
    const QString target = m_root.filePath(QStringLiteral("target.kvsx"));
    ASSERT_TRUE(SaveTwoShapes(source));
    ASSERT_TRUE(SaveOnePagePoster(target));

    // The first program, on the two shapes, copies them.
    ASSERT_TRUE(StartProgram(m_program, {source}, OwnFolders(m_root)));
    const std::optional<QString> first = WaitWindow(QStringLiteral("^shapes\\.kvsx - "));
    ASSERT_TRUE(first) << "the first program did not open its document";
    Settle();
    RestPointer();
    Key(*first, "ctrl+a");
    Settle();
    Key(*first, "ctrl+c");
    SettledShot(QStringLiteral("1-copied"));

    // Other programs see one picture of both shapes.
    std::optional<QByteArray> targets;
    ASSERT_TRUE(WaitFor([&] {
        targets = ReadClipboard(QStringLiteral("TARGETS"));
        return targets && targets->contains("image/png");
    }, 15000)) << "the clipboard offers no picture";
    EXPECT_TRUE(targets->contains("application/x-velmet-clipboard")) << targets->constData();
    const std::optional<QByteArray> png = ReadClipboard(QStringLiteral("image/png"));
    ASSERT_TRUE(png);
    const QImage picture = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32);
    picture.save(m_shots + QStringLiteral("/2-clipboard-picture.png"));
    ASSERT_EQ(picture.size(), QSize(280 + 2, 160 + 2)) << "not the joint bounds plus 2 pixels";
    // The picture's corner is the page point (100, 100).
    EXPECT_EQ(picture.pixel(50, 50) & 0xFFFFFF, 0xDC0000u) << "the red shape";
    EXPECT_EQ(picture.pixel(240, 100) & 0xFFFFFF, 0x0000DCu) << "the blue shape";
    for (const QPoint p : {QPoint(281, 0), QPoint(150, 20), QPoint(281, 161), QPoint(20, 150)})
        EXPECT_EQ(picture.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << "white at " << p.x() << "," << p.y();

    // The second program, with user folders of its own, pastes twice.
    ASSERT_TRUE(StartProgram(m_other, {target}, OwnFolders(m_second)));
    const std::optional<QString> second = WaitWindow(QStringLiteral("^target\\.kvsx - "));
    ASSERT_TRUE(second) << "the second program did not start beside the first";
    Settle();
    RestPointer();
    Key(*second, "ctrl+v");
    Settle();
    Key(*second, "ctrl+v");
    Settle();
    SettledShot(QStringLiteral("3-pasted-twice"));

    // Copy page from the context menu of an empty place of the page, then paste.
    const std::map<QString, int> geometry = WindowGeometry(*second);
    ASSERT_FALSE(geometry.empty());
    const QPoint empty(geometry.at(QStringLiteral("WIDTH")) / 2, geometry.at(QStringLiteral("HEIGHT")) * 4 / 5);
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), *second, QString::number(empty.x()),
         QString::number(empty.y()), QStringLiteral("click"), QStringLiteral("3")});
    Settle();
    Shot(QStringLiteral("4-context-menu"));
    SendKeys(QStringLiteral("c"));
    Settle();
    RestPointer();
    Key(*second, "ctrl+v");
    Settle();
    SettledShot(QStringLiteral("5-page-pasted"));

    // Text from another program, pasted with the mouse over the page.
    const QString text = QStringLiteral("別的程式的文字");
    const QString textFile = m_root.filePath(QStringLiteral("text.txt"));
    {
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // xclip keeps the clipboard (in the foreground) until it is ended.
    m_xclip.setProcessEnvironment(m_childEnv);
    m_xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-quiet"),
                                            QStringLiteral("-i"), textFile});
    ASSERT_TRUE(m_xclip.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<QByteArray> now = ReadClipboard(QStringLiteral("UTF8_STRING"));
        return now && *now == text.toUtf8();
    }, 15000)) << "xclip did not take the clipboard";
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), *second, QString::number(empty.x()),
         QString::number(empty.y())});
    Settle();
    Key(*second, "ctrl+v");
    Settle();
    SettledShot(QStringLiteral("6-text-pasted"));

    // Saved, the second program's page holds what was pasted.
    const QDateTime before = QFileInfo(target).lastModified();
    const qint64 sizeBefore = QFileInfo(target).size();
    QThread::msleep(1100); // a later modification time
    Key(*second, "ctrl+s");
    ASSERT_TRUE(WaitFor([&] {
        const QFileInfo now(target);
        return now.lastModified() != before || now.size() != sizeBefore;
    })) << "Ctrl+S did not save the second document";
    WaitForFile(target, 10000);
    Stop(m_other);
    Stop(m_program);

    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument(CString(target)));
    ASSERT_EQ(doc.GetPageCount(), 1);
    CDtpPage* page = doc.GetPage(0);
    std::vector<CRect> boxes;
    std::vector<CDrawText*> texts;
    for (POSITION pos = page->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(page->m_objects.GetNext(pos));
        if (auto* pText = dynamic_cast<CDrawText*>(pObj))
            texts.push_back(pText);
        else if (dynamic_cast<CDrawRect*>(pObj))
            boxes.push_back(pObj->m_position);
    }
    const std::vector<CRect> expected = {
        kRed, kBlue,                                                    // first paste: their own places
        kRed + CPoint(10, 10), kBlue + CPoint(10, 10),                  // second paste: 10 further
        kRed + CPoint(100, 100), kBlue + CPoint(100, 100),              // the copied page, 100 off
        kRed + CPoint(110, 110), kBlue + CPoint(110, 110),
    };
    EXPECT_EQ(boxes, expected);
    ASSERT_EQ(texts.size(), 1u) << "the text was not pasted as one text box";
    EXPECT_EQ(texts[0]->m_position.Width(), 150);
    EXPECT_EQ(texts[0]->m_position.Height(), 100);
    EXPECT_EQ(QString(texts[0]->m_strText), text);
}
