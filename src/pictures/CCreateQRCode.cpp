/*
 * Turns contact details typed into a dialog into a QR code picture and saves it as a PNG file.
 * Preview and OK share one path: ReadRequiredValues fetches and checks the fields, then MakeQRCode
 * builds the card text, passes it to the QR module through a temporary file and loads the
 * resulting PNG for OnPaint. OK then asks for a target and copies the temporary PNG there. The
 * mode given to the constructor decides the card format, the visible fields and whether a birthday
 * is read. Temporary files are removed along the way, the PNG when the dialog window is destroyed.
 */
#include "pictures/CCreateQRCode.h"

#include "adapters/qr/QrMaker.h"
#include "settings/ProgramFolders.h"
#include "settings/CSkinPictures.h"
#include "controls/DibHelpers.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "pictures/CDrawImage.h"
#include "resources/QrCardDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

IMPLEMENT_DYNAMIC(CCreateQRCode, CBaseDlg)

BEGIN_MESSAGE_MAP(CCreateQRCode, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_QR_PREVIEW, &CCreateQRCode::OnPreview)
END_MESSAGE_MAP()

namespace {

// The longest values the edit boxes take.
constexpr int kNameChars = 44;
constexpr int kPhoneChars = 24;
constexpr int kLongChars = 256;
constexpr int kCardButtonWidth = 60;   // pixels

// Each line break (CR LF, CR or LF) of value replaced by replacement.
QString ReplaceLineBreaks(const QString& value, const QString& replacement)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r') {
            // Skipping the LF of a CR LF pair makes it count as one break, so "a", CR, LF, "b"
            // with a space as replacement gives "a b", not two spaces.
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out += replacement;
        } else if (c == u'\n') {
            out += replacement;
        } else {
            out += c;
        }
    }
    return out;
}

// Works in one pass over the input, so the backslashes it adds are not escaped again. The
// backslash has to be among specials, or one typed by the user would read as an escape.
QString Escaped(const QString& value, QStringView specials)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (specials.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

CCreateQRCode::CCreateQRCode(int nMode, CWnd* pParent) : CBaseDlg(IDD_CREATE_QRCODE, pParent), m_nMode(nMode)
{
    // Registers the templates only if this one is not found, so later dialogs reuse them.
    if (!DialogTemplate::Find(IDD_CREATE_QRCODE))
        RegisterQrCardDialogs();
}

CCreateQRCode::~CCreateQRCode()
{
    // The picture lives as long as the dialog object, not just its window.
    delete m_pPreview;
}

// ---- the card text -------------------------------------------------------------------------------

CString CCreateQRCode::EscapeMeCard(const CString& value)
{
    return Escaped(ReplaceLineBreaks(value, QStringLiteral(" ")), u"\\;,:");
}

CString CCreateQRCode::EscapeVCard(const CString& value)
{
    // Escaping comes first. The other way round, the backslash of an inserted \n would itself be
    // doubled and the reader would see a literal backslash and n. For example "a;b", a line break
    // and "c" give a\;b\nc.
    return ReplaceLineBreaks(Escaped(value, u"\\;,"), QStringLiteral("\\n"));
}

CString CCreateQRCode::BuildMeCardText() const
{
    // The comma between the names and the closing semicolon are added outside EscapeMeCard, so
    // they stay separators while those typed by the user are escaped. Last name A, first name B
    // and phone 123 give MECARD:N:A,B;TEL:123;; in full.
    QString s = QStringLiteral("MECARD:N:") + EscapeMeCard(m_strLastName) + u',' + EscapeMeCard(m_strFirstName) + u';';
    s += QStringLiteral("TEL:") + EscapeMeCard(m_strPhone1) + u';';
    // Optional fields are left out completely when empty, rather than written with no value.
    if (!m_strEmail.isEmpty())
        s += QStringLiteral("EMAIL:") + EscapeMeCard(m_strEmail) + u';';
    if (!m_strWeb.isEmpty())
        s += QStringLiteral("URL:") + EscapeMeCard(m_strWeb) + u';';
    if (!m_strAddress.isEmpty())
        s += QStringLiteral("ADR:") + EscapeMeCard(m_strAddress) + u';';
    // The second semicolon in a row ends the whole record; the first one closed the last field.
    s += u';';
    return s;
}

CString CCreateQRCode::BuildVCardText() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString s = QStringLiteral("BEGIN:VCARD") + crlf + QStringLiteral("VERSION:3.0") + crlf;
    // The semicolon between the names is a raw separator, so each name is escaped on its own
    // before joining.
    s += QStringLiteral("N:") + EscapeVCard(m_strLastName) + u';' + EscapeVCard(m_strFirstName) + crlf;
    s += QStringLiteral("NAME:") + EscapeVCard(m_strLastName + m_strFirstName) + crlf;
    s += QStringLiteral("TEL;CELL:") + EscapeVCard(m_strPhone1) + crlf;
    if (!m_strPhone2.isEmpty())
        s += QStringLiteral("TEL;HOME:") + EscapeVCard(m_strPhone2) + crlf;
    if (!m_strCompany.isEmpty())
        s += QStringLiteral("ORG:") + EscapeVCard(m_strCompany) + u';' + crlf;
    if (!m_strEmail.isEmpty())
        s += QStringLiteral("EMAIL;TYPE=internet:") + EscapeVCard(m_strEmail) + crlf;
    if (!m_strWeb.isEmpty())
        s += QStringLiteral("URL:") + EscapeVCard(m_strWeb) + crlf;
    // The year decides: without one, a chosen month or day is not written. The list texts have
    // two-digit months and days, so 1990, 05 and 07 join to 19900507. They come from the dialog's
    // own lists and need no escaping.
    if (!m_strBirthYear.isEmpty()) {
        s += QStringLiteral("BDAY:") + m_strBirthYear;
        if (!m_strBirthMonth.isEmpty())
            s += m_strBirthMonth;
        if (!m_strBirthDay.isEmpty())
            s += m_strBirthDay;
        s += crlf;
    }
    // The two leading semicolons leave the first two address parts, post office box and extended
    // address, empty. The whole typed address goes into the street part.
    if (!m_strAddress.isEmpty())
        s += QStringLiteral("ADR;TYPE=dom,home,postal,parcel:;;") + EscapeVCard(m_strAddress) + crlf;
    s += QStringLiteral("END:VCARD");
    return s;
}

// ---- making the picture --------------------------------------------------------------------------

namespace {
// Callers append a file name directly, so the folder must end with a separator. The slash is added
// here for the system's temporary folder, while g_strUserDir is used as it is.
QString UserFolder()
{
    if (!g_strUserDir.isEmpty())
        return g_strUserDir;
    return QDir::tempPath() + u'/';
}
} // namespace

CString CCreateQRCode::TempTextPath() { return UserFolder() + QStringLiteral("QRRawTmp.txt"); }

CString CCreateQRCode::TempPngPath() { return UserFolder() + QStringLiteral("QRCodeTmp.png"); }

BOOL CCreateQRCode::MakeQRCode()
{
    const QString textPath = TempTextPath();
    const QString pngPath = TempPngPath();
    // Old files go first, so a failed run cannot leave an earlier card's picture behind to be
    // taken for the new one.
    QFile::remove(textPath);
    QFile::remove(pngPath);
    // Names the temporary picture for now, even if a later step fails; OnOK replaces it with the
    // user's file.
    m_strPngPath = pngPath;

    QByteArray bytes = BuildCardText().toUtf8();
    bytes.append('\0');
    {
        QFile file(textPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return FALSE;
        // The size includes the terminating zero, so a write that stops short of it counts as a
        // failure. Closing the file then flushes it before the QR module opens it by name.
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        if (!written) {
            // A partly written file may already hold contact data, so it is removed on this way
            // out too.
            QFile::remove(textPath);
            return FALSE;
        }
    }
    // A result of 0 means failure. The text file is deleted before the result is looked at, so
    // both outcomes clean it up.
    const int nResult = QrMaker::MakeQrPng(QFile::encodeName(textPath), QFile::encodeName(pngPath));
    // The text holds the person's contact data: it does not stay on disk.
    QFile::remove(textPath);
    if (!nResult)
        return FALSE;

    // The old preview is given up only now that the new PNG exists. The zeros after the file name
    // and flags leave the picture's colour effects off.
    delete m_pPreview;
    m_pPreview = new CDrawImage(m_rectPreview, CString(pngPath), 0, TRUE, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return TRUE;
}

// Leaves path untouched unless the user confirms. The overwrite prompt asks about an existing file
// here, which is why OnOK can delete it without asking again.
INT_PTR CCreateQRCode::RunSaveDialog(CString& path)
{
    CFileDialog dlg(FALSE, CString(u"PNG"), CString(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                    CString(u"Png File(*.PNG)|*.PNG|"), GetQtWidget());
    const INT_PTR nResult = dlg.DoModal();
    if (nResult == IDOK)
        path = dlg.GetPathName();
    return nResult;
}

// ---- the dialog ----------------------------------------------------------------------------------

void CCreateQRCode::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    // The lists are attached before the block at the end reads their selections.
    DDX_Control(pDX, int(IDC_QR_BIRTH_DAY), m_comboDay);
    DDX_Control(pDX, int(IDC_QR_BIRTH_MONTH), m_comboMonth);
    DDX_Control(pDX, int(IDC_QR_BIRTH_YEAR), m_comboYear);
    DDX_Text(pDX, int(IDC_QR_LAST_NAME), m_strLastName);
    // Each length check directly follows the exchange of its own field, because the check applies
    // to the control exchanged last.
    DDV_MaxChars(pDX, m_strLastName, kNameChars);
    DDX_Text(pDX, int(IDC_QR_FIRST_NAME), m_strFirstName);
    DDV_MaxChars(pDX, m_strFirstName, kNameChars);
    DDX_Text(pDX, int(IDC_QR_PHONE1), m_strPhone1);
    DDV_MaxChars(pDX, m_strPhone1, kPhoneChars);
    DDX_Text(pDX, int(IDC_QR_PHONE2), m_strPhone2);
    DDV_MaxChars(pDX, m_strPhone2, kPhoneChars);
    DDX_Text(pDX, int(IDC_QR_EMAIL), m_strEmail);
    DDV_MaxChars(pDX, m_strEmail, kLongChars);
    DDX_Text(pDX, int(IDC_QR_WEB), m_strWeb);
    DDV_MaxChars(pDX, m_strWeb, kLongChars);
    DDX_Text(pDX, int(IDC_QR_ADDRESS), m_strAddress);
    DDV_MaxChars(pDX, m_strAddress, kLongChars);
    DDX_Text(pDX, int(IDC_QR_COMPANY), m_strCompany);
    DDV_MaxChars(pDX, m_strCompany, kLongChars);
    if (pDX->m_bSaveAndValidate) {
        // The birthday counts only in the vCard; the lists' empty first items mean "not given".
        const auto selected = [this](CComboBox& combo) {
            CString text;
            if (m_nMode == kModeVCard && combo.GetSafeHwnd() && combo.GetCurSel() > 0)
                combo.GetLBText(combo.GetCurSel(), text);
            return text;
        };
        // In MECARD mode all three become empty, whatever the hidden lists hold.
        m_strBirthYear = selected(m_comboYear);
        m_strBirthMonth = selected(m_comboMonth);
        m_strBirthDay = selected(m_comboDay);
    }
}

BOOL CCreateQRCode::OnInitDialog()
{
    // Has to run first: its data exchange attaches the three birthday lists that are filled
    // further down.
    CBaseDlg::OnInitDialog();
    m_groupPreview.SubclassDlgItem(IDC_QR_PREVIEW_GROUP, this);
    // OK and Cancel: 60 by 22 pixels at their placeholders' corners.
    if (MakeOKButton(GetDlgItem(IDOK))) {
        // MakeOKButton has set m_rectOK from the placeholder, so only the right edge changes; the
        // button is then moved to match.
        m_rectOK.right = m_rectOK.left + kCardButtonWidth;
        m_btnOK.MoveWindow(&m_rectOK);
    }
    if (MakeCancelButton(GetDlgItem(IDCANCEL))) {
        m_rectCancel.right = m_rectCancel.left + kCardButtonWidth;
        m_btnCancel.MoveWindow(&m_rectCancel);
    }
    if (CWnd* pPlaceholder = GetDlgItem(IDC_QR_PREVIEW)) {
        pPlaceholder->GetWindowRect(&m_rectPreviewButton);
        ScreenToClient(&m_rectPreviewButton);
        m_rectPreviewButton.bottom = m_rectPreviewButton.top + kButtonHeight;
        // Reusing the placeholder's id sends the click to OnPreview through the existing message
        // map entry.
        m_btnPreview.CreateButton(pPlaceholder->GetWindowText(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                  m_rectPreviewButton, this, IDC_QR_PREVIEW, -1);
    }
    if (CWnd* pArea = GetDlgItem(IDC_QR_PREVIEW_AREA)) {
        // The dialog paints this area itself, so its rectangle is kept in client coordinates for
        // MakeQRCode, OnPaint and the repaint requests.
        pArea->GetWindowRect(&m_rectPreview);
        ScreenToClient(&m_rectPreview);
    }

    const auto fill = [](CComboBox& combo, int nFirst, int nLast, const char16_t* pszFormat) {
        // The empty item at index 0 shifts the rest by one: 1900 is at index 1 and 1990 at index
        // 91. The lists are therefore read by text, not by index.
        combo.AddString(CString());
        for (int n = nFirst; n <= nLast; ++n) {
            CString item;
            item.Format(CString(pszFormat), n);
            combo.AddString(item);
        }
    };
    // Years need no padding, but months and days are padded to two digits because BuildVCardText
    // joins the texts without separators.
    fill(m_comboYear, 1900, 2100, u"%d");
    fill(m_comboMonth, 1, 12, u"%02d");
    fill(m_comboDay, 1, 31, u"%02d");
    m_comboYear.SetCurSel(0);
    m_comboMonth.SetCurSel(0);
    m_comboDay.SetCurSel(0);

    if (m_nMode == kModeVCard) {
        CString mobile;
        mobile.LoadString(IDS_MOBILE);
        // The star marks the phone as required, matching the check in ReadRequiredValues.
        if (CWnd* pLabel = GetDlgItem(IDC_QR_PHONE1_LABEL))
            pLabel->SetWindowText(CString(u"*") + mobile);
    } else {
        // MECARD has no second phone and no birthday: the address row takes the birthday's place.
        for (UINT id : {IDC_QR_PHONE2_LABEL, IDC_QR_PHONE2, IDC_QR_BIRTH_YEAR, IDC_QR_BIRTH_MONTH, IDC_QR_BIRTH_DAY,
                        IDC_QR_BIRTH_LABEL, IDC_QR_YEAR_LABEL, IDC_QR_MONTH_LABEL, IDC_QR_DAY_LABEL}) {
            if (CWnd* p = GetDlgItem(int(id)))
                p->ShowWindow(SW_HIDE);
        }
        CWnd* pAddressLabel = GetDlgItem(IDC_QR_ADDRESS_LABEL);
        CWnd* pBirthLabel = GetDlgItem(IDC_QR_BIRTH_LABEL);
        if (pAddressLabel && pBirthLabel) {
            CRect rcAddress, rcBirth;
            pAddressLabel->GetWindowRect(&rcAddress);
            pBirthLabel->GetWindowRect(&rcBirth);
            // Both tops are screen coordinates, so their difference holds in client coordinates
            // too. With the address at 200 and the birthday at 170, dy is 30 and each control
            // listed below moves up by 30. It is measured before anything moves.
            const int dy = rcAddress.top - rcBirth.top;
            for (UINT id : {IDC_QR_ADDRESS_LABEL, IDC_QR_ADDRESS, IDC_QR_COMPANY_LABEL, IDC_QR_COMPANY, IDC_QR_NOTE}) {
                CWnd* p = GetDlgItem(int(id));
                if (!p)
                    continue;
                CRect rc;
                p->GetWindowRect(&rc);
                // MoveWindow on a child expects the parent's client coordinates, while
                // GetWindowRect gives screen ones.
                ScreenToClient(&rc);
                rc.OffsetRect(0, -dy);
                p->MoveWindow(&rc);
            }
        }
    }
    CenterWindow();
    return TRUE;
}

BOOL CCreateQRCode::ReadRequiredValues()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // Only the first name and the first phone are required; the last name may be empty in both
    // formats.
    if (m_strFirstName.isEmpty() || m_strPhone1.isEmpty()) {
        AfxMessageBox(IDS_ENTER_USER_INFO);
        return FALSE;
    }
    return TRUE;
}

void CCreateQRCode::OnPreview()
{
    if (!ReadRequiredValues())
        return;
    if (!MakeQRCode()) {
        AfxMessageBox(IDS_QRCODE_FAILED);
        return;
    }
    // Only the picture area is repainted, since nothing else in the dialog has changed.
    InvalidateRect(&m_rectPreview, TRUE);
}

void CCreateQRCode::OnOK()
{
    if (!ReadRequiredValues())
        return;
    // The picture is made anew even after a preview, so the saved file matches the fields as they
    // stand now.
    if (!MakeQRCode()) {
        AfxMessageBox(IDS_QRCODE_FAILED);
        return;
    }
    InvalidateRect(&m_rectPreview, TRUE);
    CString path;
    // Cancelling the save dialog keeps this one open, with the new picture in the preview.
    if (RunSaveDialog(path) != IDOK || path.isEmpty())
        return;
    // The chosen file replaces an existing one; a copy that fails says so and keeps the dialog.
    const QString temp = TempPngPath();
    // The user may pick the temporary file itself. Removing the target would then delete the
    // source, so the copy is skipped and the file stays where it is.
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(temp).absoluteFilePath()) {
        // QFile::copy does not overwrite, so an existing target has to go first.
        QFile::remove(path);
        if (!QFile::copy(temp, path)) {
            AfxMessageBox(IDS_WRITE_ERROR);
            return;
        }
    }
    // Both members are set before the dialog ends, because OnDestroy uses them to decide whether
    // the temporary picture is kept.
    m_strPngPath = path;
    m_bSaved = TRUE;
    EndDialog(IDOK);
}

void CCreateQRCode::OnDestroy()
{
    // The picture shows the person's contact data: the temporary copy goes with the dialog,
    // unless the user saved it under that very name.
    const bool bKept =
        m_bSaved && QFileInfo(m_strPngPath).absoluteFilePath() == QFileInfo(TempPngPath()).absoluteFilePath();
    // After a cancel m_bSaved is still FALSE, so the file is removed even though MakeQRCode left
    // its path in m_strPngPath.
    if (!bKept)
        QFile::remove(TempPngPath());
    CBaseDlg::OnDestroy();
}

void CCreateQRCode::OnPaint()
{
    CPaintDC dc(this);
    CSkinPictures* pSkin = CSkinPictures::Get();
    // The skin pattern is laid down first over the whole client area, because the picture area is
    // painted on top of it.
    if (pSkin && pSkin->m_hPatternDib) {
        CRect rc;
        GetClientRect(&rc);
        TileDIB(&dc, &rc, pSkin->m_hPatternDib, nullptr);
    }
    // White covers the pattern, so the picture or the prompt stands on a plain ground.
    dc.FillSolidRect(&m_rectPreview, RGB(255, 255, 255));
    if (m_pPreview) {
        m_pPreview->DrawPicture(&dc, m_rectPreview, FALSE, TRUE, nullptr);
    } else {
        // Until a first picture has been made, the area shows the same request for data that
        // ReadRequiredValues uses as its message.
        CString prompt;
        prompt.LoadString(IDS_ENTER_USER_INFO);
        dc.SetTextColor(RGB(128, 128, 128));
        dc.SetBkMode(TRANSPARENT);
        CRect rc = m_rectPreview;
        dc.DrawText(prompt, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}
