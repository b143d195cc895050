// Printing chosen e-diary entries in the real program on an X server of its own: a diary of two
// entries (two pages, then three) opened, File > 列印選項 asks for the entries first, the second
// is chosen, and File > Print writes only its three pages to the PDF file printer. A page then
// inserted inside that entry prints with it. Screenshots go to build/test-output/diary-print/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"
#include "framework/core/Seam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>

namespace {

// The entry chooser ("匯出", 254 x 160 dialog units): the first line of the all-entries list,
// the ">" button and OK.
constexpr QSize kChooserUnits(254, 160);
constexpr QPoint kFirstEntry(40, 23);
constexpr QPoint kAddButton(127, 43);
constexpr QPoint kChooserOk(166, 147);
// The colour (0xRRGGBB) of each diary page's "Page n" line, by which the printed pages are told
// apart (a page inserted later has no such line).
constexpr QRgb kMarks[] = {0xE02020, 0x20A020, 0x2040E0, 0xFF8000, 0xA020C0};
// The print options ("列印選項", 340 x 250): its OK button ("關閉").
constexpr QSize kOptionsUnits(340, 250);
constexpr QPoint kOptionsOk(244, 237);

class DiaryPrintDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("diary-print"), {"pdfinfo", "pdftoppm"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pdf = m_root.filePath(QStringLiteral("printed/diary.pdf"));
        QDir().mkpath(QFileInfo(m_pdf).path());
        ASSERT_TRUE(PrintInto(m_pdf));
    }

    // Five diary pages: entries start at pages 1 ("2013-08-01 First day") and 3 ("2013-08-02
    // Zoo day"), each page a line naming it.
    static bool MakeDiary(const QString& path)
    {
        CDtpDocument doc;
        CDtpPage* first = NewOnePageDocument(doc, CDtpDocument::kindEDiary);
        if (!first)
            return false;
        auto text = [&](CDtpPage* page, const CRect& rc, const QString& s, int nRole) {
            auto* pText = new CDrawText(rc);
            pText->m_pDocument = &doc;
            pText->m_strText = CString(s);
            pText->m_logFont.lfHeight = nRole ? -20 : -28;
            if (nRole) {
                pText->m_nAlign = TEXT_HALIGN_LEFT;
                pText->m_bFixed = TRUE;
                pText->m_nHeaderRole = nRole;
            }
            page->m_objects.AddTail(pText);
            return pText;
        };
        for (int i = 0; i < 5; ++i) {
            CDtpPage* page = first;
            if (i > 0) {
                page = new CDtpPage(first->m_nWidth, first->m_nHeight, 0, 0, FALSE);
                page->m_pDocument = &doc;
                doc.m_pages.AddTail(page);
            }
            const bool start = i == 0 || i == 2;
            if (start) {
                text(page, CRect(60, 40, 300, 90), i == 0 ? QStringLiteral("2013-08-01") : QStringLiteral("2013-08-02"), 1);
                text(page, CRect(360, 40, 760, 90), i == 0 ? QStringLiteral("First day") : QStringLiteral("Zoo day"), 2);
            }
            CDrawText* line = text(page, CRect(60, 140, 760, 320), QStringLiteral("Page %1").arg(i + 1), 0);
            const QRgb c = kMarks[i];
            line->m_crText = RGB(qRed(c), qGreen(c), qBlue(c));
            line->m_logFont.lfHeight = -120;
            line->m_logFont.lfWeight = 700;
            page->m_bDiaryPage = TRUE;
            page->SetDiaryEntryStart(start);
            page->FindHeaderObjects();
        }
        // Saved without a password: the question before the first save is answered Cancel.
        Seam<CDtpDocument::PasswordPrompt>::Set([](CString&, CString&) { return int(IDCANCEL); });
        const bool ok = SaveDocument(doc, path);
        Seam<CDtpDocument::PasswordPrompt>::Set({});
        return ok;
    }

    // The pages pdfinfo reads from the printed file, once it is complete; -1 when none comes.
    int PrintedPages()
    {
        std::optional<QString> info;
        if (!WaitFor([&] { return PdfWritten(m_pdf) && (info = RunTool(QStringLiteral("pdfinfo"), {m_pdf})).has_value(); },
                     240000))
            return -1;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)\\n")).match(*info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Which diary page each printed page is, in print order: its number by the colour of its
    // "Page n" line, "-" for a page without one. The printed pages are kept as pictures
    // name-1.png, name-2.png, ... among the screenshots.
    QString PrintedMarks(const QString& name) const
    {
        QString marks;
        const QDir folder(m_shots);
        for (const QString& old : folder.entryList({name + QStringLiteral("-*.png")}, QDir::Files))
            QFile::remove(folder.filePath(old));
        if (!RunTool(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), m_pdf, folder.filePath(name)}))
            return marks;
        for (const QString& file : folder.entryList({name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name)) {
            const QImage picture = QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32);
            // The colour most pixels are close to; anti-aliased edges and the printer's colour
            // handling shift some.
            QChar mark = u'-';
            int most = 20;
            for (int i = 0; i < int(std::size(kMarks)); ++i) {
                int n = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const QRgb p = picture.pixel(x, y);
                        n += std::abs(qRed(p) - qRed(kMarks[i])) < 40 && std::abs(qGreen(p) - qGreen(kMarks[i])) < 40 &&
                             std::abs(qBlue(p) - qBlue(kMarks[i])) < 40;
                    }
                if (n > most) {
                    most = n;
                    mark = QChar(u'1' + i);
                }
            }
            marks.append(mark);
        }
        return marks;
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
        SettledShot(shot);
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        return PrintedPages();
    }

    QString m_pdf;
};

} // namespace

TEST_F(DiaryPrintDesktop, OnlyTheChosenEntryPrintsWithAPageInsertedInIt)
{
    const QString diary = m_root.filePath(QStringLiteral("diary.kvxx"));
    ASSERT_TRUE(MakeDiary(diary));
    ASSERT_TRUE(StartProgram(m_program, {diary}, m_childEnv));
    // The opening choice: continue the last entry (its first page, page 3, shows).
    const std::optional<QString> choice = WaitWindow(QStringLiteral("^開啟日誌$"));
    ASSERT_TRUE(choice) << "opening the diary offered no choice";
    Settle();
    Key(*choice, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟日誌$")));
    const std::optional<QString> main = WaitWindow(QStringLiteral("^diary\\.kvxx - "));
    ASSERT_TRUE(main) << "the program did not open the diary";
    RestPointer();

    // Without a choice every page prints.
    EXPECT_EQ(Print(*main, QStringLiteral("0-print-dialog")), 5);
    EXPECT_EQ(PrintedMarks(QStringLiteral("0-printed")), QStringLiteral("12345"));

    // File > 列印選項(&O) (the second item marked O): the entry chooser comes first.
    const std::optional<QString> chooser = MenuDialog(*main, "alt+f", {"o", "o", "Return"}, QStringLiteral("^匯出$"));
    ASSERT_TRUE(chooser) << "File > 列印選項 showed no entry chooser";
    ActivateWindow(*chooser);
    Settle();
    ClickIn(*chooser, InDialog(*chooser, kFirstEntry, kChooserUnits));
    Xdo({QStringLiteral("key"), QStringLiteral("Down")});
    Settle();
    const QImage before = ScreenPicture();
    ClickIn(*chooser, InDialog(*chooser, kAddButton, kChooserUnits));
    ShotChangedFrom(before, QStringLiteral("1-second-entry-chosen"));
    ClickIn(*chooser, InDialog(*chooser, kChooserOk, kChooserUnits));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^匯出$"))) << "OK did not close the entry chooser";

    const std::optional<QString> options = WaitWindow(QStringLiteral("^列印選項$"));
    ASSERT_TRUE(options) << "the print options did not follow the chooser";
    ActivateWindow(*options);
    SettledShot(QStringLiteral("2-print-options"));
    ClickIn(*options, InDialog(*options, kOptionsOk, kOptionsUnits));
    if (!WaitWindowGone(QStringLiteral("^列印選項$")))
        Key(*options, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^列印選項$")));

    EXPECT_EQ(Print(*main, QStringLiteral("3-print-dialog")), 3) << "only the second entry's pages";
    EXPECT_EQ(PrintedMarks(QStringLiteral("3-printed")), QStringLiteral("345"));

    // Page > 插入頁面於本頁之後 on the entry's first page: the new page belongs to the entry.
    RestPointer();
    ASSERT_TRUE(KeyAndWaitChange(*main, "alt+p")) << "the Page menu did not open";
    const QImage menuOpen = ScreenPicture();
    SendKeys(QStringLiteral("i"));
    ShotChangedFrom(menuOpen, QStringLiteral("4-page-inserted"));
    EXPECT_EQ(Print(*main, QStringLiteral("5-print-dialog")), 4) << "the inserted page prints with its entry";
    EXPECT_EQ(PrintedMarks(QStringLiteral("5-printed")), QStringLiteral("3-45")) << "the new page follows the entry's first page";
}
