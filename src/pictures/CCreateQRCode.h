#pragma once
// The QR business-card dialog (415 "建立 QR Code 條碼"): collects a person's contact data,
// writes it as a MECARD (mode 1) or a vCard (mode 2), has the QR module turn the text into a
// PNG picture, previews it and, on OK, saves it where the user chooses. After IDOK the caller
// inserts the saved file (m_strPngPath) as a picture.
#include "controls/CBaseDlg.h"
#include "controls/CDtpButton1.h"
#include "controls/CGroupBox.h"
#include "framework/listctrl/CComboBox.h"

class CDrawImage;

class CCreateQRCode : public CBaseDlg {
    DECLARE_DYNAMIC(CCreateQRCode)
public:
    static constexpr int kModeMeCard = 1;
    static constexpr int kModeVCard = 2;
    static constexpr UINT IDS_ENTER_USER_INFO = 62458;   // "請輸入用戶資訊"
    static constexpr UINT IDS_QRCODE_FAILED = 62459;     // "建立 QR Code 條碼失敗!"
    static constexpr UINT IDS_MOBILE = 62483;            // "手機："
    static constexpr UINT IDS_WRITE_ERROR = 33104;       // "寫檔錯誤！"

    CCreateQRCode(int nMode, CWnd* pParent = nullptr);
    ~CCreateQRCode() override;
    CCreateQRCode(const CCreateQRCode&) = delete;
    CCreateQRCode& operator=(const CCreateQRCode&) = delete;

    // The card text of the mode from the dialog's values. Every value is escaped so that it
    // stays inside its field: MECARD puts a backslash before \ ; , and : and turns a line break
    // into a space; a vCard writes \\ \; \, and a line break as \n.
    CString BuildMeCardText() const;
    CString BuildVCardText() const;
    CString BuildCardText() const { return m_nMode == kModeVCard ? BuildVCardText() : BuildMeCardText(); }
    static CString EscapeMeCard(const CString& value);
    static CString EscapeVCard(const CString& value);

    // Writes the card text (UTF-8, no byte-order mark, one terminating zero byte) to the user
    // folder's "QRRawTmp.txt", has the QR module make "QRCodeTmp.png" from it, deletes the text
    // file again and shows the new picture in the preview. FALSE when any step fails; the
    // previous preview stays then.
    BOOL MakeQRCode();
    // The temporary files of the user folder (the system's temporary folder without one).
    static CString TempTextPath();
    static CString TempPngPath();
    // Runs the save dialog for the picture: IDOK with the chosen path in path. Tests replace it.
    virtual INT_PTR RunSaveDialog(CString& path);

    CComboBox m_comboDay;     // 1254
    CComboBox m_comboMonth;   // 1253
    CComboBox m_comboYear;    // 1252
    CString m_strPhone1;
    CString m_strPhone2;
    CString m_strLastName;
    CString m_strFirstName;
    CString m_strWeb;
    CString m_strEmail;
    CString m_strCompany;
    CString m_strAddress;
    CString m_strPngPath;     // after IDOK: the file the user saved
    // The birthday items' texts (empty: not given), read from the lists with the other values.
    CString m_strBirthYear;
    CString m_strBirthMonth;
    CString m_strBirthDay;
    CDtpButton1 m_btnPreview;
    CRect m_rectPreviewButton;
    int m_nMode;
    CDrawImage* m_pPreview = nullptr;   // owned; the last picture made
    CRect m_rectPreview;                // the picture area (1376) in client coordinates
    CGroupBox m_groupPreview;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;
    void OnDestroy() override;
    void OnPreview();
    // The values from the controls and the required fields checked (the message shown when
    // one is missing); FALSE when the picture cannot be made from them.
    BOOL ReadRequiredValues();

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bSaved = FALSE;   // OK saved the picture at m_strPngPath
};
