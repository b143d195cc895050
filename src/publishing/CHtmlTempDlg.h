#pragma once
// The HTML settings dialog (396 "Html 設定"): the template of the e-diary site, background
// music, the export folder and the page background colour. The HTML export runs it in export
// mode; the HTML mail in mail mode, where the export folder is fixed and there is no preview.
// Its settings are read by CDtpDocument::WriteHtmlPages.
#include "catalogue/CListImg.h"
#include "controls/CDtpButton1.h"
#include "controls/CGroupBox.h"
#include "framework/dialog/CDialog.h"

#include <memory>

class CColorBtn;
class CDtpDocument;
class MusicPlayer;

class CHtmlTempDlg : public CDialog {
    DECLARE_DYNAMIC(CHtmlTempDlg)
public:
    static constexpr UINT IDD = 396;
    static constexpr UINT IDC_TEMPLATE_LIST = 1339;
    static constexpr UINT IDC_PREVIEW = 1340;
    static constexpr UINT IDC_MUSIC_PATH = 1341;
    static constexpr UINT IDC_OPEN_MUSIC = 1342;
    static constexpr UINT IDC_EXPORT_FOLDER = 1343;
    static constexpr UINT IDC_PLAY_MUSIC = 1344;
    static constexpr UINT IDC_BROWSE_FOLDER = 1045;
    static constexpr UINT IDC_TEMPLATE_GROUP = 1346;
    static constexpr UINT IDC_MUSIC_GROUP = 1347;
    static constexpr UINT IDC_FOLDER_GROUP = 1348;
    static constexpr UINT IDC_LOOP = 1349;
    static constexpr UINT IDC_USE_BK_COLOR = 1390;
    static constexpr UINT IDC_BK_COLOR = 1391;
    static constexpr UINT IDS_NO_ENTRY = 59400;        // "至少要選取一個項目！"
    static constexpr UINT IDS_NO_FOLDER = 59401;       // "找不到路徑 %s"
    static constexpr UINT IDS_PLAY = 59407;            // "播放"
    static constexpr UINT IDS_STOP = 59408;            // "停止"
    static constexpr UINT IDS_CHOOSE_FOLDER = 33054;   // "請選擇匯出路徑"
    static constexpr UINT IDS_REPLACE_FILE = 62484;    // "%s檔案已存在，您要取代它嗎？"
    static constexpr UINT IDS_CANNOT_OPEN = 33205;     // "無法開啟 %s 檔案."

    explicit CHtmlTempDlg(CWnd* pParent = nullptr);
    ~CHtmlTempDlg() override;

    // Settings (set before the dialog runs, read after OK).
    CString m_strMusicPath;
    CString m_strExportFolder;
    int m_bLoop = 1;
    int m_bUseBkColor = 0;
    COLORREF m_crBkColor = RGB(255, 255, 255);
    CString m_strTemplateName;
    int m_nExportMode = 1;   // 1 export, 0 mail
    int m_nPageCount = 0;
    int m_nDocKind = 0;      // the kind whose templates are offered
    CDtpDocument* m_pDocument = nullptr;   // what the preview writes

    // The template names of a kind's section, upper-cased, in the profile's order.
    static QStringList TemplateNames(int nKind);
    // Fills the template list and takes its first item as the template name.
    void FillTemplateList();

    // The templates as their preview pictures (each folder's preview.bmp), 128 pixels a cell.
    CListImg m_listTemplates;
    CDtpButton1 m_btnOpen, m_btnPlay, m_btnBrowse, m_btnPreview, m_btnOK, m_btnCancel;
    CGroupBox m_groupTemplate, m_groupMusic, m_groupFolder;
    CColorBtn* m_pColorBtn = nullptr;
    int m_bPlaying = 0;
    int m_nMusicKind = 0;   // 0 none, 1 MIDI, 2 sampled sound (WAV, MP3)
    std::unique_ptr<MusicPlayer> m_pPlayer;

    // Starts (bStart) the music file path, looping when bLoop and it is sampled sound, or stops
    // what plays; 0, or 1 when nothing could be started (the button toggles either way).
    int PlayMusic(const CString& path, BOOL bStart, BOOL bLoop);
    // Stops the music when it plays; 0 when nothing played.
    int StopMusic();
    // The player's own state: music is sounding.
    BOOL IsMusicSounding() const;
    // Stops playing music as the stop button does: caption "播放", playing flag off.
    void StopPlaying();
    // Session notices: a lock or disconnect stops the music, an unlock repaints.
    LRESULT OnSessionChange(WPARAM wParam, LPARAM lParam);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOpenMusic();
    void OnPlayMusic();
    void OnBrowseFolder();
    void OnPreview();
    void OnBackgroundCheck();
    void OnTemplateSelChange();
    void OnMusicPathChange();
    LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    void OnDestroy() override;

protected:
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    DECLARE_MESSAGE_MAP()
};
