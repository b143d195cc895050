// Printing chosen e-diary entries in the real program on an X server of its own: a diary of two
// entries (two pages, then three) opened, File > 列印選項 asks for the entries first, the second
// is chosen, and File > Print writes only its three pages to the PDF file printer. A page then
// inserted inside that entry prints with it. Screenshots go to build/test-output/diary-print/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

#ifdef VELMET_EXECUTABLE

namespace {

// The entry chooser ("匯出", 254 x 160 dialog units): the first line of the all-entries list,
// the ">" button and OK.
constexpr QSize kChooserUnits(254, 160);
constexpr QPoint kFirstEntry(40, 23);
constexpr QPoint kAddButton(127, 43);
constexpr QPoint kChooserOk(166, 147);
// The print options ("列印選項", 340 x 250): its OK button ("關閉").
constexpr QSize kOptionsUnits(340, 250);
constexpr QPoint kOptionsOk(244, 237);

class DiaryPrintDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("diary-print"), {"pdfinfo"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pdf = m_root.filePath(QStringLiteral("printed/diary.pdf"));
        QDir().mkpath(QFileInfo(m_pdf).path());
        m_childEnv.insert(QStringLiteral("VELMET_PRINT_FILE"), m_pdf);
    }

    // Five diary pages: entries start at pages 1 and 3, each page a line naming it.
    static bool MakeDiary(const QString& path)
    {
        CDtpDocument doc;
        CDtpPage* first = NewOnePageDocument(doc, CDtpDocument::kindEDiary);
        if (!first)
            return false;
        for (int i = 0; i < 5; ++i) {
            CDtpPage* page = first;
            if (i > 0) {
                page = new CDtpPage(first->m_nWidth, first->m_nHeight, 0, 0, FALSE);
                page->m_pDocument = &doc;
                doc.m_pages.AddTail(page);
            }
            page->m_bDiaryPage = TRUE;
            page->SetDiaryEntryStart(i == 0 || i == 2);
            auto* text = new CDrawText(CRect(60, 140, 700, 200));
            text->m_pDocument = &doc;
            text->m_strText = CString(QStringLiteral("Page %1").arg(i + 1));
            text->m_logFont.lfHeight = -28;
            page->m_objects.AddTail(text);
        }
        // Saved without a password: the question before the first save is answered Cancel.
        CDtpDocument::SetPasswordPromptForTesting([](CString&, CString&) { return int(IDCANCEL); });
        const bool ok = SaveDocument(doc, path);
        CDtpDocument::SetPasswordPromptForTesting({});
        return ok;
    }

    // The pages pdfinfo reads from the printed file, once it is complete; -1 when none comes.
    int PrintedPages()
    {
        std::optional<QString> info;
        if (!WaitFor([&] { return QFileInfo(m_pdf).size() > 0 && (info = RunTool(QStringLiteral("pdfinfo"), {m_pdf})).has_value(); },
                     240000))
            return -1;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(*info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // File > Print, the print dialog taken as offered; the pages printed.
    int Print(const QString& main, const QString& shot)
    {
        QFile::remove(m_pdf);
        const std::optional<QString> dialog = MenuDialog(main, "alt+f", {"p"}, QStringLiteral("^列印$"));
        EXPECT_TRUE(dialog) << "File > Print showed no print dialog";
        if (!dialog)
            return -1;
        ActivateWindow(*dialog);
        QThread::msleep(500);
        Shot(shot);
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        return PrintedPages();
    }

    QString m_pdf;
};

} // namespace

TEST_F(DiaryPrintDesktop, DISABLED_OnlyTheChosenEntryPrintsWithAPageInsertedInIt)
{
    const QString diary = m_root.filePath(QStringLiteral("diary.kvxx"));
    ASSERT_TRUE(MakeDiary(diary));
    ASSERT_TRUE(StartProgram(m_program, {diary}, m_childEnv));
    // The opening choice: continue the last entry (its first page, page 3, shows).
    const std::optional<QString> choice = WaitWindow(QStringLiteral("^開啟日誌$"));
    ASSERT_TRUE(choice) << "opening the diary offered no choice";
    QThread::msleep(500);
    Key(*choice, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟日誌$")));
    const std::optional<QString> main = WaitWindow(QStringLiteral("^diary\\.kvxx - "));
    ASSERT_TRUE(main) << "the program did not open the diary";
    RestPointer();

    // Without a choice every page prints.
    EXPECT_EQ(Print(*main, QStringLiteral("0-print-dialog")), 5);

    // File > 列印選項(&O) (the second item marked O): the entry chooser comes first.
    const std::optional<QString> chooser = MenuDialog(*main, "alt+f", {"o", "o", "Return"}, QStringLiteral("^匯出$"));
    ASSERT_TRUE(chooser) << "File > 列印選項 showed no entry chooser";
    ActivateWindow(*chooser);
    QThread::msleep(500);
    ClickIn(*chooser, InDialog(*chooser, kFirstEntry, kChooserUnits));
    Xdo({QStringLiteral("key"), QStringLiteral("Down")});
    ClickIn(*chooser, InDialog(*chooser, kAddButton, kChooserUnits));
    QThread::msleep(500);
    Shot(QStringLiteral("1-second-entry-chosen"));
    ClickIn(*chooser, InDialog(*chooser, kChooserOk, kChooserUnits));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^匯出$"))) << "OK did not close the entry chooser";

    const std::optional<QString> options = WaitWindow(QStringLiteral("^列印選項$"));
    ASSERT_TRUE(options) << "the print options did not follow the chooser";
    ActivateWindow(*options);
    QThread::msleep(800);
    Shot(QStringLiteral("2-print-options"));
    ClickIn(*options, InDialog(*options, kOptionsOk, kOptionsUnits));
    if (!WaitWindowGone(QStringLiteral("^列印選項$")))
        Key(*options, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^列印選項$")));

    EXPECT_EQ(Print(*main, QStringLiteral("3-print-dialog")), 3) << "only the second entry's pages";

    // Page > 插入頁面於本頁之後 on the entry's first page: the new page belongs to the entry.
    Key(*main, "alt+p");
    QThread::msleep(800);
    SendKeys(QStringLiteral("i"));
    QThread::msleep(1500);
    RestPointer();
    SettledShot(QStringLiteral("4-page-inserted"));
    EXPECT_EQ(Print(*main, QStringLiteral("5-print-dialog")), 4) << "the inserted page prints with its entry";
}

#endif
