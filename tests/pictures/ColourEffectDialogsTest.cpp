// The colour-effect dialogs of a picture: the combined dialog (its layout by picture kind, the
// number boxes' rule, monochrome, clear, the sliders writing their boxes) and the single-effect
// dialogs (slider offsets, typing applied a second later, the range check, release of a
// slider, colour conversion by picture kind), and the commands that run them: OK is one undo
// step "圖像效果" that undoing takes back, Cancel leaves the picture as it was.
#include "MetaFileFixtures.h"
#include "EmfFixtures.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "pictures/CBrightnessDlg.h"
#include "pictures/CColorMappingDlg.h"
#include "pictures/CColoringBook.h"
#include "pictures/CDrawImage.h"
#include "pictures/CHueSaturationDlg.h"
#include "pictures/CImage.h"
#include "pictures/CMySliderControl.h"
#include "pictures/CShadingDlg.h"
#include "resources/ColourEffectDialogs.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace win = velmet::test::win;

namespace {

// The text the message box must show when an entry is not a whole number. It is compared as a
// whole string, so the full stop at its end counts too.
constexpr char16_t kEnterInteger[] = u"請輸入一個整數.";

// Shared ground for the tests below: three picture files made afresh for each test, one document
// with its command history, and helpers that read the controls. The dialogs are tested in two
// ways. Either a test creates the dialog itself and sends it messages, or it runs a picture
// command and answers for the user through the DialogRun seam, where the returned IDOK or IDCANCEL
// decides what the command does.
class ColourEffects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a
        // picture file that was not written.
        ASSERT_TRUE(m_tmp.isValid());
        // A photo-like picture: a red left half and a blue right half.
        QImage image(80, 40, QImage::Format_RGB32);
        // The whole picture is blue first, then columns 0 to 39 of the 80 are overwritten with
        // red. Red 230 on the left against 40 on the right lets a test see darkening in the red
        // channel alone.
        image.fill(qRgb(40, 60, 230));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(x, y, qRgb(230, 50, 40));
        m_raster = m_tmp.path() + QStringLiteral("/photo.png");
        // PNG keeps the colours exactly; a lossy format would shift them and blur the edge between
        // the halves.
        ASSERT_TRUE(image.save(m_raster, "PNG"));
        // A Windows metafile: a red square on a blue one.
        using namespace metatest;
        // Rectangle parameters are stored backwards in a metafile: bottom, right, top, left. So
        // {70, 70, 30, 30} is the square from (30,30) to (70,70) inside the 100 by 100 one. The
        // first brush keeps object slot 0, so the second lands in slot 1, which is why the later
        // select record says 1.
        const QByteArray wmf = Placeable(0, 0, 100, 100) +
                               Metafile({{kWindowOrg, {0, 0}},
                                         {kWindowExt, {100, 100}},
                                         Colour(kBrush, {0}, RGB(0, 0, 255), {0}),
                                         {kSelect, {0}},
                                         {kRectangle, {100, 100, 0, 0}},
                                         Colour(kBrush, {0}, RGB(255, 0, 0), {0}),
                                         {kSelect, {1}},
                                         {kRectangle, {70, 70, 30, 30}}});
        m_wmf = m_tmp.path() + QStringLiteral("/shape.wmf");
        ASSERT_TRUE(WriteFile(m_wmf, wmf));
        m_emf = m_tmp.path() + QStringLiteral("/shape.emf");
        ASSERT_TRUE(emftest::writeBytes(m_emf, emftest::squareEmf(0x0000FF)));
    }
    // The callbacks the tests install capture their local variables by reference. Left in place,
    // one would outlive those variables and could be called by a later test, so it is removed even
    // when a test stops early.
    void TearDown() override { Seam<CDtpView::DialogRun>::Set(nullptr); }

    // Builds a picture on the fixture's document and loads it from the file; the caller owns it.
    // The default frame is 160 by 80, twice the photo's 80 by 40, so its proportions are kept. A
    // failed load is reported but the picture is still returned, then possibly without a source.
    std::unique_ptr<CDrawImage> Picture(const QString& file, const CRect& r = CRect(20, 20, 180, 100))
    {
        auto picture = std::make_unique<CDrawImage>(r, FALSE, 0);
        picture->m_pDocument = &m_doc;
        picture->m_ptCenter = CPoint(r.CenterPoint());
        // The name has to be set before ReloadSource, which gets no path of its own.
        picture->m_strFileName = CString(file);
        EXPECT_TRUE(picture->ReloadSource());
        return picture;
    }
    CCommandProcessor* History() { return m_doc.GetCommandProcessor(); }

    // A control that does not exist counts as not shown. A control of a hidden dialog is not
    // visible either, so the dialog must be shown before this is asked.
    static bool Shown(CWnd* pDlg, UINT nID)
    {
        CWnd* p = pDlg->GetDlgItem(int(nID));
        return p && p->IsWindowVisible();
    }
    // Text that is not a number reads as 0, the same as a real zero. Where an empty box or a lone
    // minus sign matters, the tests compare the text itself.
    static int Number(CWnd* pDlg, UINT nID) { return QString(win::text(pDlg, int(nID))).toInt(); }
    // A slider paints now (its owner hears of it).
    static void Paint(CMySliderControl& slider)
    {
        // UpdateWindow paints at once, but only if something is invalid, so the slider is
        // invalidated first. Tests call this after moving a thumb because the dialog learns of the
        // new position from the painting, not from the key press.
        slider.Invalidate(FALSE);
        slider.UpdateWindow();
    }
    // The preview as drawn.
    static QImage PreviewImage(CPreviewImg& preview)
    {
        preview.Invalidate(FALSE);
        preview.UpdateWindow();
        QImage* p = preview.GetSurfaceImage();
        // A deep copy, since tests hold the picture from before a change and compare it with one
        // drawn later; the surface itself belongs to the preview. With no surface the result is a
        // null image.
        return p ? p->copy() : QImage();
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last,
    // after the document is gone.
    QTemporaryDir m_tmp;
    QString m_raster, m_wmf, m_emf;
    CDtpDocument m_doc;
};

// ---- the combined dialog ---------------------------------------------------------------------------

TEST(ColoringBookEntry, TheNumberBoxRule)
{
    struct Case {
        const char16_t* text;
        int nCurrent;
        int nValue;
        int nFlagAfter;   // the flag starts at 7 to see when it is left alone
    };
    // Three outcomes are told apart. A number is returned with flag 1, and an empty text counts as
    // 0 with flag 1. A lone minus sign gives 0 but leaves the flag alone, as a number may still
    // follow. Anything else, even a leading space, returns the current value, 5, with flag 0.
    // Numbers too large for an int stop at its ends; the lowest is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {u"", 5, 0, 1},       {u"-", 5, 0, 7},      {u"42", 5, 42, 1},
        {u"-17", 5, -17, 1},  {u"abc", 5, 5, 0},    {u"1a", 5, 5, 0},
        {u"-x", 5, 5, 0},     {u"1-2", 5, 5, 0},    {u"007", 5, 7, 1},
        {u" 3", 5, 5, 0},     {u"99999999999999", 5, 2147483647, 1},
        {u"-99999999999999", 5, -2147483647 - 1, 1},
    };
    for (const Case& c : cases) {
        // Set anew for each case, or a flag left by the case before could pass for one this case
        // wrote.
        int flag = 7;
        EXPECT_EQ(CColoringBook::ParseEntry(CString(c.text), c.nCurrent, &flag), c.nValue) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(flag, c.nFlagAfter) << QString::fromUtf16(c.text).toStdString();
    }
}

// One pass for each kind of picture, with a new dialog each time. Both metafile formats get the
// same controls here, while the colour conversion dialog further down groups the enhanced metafile
// with the raster picture.
TEST_F(ColourEffects, RasterAndMetafilePicturesOfferTheirOwnControls)
{
    struct Case {
        QString file;
        const char* png;
        bool bMetafile;
    };
    const Case cases[] = {{m_raster, "image-effects-raster", false},
                          {m_wmf, "image-effects-wmf", true},
                          {m_emf, "image-effects-emf", true}};
    for (const Case& c : cases) {
        CColoringBook dlg(nullptr);
        // The file name and the values go in before Create, so it is the dialog's start-up that
        // has to carry them into the sliders, the boxes and the preview source.
        dlg.m_strFileName = CString(c.file);
        dlg.m_nHue = 30;
        dlg.m_nBrightness = -20;
        ASSERT_TRUE(dlg.Create(CColoringBook::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
        ASSERT_NE(dlg.PreviewSource(), nullptr) << c.png;
        EXPECT_EQ(QString(dlg.GetWindowText()), QStringLiteral("圖像效果"));
        // Softening and the monochrome box belong to raster pictures only, so the expected
        // visibility is the opposite of bMetafile; the next group is its mirror image.
        for (UINT id : {IDC_FX_MONOCHROME, IDC_FX_SOFTEN_LABEL, IDC_FX_SOFTEN_SLIDER, IDC_FX_SOFTEN, IDC_FX_SOFTEN_MIN,
                        IDC_FX_SOFTEN_MAX})
            EXPECT_EQ(Shown(&dlg, id), !c.bMetafile) << c.png << " " << id;
        for (UINT id : {IDC_FX_COLOUR_MODE, IDC_FX_COLOUR_MODE_LABEL, IDC_FX_SHADOW, IDC_FX_BACKING})
            EXPECT_EQ(Shown(&dlg, id), c.bMetafile) << c.png << " " << id;
        // Ranges, steps and the starting values.
        EXPECT_EQ(dlg.m_sliderHue.GetRangeMin(), 0);
        // The hue ends at 359 here, while the separate hue dialog goes up to 360.
        EXPECT_EQ(dlg.m_sliderHue.GetRangeMax(), 359);
        EXPECT_EQ(dlg.m_sliderBrightness.GetRangeMin(), -100);
        EXPECT_EQ(dlg.m_sliderFade.GetRangeMax(), 100);
        EXPECT_EQ(dlg.m_sliderSoftening.GetRangeMin(), 0);
        EXPECT_EQ(dlg.m_sliderContrast.GetLineSize(), 10);
        EXPECT_EQ(dlg.m_sliderContrast.GetPageSize(), 10);
        // In this dialog a slider's position is the value itself: hue 30 stands at 30 and
        // brightness may be negative. The single-effect dialogs shift brightness, contrast and
        // saturation by 100 instead.
        EXPECT_EQ(dlg.m_sliderHue.GetPos(), 30);
        EXPECT_EQ(Number(&dlg, IDC_FX_BRIGHTNESS), -20);
        EXPECT_EQ(dlg.m_sliderBrightness.GetOwnerKind(), CMySliderControl::kOwnerColoringBook);
        EXPECT_EQ(dlg.PreviewSource()->m_nHue, 30);
        CWnd* pClear = dlg.GetDlgItem(int(IDC_FX_CLEAR));
        ASSERT_NE(pClear, nullptr);
        EXPECT_EQ(QString(dlg.m_btnClear.GetWindowText()), QStringLiteral("清除效果"));
        win::grabPng(&dlg, QStringLiteral("pictures"), QString::fromLatin1(c.png));
        dlg.DestroyWindow();
    }
}

// All steps run on one dialog, so values and the message count carry over from one step to the
// next.
TEST_F(ColourEffects, NumberBoxesCheckClampAndMoveTheirSliders)
{
    CColoringBook dlg(nullptr);
    dlg.m_strFileName = CString(m_raster);
    dlg.m_nBrightness = 25;
    ASSERT_TRUE(dlg.Create(CColoringBook::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // Installed once the dialog is up, so the count of messages covers only what the typed texts
    // below cause.
    AfxMessageBoxHook hook(IDOK);

    // Not a whole number: said, and the brightness stays; leaving the box writes it back.
    dlg.SetDlgItemText(int(IDC_FX_BRIGHTNESS), CString(u"abc"));
    // Must stop the test on failure, because the next line reads the first call.
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(QString(hook.Calls()[0].text), QString::fromUtf16(kEnterInteger));
    EXPECT_EQ(dlg.m_nBrightness, 25);
    EXPECT_EQ(QString(win::text(&dlg, int(IDC_FX_BRIGHTNESS))), QStringLiteral("abc"));
    // Leaving the box is imitated by its notification: the control's number in the low word, the
    // kill-focus code in the high word. Only then is "abc" replaced by the kept value, 25.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FX_BRIGHTNESS, EN_KILLFOCUS), 0);
    EXPECT_EQ(Number(&dlg, IDC_FX_BRIGHTNESS), 25);
    EXPECT_EQ(dlg.m_nBrightness, 25);

    // Out of range: clamped at once, the box showing the end.
    struct Case {
        UINT nEdit;
        const char16_t* text;
        const char16_t* shown;
        // A pointer to the member that the box feeds, so one loop can check six different values.
        int CColoringBook::*value;
        int nValue;
    };
    // The order matters for the checks after the loop: hue goes to 0 and then to 359, so 359 is
    // what its slider must show at the end. An empty box and a lone minus sign set the value to 0
    // but stay as typed, so the user can go on typing.
    const Case cases[] = {
        {IDC_FX_FADE, u"500", u"100", &CColoringBook::m_nFade, 100},
        {IDC_FX_HUE, u"-5", u"0", &CColoringBook::m_nHue, 0},
        {IDC_FX_HUE, u"400", u"359", &CColoringBook::m_nHue, 359},
        {IDC_FX_SATURATION, u"-150", u"-100", &CColoringBook::m_nSaturation, -100},
        {IDC_FX_CONTRAST, u"40", u"40", &CColoringBook::m_nContrast, 40},
        {IDC_FX_BRIGHTNESS, u"", u"", &CColoringBook::m_nBrightness, 0},
        {IDC_FX_SOFTEN, u"-", u"-", &CColoringBook::m_nSoftening, 0},
    };
    for (const Case& c : cases) {
        dlg.SetDlgItemText(int(c.nEdit), CString(c.text));
        EXPECT_EQ(QString(win::text(&dlg, int(c.nEdit))), QString::fromUtf16(c.shown)) << c.nEdit;
        EXPECT_EQ(dlg.*c.value, c.nValue) << c.nEdit;
    }
    // The one call is still the message for "abc"; clamping is silent as well.
    EXPECT_EQ(hook.Calls().size(), 1u) << "an empty box and a lone minus sign are not reported";
    EXPECT_EQ(dlg.m_sliderFade.GetPos(), 100);
    EXPECT_EQ(dlg.m_sliderHue.GetPos(), 359);
    EXPECT_EQ(dlg.m_sliderContrast.GetPos(), 40);
    ASSERT_NE(dlg.PreviewSource(), nullptr);
    EXPECT_EQ(dlg.PreviewSource()->m_nFade, 100);
    EXPECT_EQ(dlg.PreviewSource()->m_nContrast, 40);
    dlg.DestroyWindow();
}

TEST_F(ColourEffects, SlidersWriteTheirBoxesAndTheBoxesThePreview)
{
    CColoringBook dlg(nullptr);
    dlg.m_strFileName = CString(m_raster);
    ASSERT_TRUE(dlg.Create(CColoringBook::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // Taken before anything moves, as the measure for the darkening below.
    const QImage before = PreviewImage(dlg.m_preview);

    // The thumb moved by the keyboard, then painted: the box, the value and the preview follow.
    dlg.m_sliderBrightness.SetFocus();
    // Each Page Up moves the thumb down by the page size of 10, so two of them go from 0 through
    // -10 to -20.
    win::pressKey(&dlg.m_sliderBrightness, VK_PRIOR);
    win::pressKey(&dlg.m_sliderBrightness, VK_PRIOR);
    EXPECT_EQ(dlg.m_sliderBrightness.GetPos(), -20);
    Paint(dlg.m_sliderBrightness);
    // The chain under test: the painted slider writes the box, the box's change sets
    // m_nBrightness, and that goes on to the preview source.
    EXPECT_EQ(Number(&dlg, IDC_FX_BRIGHTNESS), -20);
    EXPECT_EQ(dlg.m_nBrightness, -20);
    ASSERT_NE(dlg.PreviewSource(), nullptr);
    EXPECT_EQ(dlg.PreviewSource()->m_nBrightness, -20);
    const QImage darker = PreviewImage(dlg.m_preview);
    ASSERT_FALSE(before.isNull());
    // A point meant to lie on the red half, where the red channel starts high enough for a drop to
    // show.
    const QPoint red(30, 60);
    EXPECT_LT(qRed(darker.pixel(red)), qRed(before.pixel(red)));

    // Monochrome on and off: colour mode 1, then 0.
    win::clickItem(&dlg, int(IDC_FX_MONOCHROME));
    // The check box and the colour mode move together. The mode's combo box is kept in step too,
    // although it is hidden for a raster picture.
    EXPECT_EQ(dlg.m_bMonochrome, 1);
    EXPECT_EQ(dlg.m_nColourMode, 1);
    EXPECT_EQ(dlg.m_comboMode.GetCurSel(), 1);
    EXPECT_EQ(dlg.PreviewSource()->m_nColourMode, 1);
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("image-effects-monochrome"));
    win::clickItem(&dlg, int(IDC_FX_MONOCHROME));
    EXPECT_EQ(dlg.m_nColourMode, 0);
    EXPECT_EQ(dlg.PreviewSource()->m_nColourMode, 0);

    // The tint button's colour.
    dlg.SendMessage(WM_COLORBTN_CHOSEN, IDC_FX_TINT, LPARAM(RGB(0, 128, 0)));
    EXPECT_EQ(dlg.m_crTint, RGB(0, 128, 0));
    EXPECT_EQ(dlg.PreviewSource()->m_crTint, RGB(0, 128, 0));
    dlg.DestroyWindow();
}

// Every effect starts away from zero, including softening and monochrome, whose controls are
// hidden for a metafile. Clearing has to reset those as well, not just what the user can see.
TEST_F(ColourEffects, ClearEffectsSetsEveryValueToNothing)
{
    CColoringBook dlg(nullptr);
    dlg.m_strFileName = CString(m_wmf);
    dlg.m_nColourMode = 3;
    dlg.m_bMonochrome = 1;
    dlg.m_bShadow = 1;
    dlg.m_bBacking = 1;
    dlg.m_crTint = RGB(200, 0, 0);
    dlg.m_nHue = 120;
    dlg.m_nSaturation = -40;
    dlg.m_nBrightness = 30;
    dlg.m_nContrast = 20;
    dlg.m_nFade = 50;
    dlg.m_nSoftening = 10;
    ASSERT_TRUE(dlg.Create(CColoringBook::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    // Shows that the starting value reached the check box; otherwise finding it unchecked after
    // the clear would prove nothing.
    EXPECT_EQ(dlg.IsDlgButtonChecked(int(IDC_FX_SHADOW)), 1u);
    win::clickItem(&dlg, int(IDC_FX_CLEAR));
    for (int v : {dlg.m_nColourMode, dlg.m_bMonochrome, dlg.m_bShadow, dlg.m_bBacking, dlg.m_nHue, dlg.m_nSaturation,
                  dlg.m_nBrightness, dlg.m_nContrast, dlg.m_nFade, dlg.m_nSoftening})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(dlg.m_crTint, 0u);
    EXPECT_EQ(dlg.m_btnTint.GetColor(), 0u);
    EXPECT_EQ(dlg.m_comboMode.GetCurSel(), 0);
    for (UINT id : {IDC_FX_MONOCHROME, IDC_FX_SHADOW, IDC_FX_BACKING})
        EXPECT_EQ(dlg.IsDlgButtonChecked(int(id)), 0u) << id;
    for (UINT id : {IDC_FX_HUE, IDC_FX_SATURATION, IDC_FX_BRIGHTNESS, IDC_FX_CONTRAST, IDC_FX_FADE, IDC_FX_SOFTEN})
        EXPECT_EQ(QString(win::text(&dlg, int(id))), QStringLiteral("0")) << id;
    EXPECT_EQ(dlg.m_sliderHue.GetPos(), 0);
    // The preview's source holds its own copies of the values, so clearing the dialog's members
    // alone would leave the old effects in the picture.
    const CImage* pSource = dlg.PreviewSource();
    ASSERT_NE(pSource, nullptr);
    EXPECT_EQ(pSource->m_nColourMode, 0);
    EXPECT_EQ(pSource->m_crTint, 0u);
    EXPECT_EQ(pSource->m_bShadow, 0);
    EXPECT_EQ(pSource->m_nFade, 0);
    // OK keeps the cleared values.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(dlg.m_bShadow, 0);
    EXPECT_EQ(dlg.m_nColourMode, 0);
}

TEST_F(ColourEffects, ImageEffectsOkIsOneUndoStepAndCancelChangesNothing)
{
    auto picture = Picture(m_raster);
    CImage* pSource = picture->GetSource();
    // Contrast 15 gives undo something to restore: a result of 0 would show a reset, not a return
    // to the old state. The sync copies it to the object, so source and object agree before the
    // command runs.
    pSource->m_nContrast = 15;
    picture->SyncEffectsFromSource();

    // Cancel: nothing changes and nothing is recorded; the document is still marked modified.
    bool bSeen = false;
    // Called in place of the modal loop, after the command has filled in the dialog. No window is
    // created; the test reads and writes the members directly and its return value is taken as the
    // user's answer.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CColoringBook*>(&d);
        EXPECT_NE(pDlg, nullptr);
        if (pDlg) {
            bSeen = true;
            EXPECT_EQ(pDlg->m_nContrast, 15);
            EXPECT_EQ(pDlg->m_nMetafile, 0);
            EXPECT_EQ(QString(pDlg->m_strFileName), m_raster);
            // Changed although the answer is Cancel, so the checks below show that the command
            // drops the dialog's values.
            pDlg->m_nHue = 90;
        }
        return IDCANCEL;
    });
    picture->OnImageEffects();
    EXPECT_TRUE(bSeen);
    // The same object, not just an equal one: Cancel must not exchange the source.
    EXPECT_EQ(picture->GetSource(), pSource);
    EXPECT_EQ(pSource->m_nHue, 0);
    EXPECT_EQ(picture->m_nHue, 0);
    EXPECT_EQ(History()->GetCount(), 0);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(picture->m_bPrepareAgain, 1);

    // OK with monochrome on: the source and the object take every value.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CColoringBook*>(&d);
        if (!pDlg)
            return IDCANCEL;
        pDlg->m_bMonochrome = 1;
        pDlg->m_nColourMode = 1;
        pDlg->m_nHue = 90;
        pDlg->m_nSaturation = -30;
        pDlg->m_nBrightness = 10;
        // Takes the contrast from 15 to 0, so that zero is also seen to be carried over as a
        // value.
        pDlg->m_nContrast = 0;
        pDlg->m_nFade = 40;
        pDlg->m_nSoftening = 5;
        pDlg->m_crTint = RGB(0, 0, 200);
        return IDOK;
    });
    picture->OnImageEffects();
    // Read through the old pointer, as this command writes into the existing source. The
    // single-effect commands put another source in its place.
    EXPECT_EQ(pSource->m_nColourMode, 1);
    EXPECT_EQ(pSource->m_nHue, 90);
    EXPECT_EQ(pSource->m_nFade, 40);
    EXPECT_EQ(pSource->m_crTint, RGB(0, 0, 200));
    EXPECT_EQ(picture->m_nColourMode, 1);
    EXPECT_EQ(picture->m_nSaturation, -30);
    EXPECT_EQ(picture->m_nSoftening, 5);
    EXPECT_EQ(picture->m_nContrast, 0);
    ASSERT_EQ(History()->GetCount(), 1);
    EXPECT_EQ(QString(History()->GetCurrent()->GetName()), QStringLiteral("圖像效果"));

    ASSERT_TRUE(History()->Undo());
    EXPECT_EQ(picture->m_nColourMode, 0);
    EXPECT_EQ(picture->m_nHue, 0);
    EXPECT_EQ(picture->m_nContrast, 15);
    // Fetched again instead of using pSource, so the check holds for whatever source the picture
    // has after the undo.
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_EQ(picture->GetSource()->m_nFade, 0);
    EXPECT_EQ(picture->GetSource()->m_nContrast, 15);

    // A picture without a source: nothing at all.
    auto empty = std::make_unique<CDrawImage>(CRect(0, 0, 50, 50), FALSE, 0);
    empty->m_pDocument = &m_doc;
    // Cleared because the first part set it; the callback below would set it again if the dialog
    // were run.
    bSeen = false;
    Seam<CDtpView::DialogRun>::Set([&](CDialog&) -> std::intptr_t {
        bSeen = true;
        return IDOK;
    });
    empty->OnImageEffects();
    EXPECT_FALSE(bSeen);
}

// A library picture whose file the dialog cannot open still previews, through a copy.
TEST_F(ColourEffects, APictureWithoutAReadableFilePreviewsItsCopy)
{
    auto picture = Picture(m_raster);
    bool bPreview = false;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CColoringBook*>(&d);
        if (!pDlg)
            return IDCANCEL;
        // The command has already filled in the dialog, so only the name is spoilt here. Create
        // then cannot load the file and has to fall back on the copy of the picture the command
        // supplied.
        pDlg->m_strFileName = CString(u"not-here.png");
        if (pDlg->Create(CColoringBook::IDD, nullptr)) {
            bPreview = pDlg->PreviewSource() != nullptr;
            // The window is taken down before returning, because the dialog belongs to the command
            // and goes away with it.
            pDlg->DestroyWindow();
        }
        return IDCANCEL;
    });
    picture->OnImageEffects();
    EXPECT_TRUE(bPreview);
}

// ---- the single-effect dialogs -------------------------------------------------------------------

TEST_F(ColourEffects, BrightnessSlidersSitOffByAHundredAndApplyOnRelease)
{
    auto picture = Picture(m_raster);
    CBrightnessDlg dlg(nullptr);
    // The dialog works on a clone, so whatever is tried in it leaves the picture's own source as
    // it was. The cast is needed because Clone is declared to return a more general type.
    dlg.SetPicture(static_cast<CDrawImage*>(picture->Clone(nullptr)));
    ASSERT_TRUE(dlg.Create(CBrightnessDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    EXPECT_EQ(QString(dlg.GetWindowText()), QStringLiteral("明暗/對比調整"));
    // The slider runs from 0 to 200 for values from -100 to 100, with position = value + 100.
    // Value 0 therefore stands in the middle, at 100.
    EXPECT_EQ(dlg.m_sliderBrightness.GetRangeMin(), 0);
    EXPECT_EQ(dlg.m_sliderBrightness.GetRangeMax(), 200);
    EXPECT_EQ(dlg.m_sliderBrightness.GetPos(), 100);
    EXPECT_EQ(dlg.m_sliderContrast.GetPos(), 100);
    EXPECT_EQ(dlg.m_sliderContrast.GetOwnerKind(), CMySliderControl::kOwnerBrightness);
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("brightness-contrast"));
    ASSERT_NE(dlg.PreviewSource(), nullptr);
    const QImage before = PreviewImage(dlg.m_preview);

    // The thumb to the left end: the box shows -100; the release darkens the preview.
    dlg.m_sliderBrightness.SetFocus();
    // Home sends the thumb to position 0, and 0 - 100 gives the -100 expected in the box.
    win::pressKey(&dlg.m_sliderBrightness, VK_HOME);
    Paint(dlg.m_sliderBrightness);
    EXPECT_EQ(Number(&dlg, IDC_BRIGHT_EDIT), -100);
    // The release is a notification and not a key press, so its header is filled in by hand. The
    // control's number goes both into the header and into the message. The code is a negative
    // constant, hence the cast to unsigned.
    NMHDR hdr{};
    hdr.hwndFrom = dlg.m_sliderBrightness.m_hWnd;
    hdr.idFrom = IDC_BRIGHT_SLIDER;
    hdr.code = UINT(NM_RELEASEDCAPTURE);
    dlg.SendMessage(WM_NOTIFY, IDC_BRIGHT_SLIDER, LPARAM(&hdr));
    EXPECT_EQ(dlg.m_nBrightness, -100);
    EXPECT_EQ(dlg.PreviewSource()->m_nBrightness, -100);
    const QImage darker = PreviewImage(dlg.m_preview);
    EXPECT_LT(qRed(darker.pixel(30, 60)), qRed(before.pixel(30, 60)));
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("brightness-darkened"));

    // A typed number out of range, a second later: the framework's message, nothing applied.
    AfxMessageBoxHook hook(IDOK);
    dlg.SetDlgItemText(int(IDC_BRIGHT_EDIT), CString(u"150"));
    // Typing only starts a timer. The test sends the timer message itself and so need not wait a
    // second.
    EXPECT_NE(dlg.m_nTimer, 0u);
    dlg.SendMessage(WM_TIMER, CSingleEffectDlg::kTypingTimer, 0);
    EXPECT_EQ(hook.Calls().size(), 1u);
    // Still the value from the slider's release: 150 is beyond 100, so it is refused, not clamped
    // as in the combined dialog.
    EXPECT_EQ(dlg.PreviewSource()->m_nBrightness, -100);
    // The timer has stopped, so the same message does not come back every second while the box
    // still holds 150.
    EXPECT_EQ(dlg.m_nTimer, 0u);

    // A valid number, a second later without leaving the box: the slider and the preview.
    dlg.SetDlgItemText(int(IDC_BRIGHT_EDIT), CString(u"40"));
    dlg.SetDlgItemText(int(IDC_CONTRAST_EDIT), CString(u"-30"));
    dlg.SendMessage(WM_TIMER, CSingleEffectDlg::kTypingTimer, 0);
    EXPECT_EQ(dlg.m_sliderBrightness.GetPos(), 140);
    EXPECT_EQ(dlg.m_sliderContrast.GetPos(), 70);
    EXPECT_EQ(dlg.PreviewSource()->m_nBrightness, 40);
    EXPECT_EQ(dlg.PreviewSource()->m_nContrast, -30);
    EXPECT_EQ(hook.Calls().size(), 1u);
    dlg.DestroyWindow();
}

TEST_F(ColourEffects, HueTakesThreeHundredSixtyAndOkAppliesWhatTheBoxShows)
{
    auto picture = Picture(m_raster);
    CHueSaturationDlg dlg(nullptr);
    // Given before Create like the values of the combined dialog; 20 then appears as slider
    // position 120 and as plain 20 in the box.
    dlg.m_nSaturation = 20;
    dlg.SetPicture(static_cast<CDrawImage*>(picture->Clone(nullptr)));
    ASSERT_TRUE(dlg.Create(CHueSaturationDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    EXPECT_EQ(dlg.m_sliderHue.GetRangeMax(), 360);
    EXPECT_EQ(dlg.m_sliderSaturation.GetPos(), 120);
    EXPECT_EQ(Number(&dlg, IDC_SAT_EDIT), 20);
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("hue-saturation"));
    // OK within the second after typing: the picture gets what the box shows.
    dlg.SetDlgItemText(int(IDC_HUE_EDIT), CString(u"360"));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(dlg.m_nHue, 360);
    ASSERT_NE(dlg.PreviewSource(), nullptr);
    EXPECT_EQ(dlg.PreviewSource()->m_nHue, 360);
    EXPECT_EQ(dlg.PreviewSource()->m_nSaturation, 20);
}

TEST_F(ColourEffects, ShadingStartsAtTheCopysFade)
{
    auto picture = Picture(m_raster);
    // Set before the clone is made, so the copy carries it. The dialog's own members are not
    // touched, which shows that the starting value comes from the copy.
    picture->GetSource()->m_nFade = 35;
    CShadingDlg dlg(nullptr);
    dlg.SetPicture(static_cast<CDrawImage*>(picture->Clone(nullptr)));
    ASSERT_TRUE(dlg.Create(CShadingDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
    EXPECT_EQ(QString(dlg.GetWindowText()), QStringLiteral("顏色刷淡"));
    // Fade has no negative side, so position and value are the same, without the shift by 100.
    EXPECT_EQ(dlg.m_slider.GetPos(), 35);
    EXPECT_EQ(Number(&dlg, IDC_FADE_EDIT), 35);
    EXPECT_EQ(dlg.m_slider.GetOwnerKind(), CMySliderControl::kOwnerShading);
    dlg.SetDlgItemText(int(IDC_FADE_EDIT), CString(u"80"));
    // Leaving the box applies the number at once, the other way besides the timer and OK.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FADE_EDIT, EN_KILLFOCUS), 0);
    EXPECT_EQ(dlg.m_slider.GetPos(), 80);
    ASSERT_NE(dlg.PreviewSource(), nullptr);
    EXPECT_EQ(dlg.PreviewSource()->m_nFade, 80);
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("colour-fade"));
    dlg.DestroyWindow();
}

TEST_F(ColourEffects, ColourConversionFollowsThePictureKind)
{
    struct Case {
        QString file;
        bool bModes;
        const char16_t* caption;
        const char* png;
    };
    // Only the Windows metafile has colour modes here, and with them another caption. The enhanced
    // metafile gets the monochrome box like a raster picture.
    const Case cases[] = {{m_raster, false, u"顏色轉換", "colour-conversion-raster"},
                          {m_emf, false, u"顏色轉換", "colour-conversion-emf"},
                          {m_wmf, true, u"外框模式", "colour-conversion-wmf"}};
    for (const Case& c : cases) {
        auto picture = Picture(c.file);
        CColorMappingDlg dlg(nullptr);
        dlg.SetPicture(static_cast<CDrawImage*>(picture->Clone(nullptr)));
        ASSERT_TRUE(dlg.Create(CColorMappingDlg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
        EXPECT_EQ(QString(dlg.GetWindowText()), QString::fromUtf16(c.caption)) << c.png;
        EXPECT_EQ(Shown(&dlg, IDC_MAP_MONOCHROME), !c.bModes) << c.png;
        EXPECT_EQ(Shown(&dlg, IDC_MAP_COLOUR_MODE), c.bModes) << c.png;
        EXPECT_EQ(Shown(&dlg, IDC_MAP_COLOUR_MODE_LABEL), c.bModes) << c.png;
        ASSERT_NE(dlg.PreviewSource(), nullptr);
        if (c.bModes) {
            EXPECT_EQ(dlg.m_comboMode.GetCount(), 5);
            // Selecting from code sends no notification, so the change message is sent by hand
            // afterwards. Index 3 is valid because the list's five entries run from 0 to 4.
            dlg.m_comboMode.SetCurSel(3);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MAP_COLOUR_MODE, CBN_SELCHANGE),
                            LPARAM(dlg.m_comboMode.m_hWnd.toParam()));
            EXPECT_EQ(dlg.PreviewSource()->m_nColourMode, 3);
        } else {
            win::clickItem(&dlg, int(IDC_MAP_MONOCHROME));
            // The check box is a short form of colour mode 1; there is no separate value for it in
            // the source.
            EXPECT_EQ(dlg.PreviewSource()->m_nColourMode, 1);
        }
        dlg.SendMessage(WM_COLORBTN_CHOSEN, IDC_MAP_TINT, LPARAM(RGB(0, 160, 0)));
        EXPECT_EQ(dlg.PreviewSource()->m_crTint, RGB(0, 160, 0));
        win::grabPng(&dlg, QStringLiteral("pictures"), QString::fromLatin1(c.png));
        dlg.DestroyWindow();
    }
}

// The three commands: OK replaces the source by the copy's as one step (the flip kept),
// Cancel keeps the source and the flip, and undoing brings the old values back.
TEST_F(ColourEffects, SingleEffectCommandsCommitOnOkOnly)
{
    // One row for each command: the member function that runs it, a function that makes one change
    // in the dialog's copy, and a test for that change. The same test is used for Cancel, OK and
    // undo.
    struct Case {
        const char* name;
        void (CDrawImage::*command)();
        std::function<void(CDialog&)> set;
        std::function<bool(const CImage&)> changed;
    };
    const Case cases[] = {
        {"colour conversion", &CDrawImage::OnColorMapping,
         [](CDialog& d) {
             auto* p = dynamic_cast<CColorMappingDlg*>(&d);
             // Leaves only this small function when it fails, not the whole test. It guards the
             // next line against a null pointer if the command ran another kind of dialog.
             ASSERT_NE(p, nullptr);
             p->GetPicture()->GetSource()->m_nColourMode = 1;
         },
         [](const CImage& s) { return s.m_nColourMode == 1; }},
        {"brightness", &CDrawImage::OnBrightnessContrast,
         [](CDialog& d) {
             auto* p = dynamic_cast<CBrightnessDlg*>(&d);
             ASSERT_NE(p, nullptr);
             p->GetPicture()->GetSource()->m_nBrightness = -60;
         },
         [](const CImage& s) { return s.m_nBrightness == -60; }},
        {"hue", &CDrawImage::OnHueSaturation,
         [](CDialog& d) {
             auto* p = dynamic_cast<CHueSaturationDlg*>(&d);
             ASSERT_NE(p, nullptr);
             p->GetPicture()->GetSource()->m_nHue = 200;
         },
         [](const CImage& s) { return s.m_nHue == 200; }},
        {"fade", &CDrawImage::OnColorFade,
         [](CDialog& d) {
             auto* p = dynamic_cast<CShadingDlg*>(&d);
             ASSERT_NE(p, nullptr);
             p->GetPicture()->GetSource()->m_nFade = 70;
         },
         [](const CImage& s) { return s.m_nFade == 70; }},
    };
    for (const Case& c : cases) {
        CDtpDocument doc;   // a history of its own for each command
        auto picture = Picture(m_raster);
        picture->m_pDocument = &doc;
        CCommandProcessor* pHistory = doc.GetCommandProcessor();
        // Gives the source a flip of 1. The dialog's copy must show 0, and the picture must have 1
        // again after both Cancel and OK, so the command has to take the flip off and put it back.
        picture->GetSource()->Mirror();   // flipped: the dialog sees it unflipped
        const CImage* pOld = picture->GetSource();
        // Cleared after the setting up, so that a modified document can only be the command's
        // doing.
        doc.SetModifiedFlag(FALSE);
        // Neither of the two real flip values, so the check fails if the dialog never ran or had
        // no picture.
        int seenFlip = -1;
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* pDlg = dynamic_cast<CSingleEffectDlg*>(&d);
            if (pDlg && pDlg->GetPicture() && pDlg->GetPicture()->GetSource()) {
                seenFlip = pDlg->GetPicture()->GetSource()->m_bFlip;
                // The change is made even though Cancel follows, to show that it stays in the
                // copy.
                c.set(d);
            }
            return IDCANCEL;
        });
        (picture.get()->*c.command)();
        EXPECT_EQ(seenFlip, 0) << c.name;
        EXPECT_EQ(picture->GetSource(), pOld) << c.name;
        EXPECT_FALSE(c.changed(*picture->GetSource())) << c.name;
        EXPECT_EQ(picture->GetSource()->m_bFlip, 1) << c.name;
        // Differs from the combined dialog, whose Cancel still marks the document modified.
        EXPECT_FALSE(doc.IsModified()) << c.name;
        EXPECT_EQ(pHistory->GetCount(), 0) << c.name << ": Cancel records nothing";

        // Replaces the cancelling callback, so the same picture now goes through the command with
        // OK.
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            c.set(d);
            return IDOK;
        });
        (picture.get()->*c.command)();
        // The source is another object now, so pOld is not used from here on.
        ASSERT_NE(picture->GetSource(), nullptr) << c.name;
        EXPECT_TRUE(c.changed(*picture->GetSource())) << c.name;
        EXPECT_EQ(picture->GetSource()->m_bFlip, 1) << c.name;
        EXPECT_EQ(picture->m_bPrepareAgain, 1) << c.name;
        EXPECT_TRUE(doc.IsModified()) << c.name;
        ASSERT_EQ(pHistory->GetCount(), 1) << c.name;
        EXPECT_EQ(QString(pHistory->GetCurrent()->GetName()), QStringLiteral("圖像效果")) << c.name;
        ASSERT_TRUE(pHistory->Undo());
        ASSERT_NE(picture->GetSource(), nullptr) << c.name;
        EXPECT_FALSE(c.changed(*picture->GetSource())) << c.name;
    }
}

// A copy whose picture cannot be loaded gives an empty preview, and OK then commits nothing.
TEST_F(ColourEffects, AnUnloadableCopyCommitsNothing)
{
    auto picture = Picture(m_raster);
    CImage* pSource = picture->GetSource();
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CBrightnessDlg*>(&d);
        if (!pDlg)
            return IDCANCEL;
        // An image with nothing loaded takes the place of the copy's source before the dialog is
        // created.
        pDlg->GetPicture()->SetSource(new CImage);   // holds no picture
        if (!pDlg->Create(CBrightnessDlg::IDD, nullptr))
            return IDCANCEL;
        // Creation succeeds all the same, but the dialog gives up its copy. A null picture is what
        // tells the command that there is nothing to commit.
        EXPECT_EQ(pDlg->GetPicture(), nullptr);
        pDlg->ShowWindow(SW_SHOW);
        win::settle();
        win::grabPng(pDlg, QStringLiteral("pictures"), QStringLiteral("brightness-no-preview"));
        pDlg->DestroyWindow();
        // The answer is OK on purpose: with Cancel, an unchanged picture would prove nothing.
        return IDOK;
    });
    picture->OnBrightnessContrast();
    EXPECT_EQ(picture->GetSource(), pSource);
    EXPECT_EQ(History()->GetCount(), 0);
}

// ---- the slider ------------------------------------------------------------------------------------

class SliderOwner : public CDialog, public CMySliderControl::Owner {
public:
    SliderOwner() : CDialog(IDD_COLOR_FADE, nullptr) {}
    // Counts the calls and keeps the position seen at the last one. The starting -1 lies outside
    // the slider's range of 0 to 100, so it cannot be mistaken for a reported position.
    void OnSliderDrawn(CMySliderControl* pSlider) override
    {
        ++calls;
        lastPos = pSlider->GetPos();
    }
    int calls = 0;
    int lastPos = -1;
};

TEST_F(ColourEffects, TheSliderCallsItsOwnerOnlyWithAnOwnerKind)
{
    // Makes the template known before Create asks for it by number.
    RegisterColourEffectDialogs();
    SliderOwner owner;
    ASSERT_TRUE(owner.Create(IDD_COLOR_FADE, nullptr));
    owner.ShowWindow(SW_SHOW);
    win::settle();
    CMySliderControl slider;
    // Attaches the object to the slider the template has already made, instead of creating a
    // second one.
    ASSERT_TRUE(slider.SubclassDlgItem(IDC_FADE_SLIDER, &owner));
    slider.SetRange(0, 100, TRUE);
    slider.SetPos(40);
    Paint(slider);
    EXPECT_EQ(owner.calls, 0) << "kind -1 calls nobody";
    // The kind is the switch: the parent dialog was able to take calls before too, but got none
    // while the kind was -1.
    slider.SetOwnerKind(CMySliderControl::kOwnerShading);
    Paint(slider);
    // More than zero rather than an exact number, since the count depends on how often the window
    // is painted.
    EXPECT_GT(owner.calls, 0);
    EXPECT_EQ(owner.lastPos, 40);
    EXPECT_TRUE(slider.HasBackground());
    // The thumb's colours: 0 stands for the system's.
    EXPECT_EQ(slider.ThumbColor(false), CSliderCtrl::FaceColour(false));
    EXPECT_EQ(slider.ThumbColor(true), CSliderCtrl::FaceColour(true));
    // The first colour answers for false, the second for true. As 0 means the system's colour,
    // pure black, which is also 0, cannot be chosen for the thumb.
    slider.SetThumbColors(RGB(200, 40, 40), RGB(40, 40, 200));
    EXPECT_EQ(slider.ThumbColor(false), RGB(200, 40, 40));
    EXPECT_EQ(slider.ThumbColor(true), RGB(40, 40, 200));
    Paint(slider);
    // The thumb is filled with its colour.
    CRect thumb;
    slider.GetThumbRect(&thumb);
    const QImage* pSurface = slider.GetSurfaceImage();
    ASSERT_NE(pSurface, nullptr);
    const CPoint c = thumb.CenterPoint();
    // Sampled at the thumb's centre, away from its edges. Going through QColor leaves the alpha
    // byte out of the comparison.
    EXPECT_EQ(QColor(pSurface->pixel(c.x, c.y)), QColor(200, 40, 40));
    // Painting again without a change does not repaint by itself.
    const int calls = owner.calls;
    // Handles whatever is still waiting. If painting or the owner's call invalidated the slider
    // again, the count would grow here, and in use the two would keep each other busy without end.
    win::settle();
    win::settle();
    EXPECT_EQ(owner.calls, calls);
    // Erasing is left to the painting.
    EXPECT_EQ(slider.SendMessage(WM_ERASEBKGND, 0, 0), 0);
    win::grabPng(&owner, QStringLiteral("pictures"), QStringLiteral("my-slider"));
    owner.DestroyWindow();
}

} // namespace
