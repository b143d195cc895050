// The title dialog's sample: the settings record it fills from the dialog's controls (the
// custom effect's values only for the custom effect, the shadow position written back), what
// the temporary title takes from it, and its picture.
#include "framework/CtrlTestSupport.h"
#include "controls/CColorBtn.h"
#include "text/CPreviewTitle.h"
#include "controls/CTitleSettingsOwner.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/CDialog.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/font/FontRecords.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CListBox.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "support/GoldenImage.h"
#include "support/WinTestKit.h"
#include "text/CDrawTitle.h"
#include "text/TitleSettings.h"

#include <gtest/gtest.h>

#include <QImage>

namespace win = velmet::test::win;

namespace {

// Runs the title sample inside a small dialog built in memory, so its inputs come from real list
// boxes, radio buttons and colour buttons. The fixture registers the template, creates the dialog
// and gives its controls known values. A test then picks a preset, has the sample fill a settings
// record, and applies that record to a temporary title. Registration has to come before creation,
// and the preset has to be chosen before the record is filled.
constexpr UINT kTemplateId = 61340;
constexpr UINT kSampleId = 1457;

void RegisterTitleLikeTemplate()
{
    DialogTemplate t;
    t.nID = kTemplateId;
    t.caption = CString(u"標題");
    t.size = CSize(260, 200);
    const CString button(u"Button");
    t.Add(kSampleId, CString(u"Static"), CString(), SS_LEFT, 8, 8, 120, 60);
    t.Add(CPreviewTitle::IDC_PRESET_LIST, CString(u"ListBox"), CString(), LBS_NOTIFY | WS_VSCROLL, 140, 8, 50, 60);
    t.Add(CPreviewTitle::IDC_SHAPE_LIST, CString(u"ListBox"), CString(), LBS_NOTIFY | WS_VSCROLL, 200, 8, 50, 60);
    t.Add(CPreviewTitle::IDC_OUTLINE, button, CString(u"邊線顏色"), BS_AUTOCHECKBOX | WS_GROUP, 8, 80, 60, 10);
    const char16_t* shadows[] = {u"無", u"陰影", u"立體", u"背板"};
    // The ids run on from the first button, so button i stands for shadow kind i. WS_GROUP on
    // button 0 alone opens the group, and the next control with that style closes it. Without
    // these limits, checking a shadow button could clear a gradient button.
    for (int i = 0; i < 4; ++i)
        t.Add(CPreviewTitle::IDC_SHADOW_FIRST + UINT(i), button, CString(shadows[i]),
              BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 8 + 40 * i, 96, 38, 10);
    t.Add(CPreviewTitle::IDC_SHADOW_POSITION, CString(u"ComboBox"), CString(), CBS_DROPDOWNLIST | WS_GROUP, 8, 110,
          60, 60);
    const char16_t* gradients[] = {u"無", u"上下", u"左右", u"內外"};
    for (int i = 0; i < 4; ++i)
        t.Add(CPreviewTitle::IDC_GRADIENT_FIRST + UINT(i), button, CString(gradients[i]),
              BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 8 + 40 * i, 130, 38, 10);
    t.Add(CPreviewTitle::IDC_THREE_COLOUR, button, CString(u"三色漸層"), BS_AUTOCHECKBOX | WS_GROUP, 8, 146, 60, 10);
    // The loop includes both end ids and needs the five colour ids to be consecutive. The buttons
    // start at x = 80, 110, 140, 170 and 200; the last ends at 228, inside the width of 260.
    for (UINT id = CPreviewTitle::IDC_FONT_COLOR; id <= CPreviewTitle::IDC_GRADIENT_COLOR2; ++id)
        t.Add(id, button, CString(), BS_OWNERDRAW, 80 + 30 * int(id - CPreviewTitle::IDC_FONT_COLOR), 166, 28, 14);
    DialogTemplate::Register(t);
}

// The title dialog's part that the sample reads.
class TitleLikeDlg : public CDialog, public CTitleSettingsOwner {
public:
    TitleLikeDlg() : CDialog(kTemplateId) {}
    // The order is fill, outline, shadow, first gradient colour, second gradient colour, matching
    // the control ids.
    CColorBtn colours[5]; // 1301 .. 1305
    CPreviewTitle sample;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (int i = 0; i < 5; ++i)
            colours[i].SubclassDlgItem(CPreviewTitle::IDC_FONT_COLOR + UINT(i), this);
        sample.SubclassDlgItem(kSampleId, this);
        auto* presets = static_cast<CListBox*>(GetDlgItem(CPreviewTitle::IDC_PRESET_LIST));
        // The list index is the preset number, so there must be enough entries for the highest
        // preset a test selects, which is 17.
        for (int i = 0; i < 30; ++i)
            presets->AddString(CString(QString::number(i)));
        auto* shapes = static_cast<CListBox*>(GetDlgItem(CPreviewTitle::IDC_SHAPE_LIST));
        for (int i = 0; i < 21; ++i)
            shapes->AddString(CString(QString::number(i)));
        auto* positions = static_cast<CComboBox*>(GetDlgItem(CPreviewTitle::IDC_SHADOW_POSITION));
        // The index is the stored shadow position: 0 lower right, 1 lower left, 2 upper right, 3
        // upper left.
        for (const char16_t* p : {u"右下", u"左下", u"右上", u"左上"})
            positions->AddString(CString(p));
        return TRUE;
    }
};

class PreviewTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTitleLikeTemplate();
        ASSERT_TRUE(owner.CreateParent(CRect(20, 20, 620, 520)));
        ASSERT_TRUE(dlg.Create(kTemplateId, &owner));
        // The character set decides the sample's text: this one gives "ABC", while the Big5 one
        // gives Chinese characters.
        dlg.m_logFont.lfCharSet = ANSI_CHARSET;
        dlg.m_logFont.lfWeight = 700;
        const char16_t face[] = u"Liberation Sans";
        // For an array, std::end lies past the terminating null, so the null is copied too and the
        // face name ends properly.
        std::copy(std::begin(face), std::end(face), dlg.m_logFont.lfFaceName);
        // Five different colours, so that two swapped controls would show up as a wrong field in
        // the record.
        const COLORREF colours[5] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 128, 0), RGB(255, 255, 0), RGB(0, 255, 255)};
        for (int i = 0; i < 5; ++i)
            dlg.colours[i].SetColor(colours[i]);
        static_cast<CListBox*>(dlg.GetDlgItem(CPreviewTitle::IDC_SHAPE_LIST))->SetCurSel(4);
        static_cast<CComboBox*>(dlg.GetDlgItem(CPreviewTitle::IDC_SHADOW_POSITION))->SetCurSel(2);
        dlg.CheckDlgButton(CPreviewTitle::IDC_OUTLINE, BST_CHECKED);
        dlg.CheckDlgButton(CPreviewTitle::IDC_SHADOW_FIRST + 2, BST_CHECKED);
        dlg.CheckDlgButton(CPreviewTitle::IDC_GRADIENT_FIRST + 3, BST_CHECKED);
        dlg.CheckDlgButton(CPreviewTitle::IDC_THREE_COLOUR, BST_CHECKED);
        // Differs from the 2 selected in the combo box, so a test can tell whether filling the
        // record wrote the position back.
        dlg.m_nShadowPosition = 0;
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        win::settle();
    }
    void ChoosePreset(int n) { static_cast<CListBox*>(dlg.GetDlgItem(CPreviewTitle::IDC_PRESET_LIST))->SetCurSel(n); }

    // Declared before the dialog, so it is destroyed after the dialog that it owns.
    ctrltest::CtrlParent owner;
    TitleLikeDlg dlg;
};

} // namespace

TEST_F(PreviewTitleTest, TheCustomEffectTakesTheEffectControls)
{
    ChoosePreset(kCustomTitleEffect);
    TitleSettings s;
    ASSERT_TRUE(dlg.sample.FillSettings(s));
    EXPECT_EQ(QString(s.strText), QStringLiteral("ABC"));
    EXPECT_EQ(s.crFill, RGB(200, 0, 0));
    EXPECT_EQ(s.nPreset, 17);
    EXPECT_EQ(s.nWarpStyle, 4);
    EXPECT_EQ(s.bOutline, 1);
    EXPECT_EQ(s.crOutline, RGB(0, 0, 200));
    EXPECT_EQ(s.nShadowKind, 2);
    EXPECT_EQ(s.nShadowPosition, 2);
    EXPECT_EQ(dlg.m_nShadowPosition, 2) << "written back into the dialog";
    EXPECT_EQ(s.crShadow, RGB(0, 128, 0));
    EXPECT_EQ(s.nGradientMode, 3);
    EXPECT_EQ(s.crGradient1, RGB(255, 255, 0));
    EXPECT_EQ(s.crGradient2, RGB(0, 255, 255));
    EXPECT_EQ(s.bThreeColour, 1);

    CDrawTitle title(CRect(0, 0, 100, 40), TRUE);
    // A marker value: if applying the custom effect recomputed the offset, the 7 would be lost.
    title.m_effect.nShadowDx = 7;
    title.ApplyDialogSettings(s);
    EXPECT_EQ(title.m_nPreset, 17);
    EXPECT_EQ(title.m_nWarpStyle, 4);
    EXPECT_EQ(title.m_crFill, RGB(200, 0, 0));
    EXPECT_EQ(title.m_effect.nShadowKind, 2);
    EXPECT_EQ(title.m_effect.nShadowPosition, 2);
    EXPECT_EQ(title.m_effect.nGradientMode, 3);
    EXPECT_EQ(title.m_effect.nThreeColour, 1);
    EXPECT_EQ(title.m_effect.nApplied, 1);
    EXPECT_EQ(title.m_effect.nSteps, CDrawTitle::ScreenStepCount());
    EXPECT_EQ(title.m_effect.nShadowDx, 7) << "the custom effect leaves the computed offsets";
    EXPECT_EQ(title.m_nOutlineBuilds, 1);
}

TEST_F(PreviewTitleTest, ANamedEffectTakesItsRecordAndLeavesTheEffectControlsUnread)
{
    ChoosePreset(11);
    // Replaces the character set from SetUp before the record is filled, because the sample text
    // is chosen during filling.
    dlg.m_logFont.lfCharSet = CHINESEBIG5_CHARSET;
    TitleSettings s;
    ASSERT_TRUE(dlg.sample.FillSettings(s));
    EXPECT_EQ(QString(s.strText), QStringLiteral("中文字"));
    EXPECT_EQ(s.nPreset, 11);
    // SetUp checked the outline box and shadow button 2, so the zeros here and below show that
    // those controls were not read.
    EXPECT_EQ(s.bOutline, 0);
    EXPECT_EQ(s.nShadowKind, 0);
    EXPECT_EQ(dlg.m_nShadowPosition, 0);

    CDrawTitle title(CRect(0, 0, 100, 40), TRUE);
    // The effect comes from the preset number, not the record's effect fields: bOutline is 0 in
    // the record, yet the title ends with an outline.
    title.ApplyDialogSettings(s);
    // "陰影+漸層2": outline, shadow lower left, radial gradient.
    EXPECT_EQ(title.m_effect.nOutline, 1);
    EXPECT_EQ(title.m_effect.nShadowKind, 1);
    EXPECT_EQ(title.m_effect.nShadowPosition, 1);
    EXPECT_EQ(title.m_effect.nGradientMode, 3);
    EXPECT_EQ(title.m_effect.crGradient1, 0xFF00);
    EXPECT_EQ(title.m_effect.nApplied, 1);
}

TEST_F(PreviewTitleTest, DefaultsOfTheTitleAndOfTheSampleTitle)
{
    // Without the second argument the title gets the page defaults. COLORREF keeps red in the low
    // byte, so 0x0000FF below is red and 0xFF00FF is magenta.
    const CDrawTitle page(CRect(0, 0, 10, 10));
    EXPECT_EQ(page.m_crFill, COLORREF(0xFF00FF));
    EXPECT_EQ(page.m_logFont.lfWeight, 400);
    EXPECT_EQ(QString::fromUtf16(page.m_logFont.lfFaceName), QStringLiteral("Times New Roman"));
    EXPECT_EQ(page.m_effect.nShadowPosition, 1);
    EXPECT_EQ(page.m_effect.crShadow, 0x808080);
    EXPECT_EQ(page.m_effect.crGradient1, 0x00FF00);
    EXPECT_EQ(page.m_effect.crGradient2, 0x0000FF);
    EXPECT_FALSE(page.m_bNoBox);
    // TRUE selects the sample's defaults: black fill and shadow, and no box. The shadow position
    // stays the same as on a page.
    const CDrawTitle sample(CRect(0, 0, 10, 10), TRUE);
    EXPECT_EQ(sample.m_crFill, COLORREF(0));
    EXPECT_EQ(sample.m_effect.crShadow, 0);
    EXPECT_EQ(sample.m_effect.nShadowPosition, 1);
    EXPECT_TRUE(sample.m_bNoBox);
}

TEST_F(PreviewTitleTest, PictureOfTheSample)
{
    ChoosePreset(0);
    dlg.ShowWindow(SW_SHOW);
    dlg.sample.Invalidate();
    // Invalidate only marks the area as stale; UpdateWindow paints it at once, before the picture
    // is taken.
    dlg.sample.UpdateWindow();
    win::settle();
    // RGB32 pixels read back with full alpha, as qRgb builds them, so the comparisons below can be
    // exact.
    const QImage shot = dlg.sample.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Opposite corners are black and the pixel one step inside is white, which pins a frame one
    // pixel wide at the top left before the whole picture is compared.
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot, QStringLiteral("controls"), QStringLiteral("preview-title")));
}
