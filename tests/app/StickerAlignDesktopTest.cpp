// A sticker sheet in the real program on an X server of its own, driven with xdotool as a user
// would: the sticker's picture chosen with a click, its right-click menu's 圖像 >
// 貼紙格線對齊(&K)... opened, 靠上 chosen and 確定 pressed; the picture moves to the top of its
// cell on the page, and the saved sheet keeps the alignment. Screenshots go to
// build/test-output/sticker-align/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dialog/DialogTemplate.h"
#include "pictures/CDrawImage.h"
#include "resources/LabelDialogs.h"
#include "support/BlankPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

bool Picture(QRgb c) { return DesktopEditor::Navy(c) || DesktopEditor::Red(c); }

const QString kDialog = QStringLiteral("^貼紙格線對齊$");

class StickerAlignDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("sticker-align")); }

    // A sticker sheet saved as file: its one cell, a square, holds the halves picture (twice as
    // wide as it is high) fixed in place, fitted to the cell's width and centred between free
    // room above and below it.
    bool SaveStickerSheet(const QString& file)
    {
        const QString halves = WriteHalves();
        if (halves.isEmpty())
            return false;
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = CDtpDocument::kindSticker;
        doc.m_nPageWidth = 827;
        doc.m_nPageHeight = 1169;
        CDtpPage* page = velmet::test::AddBlankPage(doc, 827, 1169);
        auto* sticker = new CDrawImage(CRect(200, 300, 600, 700), CString(halves), 0, TRUE, TRUE, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0);
        if (!sticker->GetSource())
            return false;
        // The document names the picture's file, which the program reads again on opening.
        sticker->m_strFileName = CString(halves);
        page->AddObject(sticker);
        doc.RebuildPageIndex();
        return doc.OnSaveDocument(CString(file));
    }

    const QRect m_view{100, 100, 1080, 850};
};

} // namespace

TEST_F(StickerAlignDesktop, TheStickersMenuAlignsItsPictureToTheTopOfItsCell)
{
    const QString file = m_root.filePath(QStringLiteral("stickers.kvsx"));
    ASSERT_TRUE(SaveStickerSheet(file));
    const std::optional<QString> main = StartOnPictured(file, QStringLiteral("1-sticker-sheet"));
    ASSERT_TRUE(main);
    QRect before;
    ASSERT_TRUE(WaitFor([&] {
        before = MatchingBox(SettledShot(QStringLiteral("1-sticker-sheet")), m_view, Picture);
        return before.width() > 100;
    })) << "the sticker's picture does not show";

    // A click selects the sticker (its handles show); a right click on it opens its menu.
    MoveTo(before.center());
    const QImage unselected = ScreenPicture();
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    const QImage selected = ShotChangedFrom(unselected, QStringLiteral("2-selected"), m_view);
    ASSERT_TRUE(Moved(unselected, selected, m_view)) << "a click on the sticker did not select it";
    Xdo({QStringLiteral("click"), QStringLiteral("3")});
    const QImage menu = ShotChangedFrom(selected, QStringLiteral("3-menu"));
    ASSERT_TRUE(Moved(selected, menu, menu.rect())) << "a right click on the sticker opened no menu";

    // Its last items, from the bottom: 解除所有上鎖物件, 物件上鎖 and the pop-up 圖像, whose
    // 貼紙格線對齊(&K)... opens the dialog.
    for (const char* key : {"Up", "Up", "Up", "Right"})
        SendKeys(QString::fromLatin1(key));
    ASSERT_TRUE(WaitScreenChange(menu)) << "Up and Right opened no sub-menu";
    SettledShot(QStringLiteral("4-picture-menu"));
    SendKeys(QStringLiteral("k"));
    const std::optional<QString> dialog = WaitWindow(kDialog);
    ASSERT_TRUE(dialog) << "圖像 > 貼紙格線對齊 showed no dialog";
    ActivateWindow(*dialog);
    const QImage opened = SettledShot(QStringLiteral("5-sticker-align"));

    // 靠上, then 確定: the picture keeps its size and moves up to the top of its cell.
    const DialogTemplate& t = StickerAlignDialogTemplate();
    ClickIn(*dialog, ControlMiddle(t, QRect(61, 20, 40, 10)));
    const QImage top = ShotChangedFrom(opened, QStringLiteral("6-top-chosen"), WindowArea(*dialog));
    EXPECT_TRUE(Moved(opened, top, WindowArea(*dialog))) << "靠上 changed nothing in the dialog";
    ClickIn(*dialog, SkinnedButtonMiddle(t, QRect(50, 78, 50, 14)));
    ASSERT_TRUE(WaitWindowGone(kDialog)) << "確定 did not close 貼紙格線對齊";
    RestPointer();
    QRect after;
    EXPECT_TRUE(WaitFor([&] {
        after = MatchingBox(SettledShot(QStringLiteral("7-sticker-at-top")), m_view, Picture);
        return after.top() < before.top() - 20;
    })) << "the picture did not move up in its cell: " << before.top() << " -> " << after.top();
    EXPECT_NEAR(after.width(), before.width(), 4);
    EXPECT_NEAR(after.height(), before.height(), 4);

    // Saved, the sheet's sticker keeps the alignment at the top.
    Key(*main, "ctrl+s");
    int align = -1;
    EXPECT_TRUE(WaitFor([&] {
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        if (!doc.OnOpenDocument(CString(file)) || doc.GetPageCount() != 1)
            return false;
        CDtpPage* page = doc.GetPage(0);
        auto* picture = page && page->m_objects.GetCount() == 1
                            ? dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(page->m_objects.GetHead()))
                            : nullptr;
        align = picture ? picture->m_nAlign : -1;
        return align == 1;
    })) << "the saved sticker's alignment is " << align;
}
