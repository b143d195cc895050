// The sticker alignment dialog: the width flag decides which of the top/bottom and left/right
// pairs may be chosen and turns a stored mode into its allowed partner; a click takes its mode
// at once. A picture's sticker alignment: Cancel changes nothing, OK is one undo step and fits
// the source into the picture's rectangle by the new mode.
#include "adapters/imaging/KitBitmap.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dialog/DialogTemplate.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CStickerAlign.h"
#include "resources/LabelDialogs.h"
#include "resources/StringResources.h"
#include "support/ModalAnswer.h"
#include "support/WinTestKit.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"

#include <gtest/gtest.h>

#include <QImage>

namespace win = velmet::test::win;

namespace {

class StickerAlignTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void TearDown() override { velmet::test::AnswerModal<CStickerAlign>({}); }
};

TEST_F(StickerAlignTest, TheWidthFlagChoosesThePairOnOffer)
{
    struct Case {
        int bWidth;
        int nStored;
        int nShown;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 3}, {0, 2, 4}, {0, 3, 3}, {0, 4, 4}, {0, 5, 5},
        {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {1, 3, 1}, {1, 4, 2}, {1, 5, 5},
    };
    for (const Case& c : cases) {
        CStickerAlign dlg(nullptr);
        dlg.m_bWidth = c.bWidth;
        dlg.m_nMode = c.nStored;
        ASSERT_TRUE(dlg.Create(IDD_STICKER_ALIGN, nullptr));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
        EXPECT_EQ(dlg.m_nMode, c.nShown) << c.bWidth << " " << c.nStored;
        for (int m = 0; m <= 5; ++m) {
            const int id = int(IDC_STICKALIGN_CENTER) + m;
            EXPECT_EQ(dlg.IsDlgButtonChecked(id), m == c.nShown ? 1u : 0u) << c.bWidth << " " << c.nStored << " " << m;
            const bool vertical = m == 1 || m == 2, horizontal = m == 3 || m == 4;
            const bool enabled = vertical ? c.bWidth != 0 : horizontal ? c.bWidth == 0 : true;
            EXPECT_EQ(dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE, enabled) << m;
        }
        if (c.bWidth == 0 && c.nStored == 1)
            win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("sticker-align-tall-picture"));
        if (c.bWidth == 1 && c.nStored == 5)
            win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("sticker-align-fill"));
        // A click takes its mode at once; OK reads the radio group again.
        win::clickItem(&dlg, int(IDC_STICKALIGN_FILL));
        EXPECT_EQ(dlg.m_nMode, 5);
        dlg.OnModeClicked(IDC_STICKALIGN_CENTER);
        EXPECT_EQ(dlg.m_nMode, 0);
        dlg.OnOK();
        EXPECT_EQ(dlg.m_nMode, 5);
        dlg.DestroyWindow();
    }
}

TEST_F(StickerAlignTest, APictureTakesTheModeAsOneUndoStep)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    auto* page = new CDtpPage(827, 1169, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    auto* picture = new CDrawImage(CRect(100, 100, 300, 300), TRUE, 0);
    page->AddObject(picture);
    KitBitmap bitmap;
    bitmap.image = QImage(100, 50, QImage::Format_RGB32);   // wide: fills the cell's width
    bitmap.image.fill(qRgb(20, 120, 220));
    bitmap.nBitsPerPixel = 24;
    picture->SetSource(CreateRasterSourceFromBitmap(bitmap));
    picture->m_nAlign = 0;
    picture->m_bFitWidth = 1;

    velmet::test::AnswerModal<CStickerAlign>([](CStickerAlign&) -> INT_PTR { return IDCANCEL; });
    EXPECT_FALSE(picture->OnStickerAlign());
    EXPECT_FALSE(doc.GetCommandProcessor()->CanUndo());
    EXPECT_EQ(picture->m_nAlign, 0);

    struct Case {
        int nMode;
        int nWidth;
        int nHeight;
    };
    // 100 by 50 into 200 by 200: 200 by 100, or the whole cell when filling.
    const Case cases[] = {{1, 200, 100}, {2, 200, 100}, {5, 200, 200}, {0, 200, 100}};
    for (const Case& c : cases) {
        velmet::test::AnswerModal<CStickerAlign>([&](CStickerAlign& dlg) -> INT_PTR {
            EXPECT_EQ(dlg.m_bWidth, 1);
            dlg.m_nMode = c.nMode;
            return IDOK;
        });
        picture->m_bPrepareAgain = 0;
        EXPECT_TRUE(picture->OnStickerAlign());
        EXPECT_EQ(picture->m_nAlign, c.nMode);
        EXPECT_EQ(picture->m_bPrepareAgain, 1);
        EXPECT_EQ(picture->GetSource()->m_nTargetWidth, c.nWidth) << c.nMode;
        EXPECT_EQ(picture->GetSource()->m_nTargetHeight, c.nHeight) << c.nMode;
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(QString(doc.GetCommandProcessor()->GetCurrent()->GetName()), QStringLiteral("貼上"));
    }
    // Undone step by step back to the first mode.
    int steps = 0;
    while (doc.GetCommandProcessor()->CanUndo()) {
        doc.GetCommandProcessor()->Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
}

} // namespace
