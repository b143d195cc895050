// An e-diary kept as a user keeps one, in the real program on an X server of its own: a diary
// of one entry opened and continued, a new entry made from the menu "電子日誌(&D)" with its title
// typed and its weather picked from the icon grid, a password set from the same menu, the diary saved and the program left; started again
// on the file, the program asks for the password before it opens the diary. The saved file has
// both entries and no clear password. Screenshots go to build/test-output/diary-desktop/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"
#include "framework/core/Seam.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The properties dialog ("日誌屬性", 232 x 160 dialog units): the title field.
constexpr QSize kPropertyUnits(232, 160);
constexpr QPoint kTitleField(125, 71);
// The weather button (60, 104, 44 x 20): its middle and its bottom-left corner.
constexpr QPoint kWeatherButton(82, 114);
constexpr QPoint kWeatherButtonCorner(60, 124);
const QString kPassword = QStringLiteral("Zoo2013");
const QString kTitle = QStringLiteral("Zoo day");

class DiaryDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("diary-desktop")); }

    // An e-diary of one page, the first entry: its date and title over the page, its two icons.
    static bool MakeDiary(const QString& path)
    {
        CDtpDocument doc;
        CDtpPage* page = NewOnePageDocument(doc, CDtpDocument::kindEDiary);
        if (!page)
            return false;
        auto text = [&](const CRect& rc, const char16_t* s, int nRole) {
            auto* pText = new CDrawText(rc);
            pText->m_pDocument = &doc;
            pText->m_strText = CString(s);
            pText->m_logFont.lfHeight = -20;
            pText->m_nAlign = TEXT_HALIGN_LEFT;
            pText->m_bFixed = TRUE;
            pText->m_nHeaderRole = nRole;
            page->m_objects.AddTail(pText);
        };
        auto icon = [&](const CRect& rc, const char16_t* name, int nRole) {
            auto* pImage = new CDrawImage(rc, TRUE, 0);
            pImage->m_pDocument = &doc;
            pImage->m_strFileName = CString(name);
            pImage->m_nHeaderRole = nRole;
            page->m_objects.AddTail(pImage);
        };
        text(CRect(60, 40, 300, 90), u"2013-08-01", 1);
        text(CRect(360, 40, 760, 90), u"First day", 2);
        icon(CRect(300, 40, 350, 90), u"WEATHER01.PNG", 2);
        icon(CRect(760, 40, 810, 90), u"MOOD01.PNG", 1);
        page->m_bDiaryPage = TRUE;
        page->SetDiaryEntryStart(TRUE);
        page->FindHeaderObjects();
        // Saved without a password: the question before the first save is answered Cancel.
        Seam<CDtpDocument::PasswordPrompt>::Set([](CString&, CString&) { return int(IDCANCEL); });
        const bool ok = SaveDocument(doc, path);
        Seam<CDtpDocument::PasswordPrompt>::Set({});
        return ok;
    }

    // The opening choice: continue the last diary.
    void ContinueDiary(const QString& shot)
    {
        const std::optional<QString> choice = WaitWindow(QStringLiteral("^開啟日誌$"));
        ASSERT_TRUE(choice) << "opening the diary offered no choice";
        Settle();
        Shot(shot);
        Key(*choice, "Return");
        ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟日誌$")));
    }
};

} // namespace

TEST_F(DiaryDesktop, NewEntryAndPasswordFromTheMenuThenReopenedWithThePassword)
{
    const QString diary = m_root.filePath(QStringLiteral("diary.kvxx"));
    ASSERT_TRUE(MakeDiary(diary));
    ASSERT_TRUE(StartProgram(m_program, {diary}, m_childEnv));
    ContinueDiary(QStringLiteral("0-open-choice"));
    const std::optional<QString> main = WaitWindow(QStringLiteral("^diary\\.kvxx - "));
    ASSERT_TRUE(main) << "the program did not open the diary";
    RestPointer();
    SettledShot(QStringLiteral("1-diary"));

    // 電子日誌 > 新日誌: the properties of the new entry, its title typed.
    KeyAndWaitChange(*main, "alt+d");
    Shot(QStringLiteral("2-diary-menu"));
    SendKeys(QStringLiteral("n"));
    const std::optional<QString> props = WaitWindow(QStringLiteral("^日誌屬性$"));
    ASSERT_TRUE(props) << "電子日誌 > 新日誌 showed no properties dialog";
    Settle();
    ClickIn(*props, InDialog(*props, kTitleField, kPropertyUnits));
    Type(kTitle);
    // The weather button opens its icon grid right under it; the second icon is chosen.
    ClickIn(*props, InDialog(*props, kWeatherButton, kPropertyUnits));
    Settle();
    Shot(QStringLiteral("3-icon-grid"));
    // The grid: the program's caption-less window 130 pixels wide (with its border).
    std::optional<QRect> grid;
    WaitFor([&] {
        for (const QString& id : SearchWindows({QStringLiteral("--pid"), QString::number(m_program.processId())})) {
            auto g = WindowGeometry(id);
            const int w = g.count(QStringLiteral("WIDTH")) ? g[QStringLiteral("WIDTH")] : 0;
            const int h = g.count(QStringLiteral("HEIGHT")) ? g[QStringLiteral("HEIGHT")] : 0;
            if (w >= 130 && w <= 134 && h >= 70 && h <= 134) {
                grid = QRect(g[QStringLiteral("X")], g[QStringLiteral("Y")], w, h);
                return true;
            }
        }
        return false;
    });
    ASSERT_TRUE(grid) << "the weather button opened no icon grid";
    // Under its button's bottom-left corner.
    const QPoint corner = InDialog(*props, kWeatherButtonCorner, kPropertyUnits);
    auto g = WindowGeometry(*props);
    EXPECT_NEAR(grid->left(), g[QStringLiteral("X")] + corner.x(), 8);
    MoveTo(grid->topLeft() + QPoint(1 + 5 + 30 + 12, 1 + 5 + 12));
    Settle();
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Settle();
    Shot(QStringLiteral("3-properties"));
    Key(*props, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^日誌屬性$"))) << "OK did not close the properties dialog";
    RestPointer();
    SettledShot(QStringLiteral("4-new-entry"));

    // 電子日誌 > 日誌密碼: the password and its confirmation.
    KeyAndWaitChange(*main, "alt+d");
    SendKeys(QStringLiteral("w"));
    const std::optional<QString> password = WaitWindow(QStringLiteral("^設定密碼$"));
    ASSERT_TRUE(password) << "電子日誌 > 日誌密碼 showed no password dialog";
    Settle();
    ActivateWindow(*password);
    Type(kPassword);
    SendKeys(QStringLiteral("Tab"));
    Type(kPassword);
    Shot(QStringLiteral("5-password"));
    SendKeys(QStringLiteral("Return"));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^設定密碼$"))) << "OK did not close the password dialog";

    // Ctrl+S saves the diary under its name; File > Exit leaves the program.
    const QDateTime before = QFileInfo(diary).lastModified();
    QThread::msleep(1100); // a later modification time
    Key(*main, "ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(diary).lastModified() > before; })) << "Ctrl+S did not save the diary";
    Settle();
    ASSERT_TRUE(ExitFromMenu(*main)) << "File > Exit did not end the program";

    // The saved diary: two entries, the second titled as typed; the password as a digest only.
    {
        CDtpDocument saved{CDtpDocument::Scratch{}};
        ASSERT_TRUE(saved.OnOpenDocument(CString(diary)));
        ASSERT_EQ(saved.GetPageCount(), 2);
        CDtpPage* second = saved.GetPage(1);
        EXPECT_TRUE(second->IsDiaryEntryStart());
        ASSERT_NE(second->m_pHeaderText2, nullptr);
        EXPECT_EQ(QString(second->m_pHeaderText2->m_strText), kTitle);
        ASSERT_NE(second->m_pHeaderPicture2, nullptr);
        EXPECT_EQ(QString(second->m_pHeaderPicture2->m_strFileName), QStringLiteral("WEATHER02.PNG"));
        EXPECT_FALSE(saved.m_bNoPassword);
        EXPECT_TRUE(saved.CheckDiaryPassword(CString(kPassword)));
        QFile file(diary);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(kPassword.toLatin1()));
        EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(kPassword.utf16()), kPassword.size() * 2)));
    }

    // Started again on the diary, the program asks for the password first.
    ASSERT_TRUE(StartProgram(m_program, {diary}, m_childEnv));
    const std::optional<QString> ask = WaitWindow(QStringLiteral("^密碼確認$"));
    ASSERT_TRUE(ask) << "the locked diary opened without asking for its password";
    Settle();
    ActivateWindow(*ask);
    Type(kPassword);
    Shot(QStringLiteral("6-password-asked"));
    SendKeys(QStringLiteral("Return"));
    ContinueDiary(QStringLiteral("7-open-choice"));
    const std::optional<QString> reopened = WaitWindow(QStringLiteral("^diary\\.kvxx - "));
    ASSERT_TRUE(reopened) << "the right password did not open the diary";
    RestPointer();
    SettledShot(QStringLiteral("8-reopened"));
}
