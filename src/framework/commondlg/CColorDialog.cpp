/*
 * Runs Qt's colour dialog modally and translates between COLORREF values and QColor on the way in
 * and out. DoModal loads the start colour and the custom colours into Qt, runs the dialog, then
 * copies the custom colours back and, on acceptance only, the chosen colour.
 */
#include "framework/commondlg/CColorDialog.h"

#include "framework/commondlg/CommonDlgText.h"

#include <QColorDialog>

namespace {

constexpr int kCustomCount = 16;

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Converted to RGB first, as a QColor may be held in another model such as HSV; alpha is dropped.
COLORREF FromQColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return RGB(BYTE(rgb.red()), BYTE(rgb.green()), BYTE(rgb.blue()));
}

} // namespace

COLORREF* CColorDialog::GetSavedCustomColors()
{
    // White until the user sets them, as the system dialog starts.
    static COLORREF colors[kCustomCount] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, QWidget* parent) : m_parent(parent)
{
    m_cc.Flags = dwFlags;
    m_cc.rgbResult = clrInit;
    // Points at the shared table, so one dialog's custom colours show up in the next; a caller may
    // set its own 16 entries or null before DoModal.
    m_cc.lpCustColors = GetSavedCustomColors();
    if (clrInit != 0)
        m_cc.Flags |= CC_RGBINIT;
}

void CColorDialog::SetCurrentColor(COLORREF clr)
{
    // Acts only while DoModal runs and leaves m_cc.rgbResult alone.
    if (m_dlg)
        m_dlg->setCurrentColor(ToQColor(clr));
}

INT_PTR CColorDialog::DoModal()
{
    QColorDialog dlg(m_parent);
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(QString::fromUtf8(CommonDlgText::kColorTitle));
    // Without CC_RGBINIT the dialog starts on black.
    dlg.setCurrentColor(ToQColor((m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0)));
    if (m_cc.lpCustColors) {
        for (int i = 0; i < kCustomCount; ++i)
            QColorDialog::setCustomColor(i, ToQColor(m_cc.lpCustColors[i]));
    }

    // Set before OnInitDialog so an override can reach the dialog. When that hook returns FALSE
    // the dialog is not run and the result is IDCANCEL.
    m_dlg = &dlg;
    int result = QDialog::Rejected;
    if (OnInitDialog())
        result = dlg.exec();
    m_dlg = nullptr;

    // The custom colours are kept whichever button closed the dialog.
    if (m_cc.lpCustColors) {
        for (int i = 0; i < kCustomCount; ++i)
            m_cc.lpCustColors[i] = FromQColor(QColorDialog::customColor(i));
    }
    if (result != QDialog::Accepted)
        return IDCANCEL;
    m_cc.rgbResult = FromQColor(dlg.selectedColor());
    return IDOK;
}
