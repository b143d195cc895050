/*
 * Runs the template browser: choosing a sub-kind reads its groups and entries into m_list, fills
 * the grid with their captions and selects one, and that selection drives the preview. The path is
 * OnSelchangeSubKind, OnSelchangeDetailKind when there are groups, ShowTemplateList, then
 * OnSelchangeTemplate. Grid rows and m_list.Keys() share their indexes, so both must change
 * together. m_nGridCount and m_nPreviewMode decide how far the grid scrolls and where its thumb
 * lies, so they have to be set before SetFirstColumn. The choice is left in m_strSubKindCode and
 * m_strTemplateFile.
 */
#include "catalogue/CDocReadyDlg1.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/CProgramSettings.h"
#include "catalogue/CDtpPreview.h"
#include "catalogue/SkinButton.h"
#include "catalogue/TemplateCatalogue.h"
#include "controls/KitBitmap.h"
#include "controls/SkinBitmap.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/docview/CWinApp.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CHtmlCtrl.h"
#include "resources/BrowserDialogs.h"
#include "resources/FileDialogs.h"
#include "resources/TemplateBrowserBitmaps.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>

#include <algorithm>

// Set at the end of OnInitDialog and cleared in the destructor, not in OnDestroy, so it can still
// name a browser whose window is already gone.
CDocReadyDlg1* g_pDocReadyDlg = nullptr;

namespace {

constexpr int kHtmlCtrlId = 0xE900;
constexpr UINT kBlankCaption = 33164; // "空白", the blank document's cell

// The skinned buttons: face name, rectangle, id and tooltip; the order of the faces array.
struct ButtonInfo {
    // The base name SkinButton::LoadFaces gets to find the button's pictures.
    const char16_t* face;
    CRect rect;
    UINT nID;
    // A string id; the two kind arrows have 0.
    UINT nToolTip;
};
// Each value indexes kButtons as well as m_buttonFaces, so a new entry needs the same place in
// both. kPreviewBack and kPreviewShow share one rectangle because OnShowPreview and OnHidePreview
// swap them.
enum ButtonIndex { kBack, kOpen, kHelp, kPreviewBack, kPreviewShow, kLeft, kRight, kUp, kDown, kDelete };
// Back and Open carry IDCANCEL and IDOK, so their clicks reach the dialog's ordinary OnCancel and
// OnOK without an entry in the message map.
constexpr ButtonInfo kButtons[] = {
    {u"Back_", {16, 13, 79, 48}, IDCANCEL, 33779},
    {u"Open_", {253, 13, 316, 48}, IDOK, 33780},
    {u"Help1_", {322, 13, 385, 48}, CDocReadyDlg1::kIdHelp, 33221},
    {u"previewb", {711, 474, 743, 506}, CDocReadyDlg1::kIdHidePreview, 33835},
    {u"previews", {711, 474, 743, 506}, CDocReadyDlg1::kIdShowPreview, 33835},
    {u"ArrowL-", {263, 508, 281, 526}, CDocReadyDlg1::kIdGridLeft, 33777},
    {u"ArrowR-", {703, 508, 721, 526}, CDocReadyDlg1::kIdGridRight, 33778},
    {u"ArrowU-", {172, 89, 190, 107}, CDocReadyDlg1::kIdKindsUp, 0},
    {u"ArrowD-", {172, 475, 190, 493}, CDocReadyDlg1::kIdKindsDown, 0},
    {u"del-", {35, 109, 100, 184}, CDocReadyDlg1::kIdDelete, 33857},
};

// The child's window rectangle in the parent's client coordinates; empty for a null child or one
// without a window.
CRect ChildRect(CWnd* pParent, CWnd* pChild)
{
    CRect rc;
    if (pChild && pChild->GetSafeHwnd()) {
        pChild->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
    }
    return rc;
}

} // namespace

BEGIN_MESSAGE_MAP(CDocReadyDlg1, CDialog)
    ON_BN_CLICKED(CDocReadyDlg1::kIdHelp, &CDocReadyDlg1::OnHelpButton)
    ON_CBN_SELCHANGE(CDocReadyDlg1::kIdSubKindCombo, &CDocReadyDlg1::OnSelchangeSubKind)
    ON_LBN_SELCHANGE(CDocReadyDlg1::kIdKindList, &CDocReadyDlg1::OnSelchangeKindList)
    ON_CBN_SELCHANGE(CDocReadyDlg1::kIdGroupCombo, &CDocReadyDlg1::OnSelchangeDetailKind)
    ON_LBN_SELCHANGE(CDocReadyDlg1::kIdGrid, &CDocReadyDlg1::OnSelchangeTemplate)
    ON_LBN_DBLCLK(CDocReadyDlg1::kIdGrid, &CDocReadyDlg1::OnGridDblClk)
    ON_BN_CLICKED(CDocReadyDlg1::kIdGridLeft, &CDocReadyDlg1::OnScrollLeft)
    ON_BN_CLICKED(CDocReadyDlg1::kIdGridRight, &CDocReadyDlg1::OnScrollRight)
    ON_BN_CLICKED(CDocReadyDlg1::kIdKindsUp, &CDocReadyDlg1::OnKindsUp)
    ON_BN_CLICKED(CDocReadyDlg1::kIdKindsDown, &CDocReadyDlg1::OnKindsDown)
    ON_BN_CLICKED(CDocReadyDlg1::kIdShowPreview, &CDocReadyDlg1::OnShowPreview)
    ON_BN_CLICKED(CDocReadyDlg1::kIdHidePreview, &CDocReadyDlg1::OnHidePreview)
    ON_COMMAND_RANGE(CDocReadyDlg1::kIdDelete, CDocReadyDlg1::kIdLastPictureButton, &CDocReadyDlg1::OnKindButton)
    ON_WM_DRAWITEM()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDocReadyDlg1::CDocReadyDlg1(CWnd* pParent) : CDialog(IDD_DOC_READY, pParent)
{
    m_list.SetUpperCaseKeys(true);
    // The template has to be registered before the dialog is created from it; a second browser
    // finds it already there.
    if (!DialogTemplate::Find(IDD_DOC_READY))
        RegisterBrowserDialogs();
}

CDocReadyDlg1::~CDocReadyDlg1()
{
    // After OnDestroy these pointers are null and nothing happens here; the calls matter for a
    // dialog that goes without that message.
    DeletePreviewDocument();
    delete m_pHtml;
    FreeSkinImages();
    // A browser that goes away never stays named.
    if (g_pDocReadyDlg == this)
        g_pDocReadyDlg = nullptr;
}

void CDocReadyDlg1::FreeSkinImages()
{
    FreeKitBitmap(&m_background);
    for (HDIB* p : {&m_hBackground, &m_hScrollThumb, &m_hKindThumb}) {
        // The handles are nulled as they are freed because the painting code takes a non-null
        // handle as a usable picture.
        FreeDib(*p);
        *p = nullptr;
    }
    for (auto& faces : m_buttonFaces)
        for (KitBitmap& face : faces)
            FreeKitBitmap(&face);
}

// ---- arithmetic ----------------------------------------------------------------------------------

int CDocReadyDlg1::LastFirstColumn(int nCount, BOOL bPreview)
{
    // The largest first column that still fills the view: 7 columns with 4 in view give 3, and 2
    // columns give 0 rather than -2.
    return std::max(0, GridColumns(nCount) - VisibleColumns(bPreview));
}

// Turns a first column into the thumb's distance from the left end of the track. The step is the
// whole-number quotient kGridTravel / span, and OnLButtonUp uses the same step to get from a thumb
// place back to a column, so the two must change together. When everything fits, the offset is 0.
int CDocReadyDlg1::GridThumbOffset(int nCount, BOOL bPreview, int nColumn)
{
    const int span = GridColumns(nCount) - VisibleColumns(bPreview);
    if (span <= 0)
        return 0;
    return std::clamp(std::clamp(nColumn, 0, span) * (kGridTravel / span), 0, kGridThumbMax);
}

// The right three quarters of the grid less 2 pixels: a grid from 0 to 400 gives 100 to 398.
// ShowPreview narrows the grid to the remaining quarter.
CRect CDocReadyDlg1::PreviewArea(const CRect& grid)
{
    return CRect(grid.left + grid.Width() / 4, grid.top, grid.right - 2, grid.bottom);
}

// Centres the largest rectangle of the page's proportions in the area. In an area of 300 by 400, a
// page of 100 by 200 is limited by height and becomes 200 by 400 at x 50; a page of 200 by 200 is
// limited by width and becomes 300 by 300 at y 50. A page without a size gets the whole area.
CRect CDocReadyDlg1::FitPage(const CRect& area, int w, int h)
{
    if (w <= 0 || h <= 0 || area.IsRectEmpty())
        return area;
    // The side that limits is filled; the other follows the page's proportions.
    if (qint64(h) * area.Width() > qint64(w) * area.Height()) {
        const int cx = MulDiv(area.Height(), w, h);
        const int left = area.left + (area.Width() - cx) / 2;
        return CRect(left, area.top, left + cx, area.bottom);
    }
    const int cy = MulDiv(area.Width(), h, w);
    const int top = area.top + (area.Height() - cy) / 2;
    return CRect(area.left, top, area.right, top + cy);
}

int CDocReadyDlg1::GetFirstColumn() const
{
    // The grid fills column by column, kRows entries each, so the top entry's index gives its
    // column.
    return m_grid.GetSafeHwnd() ? m_grid.GetTopIndex() / kRows : 0;
}

CRect CDocReadyDlg1::GridThumbRect() const
{
    // m_nGridThumb is the distance from the track's left end; during a drag it may lie between two
    // column places.
    return CRect(kGridTrack.left + m_nGridThumb, kGridTrack.top, kGridTrack.left + kGridThumbWidth + m_nGridThumb,
                 kGridTrack.bottom);
}

CRect CDocReadyDlg1::KindThumbRect() const
{
    return CRect(kKindTrack.left, kKindTrack.top + m_nKindThumb, kKindTrack.right,
                 kKindTrack.top + kKindThumbHeight + m_nKindThumb);
}

// ---- opening -------------------------------------------------------------------------------------

void CDocReadyDlg1::LoadSkinBackground()
{
    // The current skin's folder of the user data folder ("CurSkin" in the user's skin.ini).
    const CString folder = CurrentSkinFolder();
    // Without a current skin the folder named before stays in force.
    if (!folder.isEmpty())
        g_strCurSkinDir = folder;
    FreeKitBitmap(&m_background);
    // The PNG is tried first; the BMP is read when the PNG is absent or does not load.
    for (const char* name : {"READYU.PNG", "READYU.BMP"}) {
        const QString path = folder.isEmpty() ? QString() : DataPath::FindCaseInsensitive(folder, QString::fromLatin1(name));
        if (!path.isEmpty() && KitLoadFile(&m_background, path) == 1) {
            m_background.nBitsPerPixel = 24;
            return;
        }
    }
    // Reached when neither picture loaded; the user is told, and the dialog still opens.
    CString message;
    message.LoadString(IDS_UNKNOWN_PICTURE);
    AfxMessageBox(message, MB_OK);
    // The picture buttons lay their faces over the background: a plain one keeps them usable.
    m_background.image = QImage(kWidth, kHeight, QImage::Format_RGB32);
    m_background.image.fill(QColor(255, 236, 215));
    m_background.nBitsPerPixel = 24;
}

void CDocReadyDlg1::CreateSkinButton(COlvenarButton& button, std::array<KitBitmap, 3>& faces, const QString& name,
                                     const CRect& rect, UINT nID, UINT nToolTip)
{
    // Loads the three faces by name into the caller's array. Faces that stay unallocated are
    // filled in below, so the button is created with three usable pictures unless the rectangle is
    // empty.
    SkinButton::LoadFaces(SkinButton::PictureFolder(), name, faces);
    // A face the skin lacks is a plain one of the button's size: the button stays visible and
    // can be pressed (its hit area is its up face).
    const QColor plain[3] = {QColor(236, 112, 40), QColor(190, 82, 22), QColor(250, 146, 64)};
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].IsAllocated() || rect.IsRectEmpty())
            continue;
        faces[i].image = QImage(rect.Width(), rect.Height(), QImage::Format_ARGB32);
        faces[i].image.fill(plain[i]);
        faces[i].nBitsPerPixel = 32;
    }
    button.CreateButton(SkinButton::Describe(this, &m_background, faces, rect, nID, nToolTip));
    // The face pictures decide the size; the place is the one given.
    if (button.GetSafeHwnd())
        button.MoveWindow(&rect);
}

// The order of the steps matters. The background comes before the list and the buttons that are
// given its address, and the sub-kinds come before the grid is filled. The grid is filled before
// the picture buttons exist, so whatever the list says about their enabled state is applied again
// once they are created.
BOOL CDocReadyDlg1::OnInitDialog()
{
    CDialog::OnInitDialog();
    // 1. Size, place and background.
    MoveWindow(0, 0, kWidth, kHeight);
    // Centring needs the final size, so it follows the move.
    CenterWindow();
    LoadSkinBackground();

    // 2. Controls in their places, the packed pictures.
    if (m_kindList.SubclassDlgItem(kIdKindList, this)) {
        CRect rc = ChildRect(this, &m_kindList);
        // Puts the list's right edge at x 170 and moves it 50 pixels down from its place in the
        // template.
        rc.OffsetRect(170 - rc.right, 50);
        // Never wider than the dialog's left edge allows: the slots lie at x 25 to 163.
        rc.left = std::max(0, rc.left);
        m_kindList.MoveWindow(&rc);
        m_kindList.SetItemHeight(0, 90);
        m_kindList.SetColumnWidth(50);
        // The list gets its own place in the dialog along with the picture, so that it can find
        // the part lying behind it.
        m_kindList.SetBackground(&m_background, rc.TopLeft());
    }
    m_hBackground = LoadSkinBitmap(CString(u"ReadyU.bmp"), CString());
    m_hScrollThumb = LoadSkinBitmap(CString(u"SCROLL.bmp"), CString());
    m_hKindThumb = LoadSkinBitmap(CString(u"SCROLLP.bmp"), CString());
    if (m_grid.SubclassDlgItem(kIdGrid, this))
        m_grid.MoveWindow(&kGridRect);
    if (m_comboGroup.SubclassDlgItem(kIdGroupCombo, this)) {
        CRect rc = ChildRect(this, &m_comboGroup);
        // Right edge 22 pixels inside the grid's right edge, bottom edge 29 pixels above the grid.
        rc.OffsetRect(kGridRect.right - 22 - rc.right, kGridRect.top - 29 - rc.bottom);
        m_comboGroup.MoveWindow(&rc);
        m_comboGroup.SetFaceBitmaps(IDB_READY_COMBO_LEFT, IDB_READY_COMBO_RIGHT, IDB_READY_COMBO_MIDDLE);
        m_comboGroup.SetFrameBitmaps(IDB_READY_LIST_LEFT, IDB_READY_LIST_RIGHT, IDB_READY_LIST_TOP,
                                     IDB_READY_LIST_BOTTOM);
        m_comboGroup.SetSelectedColors(kReadyComboSelectedBack, kReadyComboSelectedText);
        m_comboGroup.SetNormalColors(kReadyComboNormalBack, kReadyComboNormalText);
    }
    const CRect area = PreviewArea(kGridRect);
    if (CWnd* pFrame = GetDlgItem(int(kIdPreviewFrame)))
        pFrame->MoveWindow(&area);
    // Null when the control is absent or of another class; later uses test it.
    m_pSubKindCombo = dynamic_cast<CComboBox*>(GetDlgItem(int(kIdSubKindCombo)));

    // 3. The page preview and the animated preview, both hidden.
    m_pPreview = new CDtpPreview(area, this);
    // Without a window nothing would delete the view, so it is deleted here. With one, the view
    // goes when its window is destroyed.
    if (!m_pPreview->GetSafeHwnd()) {
        delete m_pPreview;
        m_pPreview = nullptr;
    } else {
        m_pPreview->ShowWindow(SW_HIDE);
    }
    // Unlike the page preview this object is not deleted by its window; OnDestroy or the
    // destructor deletes it.
    m_pHtml = new CHtmlCtrl;
    if (m_pHtml->CreatePagePreview(area, this, nullptr, 0, kHtmlCtrlId))
        m_pHtml->ShowWindow(SW_HIDE);

    // 4. The sub-kinds; the second is chosen when nothing was preset.
    QStringList names;
    ReadSubKinds(CProgramProfiles::Get(), g_nDocType, &m_subKindCodes, &names);
    m_strSection = GetCatalogueSection(g_nDocType);
    int nSelected = 0;
    if (m_pSubKindCombo) {
        m_pSubKindCombo->ResetContent();
        for (const QString& name : names)
            m_pSubKindCombo->AddString(CString(name));
        // With nothing preset and at least two sub-kinds, row 1 is taken. A preset code is looked
        // up in upper case, and one that is not listed gives row 0.
        if (m_strSubKindCode.isEmpty() && m_pSubKindCombo->GetCount() > 1)
            nSelected = 1;
        else
            nSelected = std::max(0, int(m_subKindCodes.indexOf(QString(m_strSubKindCode).toUpper())));
        if (!names.isEmpty())
            m_pSubKindCombo->SetCurSel(nSelected);
    }

    // 5. The grid, its first list, the top buttons. The template's own OK and Cancel make way
    // for the picture buttons of the same ids.
    for (UINT nID : {UINT(IDOK), UINT(IDCANCEL)}) {
        // The placeholders must go before the picture buttons are made, or looking up IDOK or
        // IDCANCEL could still find the template's control.
        if (CWnd* pPlaceholder = GetDlgItem(int(nID)))
            pPlaceholder->DestroyWindow();
    }
    m_grid.SetItemHeight(0, kCellHeight);
    m_grid.SetColumnWidth(kCellWidth);
    // Setting the combo's selection in code sends no notification, so the handler is called
    // directly to fill the grid.
    OnSelchangeSubKind();
    for (ButtonIndex i : {kBack, kOpen, kHelp}) {
        const ButtonInfo& b = kButtons[i];
        COlvenarButton& button = i == kBack ? m_btnBack : i == kOpen ? m_btnOpen : m_btnHelp;
        CreateSkinButton(button, m_buttonFaces[size_t(i)], QString::fromUtf16(b.face), b.rect, b.nID, b.nToolTip);
    }

    // 6. The sub-kind pictures, or the delete button of the own templates.
    FillKindList();

    // 7. The picture buttons' radio group.
    m_radio.SetRange(int(kIdDelete), int(kIdDelete) - 1 + kPictureButtons, int(kIdDelete) + nSelected);

    // 8. The preview and arrow buttons.
    m_nGridCount = m_grid.GetCount();
    CreateSkinButton(m_btnPreviewBack, m_buttonFaces[kPreviewBack], QString::fromUtf16(kButtons[kPreviewBack].face),
                     kButtons[kPreviewBack].rect, kButtons[kPreviewBack].nID, kButtons[kPreviewBack].nToolTip);
    // The browser opens without a preview, so the button that closes one is hidden.
    ShowButton(m_btnPreviewBack, FALSE);
    CreateSkinButton(m_btnPreviewShow, m_buttonFaces[kPreviewShow], QString::fromUtf16(kButtons[kPreviewShow].face),
                     kButtons[kPreviewShow].rect, kButtons[kPreviewShow].nID, kButtons[kPreviewShow].nToolTip);
    const std::pair<ButtonIndex, COlvenarButton*> arrows[] = {
        {kLeft, &m_btnLeft}, {kRight, &m_btnRight}, {kUp, &m_btnUp}, {kDown, &m_btnDown}};
    for (const auto& [i, pButton] : arrows)
        CreateSkinButton(*pButton, m_buttonFaces[size_t(i)], QString::fromUtf16(kButtons[i].face), kButtons[i].rect,
                         kButtons[i].nID, kButtons[i].nToolTip);
    // ShowTemplateList has already tried to disable these two, but they had no windows then.
    if (m_nGridCount == 0) {
        EnableButton(m_btnPreviewBack, FALSE);
        EnableButton(m_btnPreviewShow, FALSE);
    }
    // Named last, so code that finds the pointer set meets a dialog whose controls have been made.
    g_pDocReadyDlg = this;
    return TRUE;
}

// For the user's own templates the picture list gives way to a single delete button, kept in
// m_pictureButtons[0]. For other kinds the list gets the combo's names with the picture path of
// the code at the same index.
void CDocReadyDlg1::FillKindList()
{
    if (g_nDocType == kOwnTemplates) {
        m_kindList.ShowWindow(SW_HIDE);
        const ButtonInfo& b = kButtons[kDelete];
        CreateSkinButton(m_pictureButtons[0], m_buttonFaces[kDelete], QString::fromUtf16(b.face), b.rect, b.nID,
                         b.nToolTip);
        // Repeats what ShowTemplateList decided before the delete and Open buttons existed.
        if (m_grid.GetCount() == 0) {
            EnableButton(m_pictureButtons[0], FALSE);
            EnableButton(m_btnOpen, FALSE);
        }
        return;
    }
    QStringList names;
    QStringList pictures;
    const QString folder = SkinButton::PictureFolder();
    for (int i = 0; m_pSubKindCombo && i < m_pSubKindCombo->GetCount(); ++i) {
        CString name;
        m_pSubKindCombo->GetLBText(i, name);
        names.append(name);
        // An empty path keeps the two lists the same length when the picture folder or the code is
        // absent.
        pictures.append(folder.isEmpty() || i >= m_subKindCodes.size() ? QString() : folder + m_subKindCodes[i]);
    }
    m_kindList.Fill(names, pictures, m_pSubKindCombo ? m_pSubKindCombo->GetCurSel() : -1);
    m_kindList.ShowWindow(SW_SHOW);
    SetFirstKind(0);
}

// Reads the lists again for the selected sub-kind. The last call brings the first column back
// within the new count and moves the thumb to match.
void CDocReadyDlg1::RefreshTemplates()
{
    if (!m_hWnd)
        return;
    OnSelchangeSubKind();
    m_nGridCount = m_grid.GetCount();
    SetFirstColumn(GetFirstColumn());
}

// ---- lists ---------------------------------------------------------------------------------------

void CDocReadyDlg1::OnSelchangeSubKind()
{
    // The combo is the source of the choice; the picture list and the numbered buttons set its row
    // before calling here. With no valid row the grid stays as it is.
    const int nSel = m_pSubKindCombo ? m_pSubKindCombo->GetCurSel() : -1;
    if (nSel < 0 || nSel >= m_subKindCodes.size())
        return;
    m_strSubKindCode = CString(m_subKindCodes[nSel]);
    // Hidden first, so a sub-kind without groups does not keep the previous one's group box on
    // screen.
    if (m_comboGroup.GetSafeHwnd())
        m_comboGroup.ShowWindow(SW_HIDE);
    m_list.ReadGroups(CProgramProfiles::Get(), m_strSubKindCode);
    // Without groups, or without a combo to show them in, group 0 is read straight into the grid.
    if (!m_list.HasGroups() || !m_comboGroup.GetSafeHwnd()) {
        m_list.ReadEntries(CProgramProfiles::Get(), 0);
        m_strListCode = m_list.ListCode();
        ShowTemplateList();
        return;
    }
    m_comboGroup.ResetContent();
    for (const QString& caption : m_list.GroupCaptions())
        m_comboGroup.AddString(CString(caption));
    // m_strListCode still holds the list shown before or preset by the caller, so the group it
    // names is looked up. The handler is called afterwards because SetCurSel does not notify.
    m_comboGroup.SetCurSel(m_list.FindGroup(m_strListCode));
    m_comboGroup.ShowWindow(SW_SHOW);
    OnSelchangeDetailKind();
}

void CDocReadyDlg1::OnSelchangeKindList()
{
    const int nIndex = m_kindList.GetSelected();
    // The combo's row must be set before OnSelchangeSubKind, which reads it from there.
    if (m_pSubKindCombo)
        m_pSubKindCombo->SetCurSel(nIndex);
    m_radio.SetCurrent(int(kIdDelete) + nIndex);
    OnSelchangeSubKind();
    InvalidateRect(&kGridRect, FALSE);
}

void CDocReadyDlg1::OnSelchangeDetailKind()
{
    const int nGroup = m_comboGroup.GetCurSel();
    // Compared before m_nLastGroup is overwritten; the answer is needed after the list has been
    // shown.
    const bool bChanged = nGroup != m_nLastGroup;
    m_nLastGroup = nGroup;
    m_list.ReadEntries(CProgramProfiles::Get(), nGroup);
    m_strListCode = m_list.ListCode();
    ShowTemplateList();
    // A preset template chooses the first grid entry once; another group starts afresh.
    if (bChanged)
        m_strTemplateFile.Empty();
    RepaintGridScrollBar();
    InvalidateRect(&kGridRect, FALSE);
}

// Refills the grid from m_list, restores the selection and scroll place, and hands over to
// OnSelchangeTemplate. With no entries it hides the grid, disables the buttons that need a
// template and resets the thumb.
void CDocReadyDlg1::ShowTemplateList()
{
    if (m_grid.GetSafeHwnd())
        m_grid.ResetContent();
    const BOOL bOwn = g_nDocType == kOwnTemplates;
    // A kind's templates are led by the blank document (an empty file name), so a blank page
    // stays one choice away; the user's own templates have none.
    if (!bOwn && !m_list.Keys().isEmpty() && !m_list.Keys().front().isEmpty()) {
        CString blank;
        blank.LoadString(kBlankCaption);
        m_list.PrependEntry(QString(), QString(blank));
    }
    const QStringList& names = m_list.Keys();
    if (names.isEmpty() || !m_grid.GetSafeHwnd()) {
        m_grid.ShowWindow(SW_HIDE);
        m_nGridCount = 0;
        m_animated.clear();
        if (bOwn) {
            EnableButton(m_pictureButtons[0], FALSE);
            EnableButton(m_btnOpen, FALSE);
        }
        EnableButton(m_btnPreviewBack, FALSE);
        EnableButton(m_btnPreviewShow, FALSE);
        m_nGridThumb = 0;
        RepaintGridScrollBar();
        return;
    }
    m_grid.ShowWindow(SW_SHOW);
    if (bOwn) {
        EnableButton(m_pictureButtons[0], TRUE);
        EnableButton(m_btnOpen, TRUE);
    }
    EnableButton(m_btnPreviewBack, TRUE);
    EnableButton(m_btnPreviewShow, TRUE);
    for (const QString& caption : m_list.Captions())
        m_grid.AddString(CString(caption));
    // The count must be current before LastFirstColumn and SetFirstColumn work with it.
    m_nGridCount = m_grid.GetCount();
    // A name that is not listed selects the first entry.
    const int nFound = m_list.FindEntry(m_strTemplateFile);
    const int nSel = nFound < 0 ? 0 : nFound;
    m_grid.SetCurSel(nSel);
    // The selected template's column is in view.
    m_grid.SetTopIndex(0);
    SetFirstColumn(std::min(nSel / kRows, LastFirstColumn(m_nGridCount, m_nPreviewMode)));
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    m_animated = pProfiles ? CatalogueList::SplitKeys(pProfiles->GetGifTemplateKeys(m_strListCode)) : QStringList();
    // The selection made here is not the user's, so it must not start an animation in the cell;
    // OnSelchangeTemplate sets the flag again for the selections that follow.
    m_bGridAnimation = FALSE;
    OnSelchangeTemplate();
    RepaintGridScrollBar();
}

// Records the selected template and brings the preview or the thumb up to date. An empty key is
// the blank document and needs no path. When a named template has no path, the method stops with
// the name stored but the earlier path and preview unchanged.
void CDocReadyDlg1::OnSelchangeTemplate()
{
    const int nSel = m_grid.GetSafeHwnd() ? m_grid.GetCurSel() : -1;
    const QStringList& names = m_list.Keys();
    if (nSel < 0 || nSel >= names.size())
        return;
    m_strTemplateFile = CString(names[nSel]);
    const CString path = m_strTemplateFile.isEmpty() ? CString() : ResolveTemplatePath(m_strTemplateFile, TRUE);
    if (path.isEmpty() && !m_strTemplateFile.isEmpty())
        return;
    m_strTemplatePath = path;
    m_bAnimated = m_animated.contains(QString(m_strTemplateFile));
    if (m_nPreviewMode) {
        // Asks ShowPreview to repaint the right part of the dialog once the new page is in place.
        m_bRepaint = TRUE;
        if (m_bAnimated) {
            // The animated preview follows 300 ms after the last change of selection.
            KillTimer(kPreviewTimer);
            SetTimer(kPreviewTimer, kPreviewDelay);
        } else {
            ShowPreview();
        }
    } else {
        // The list box may have scrolled by itself to show the selection, so the thumb is placed
        // again.
        MoveGridThumb();
    }
    // The flag is false during the first call after a refill, which keeps the grid still until the
    // next change of selection.
    if (m_bGridAnimation && m_bAnimated)
        PlayGridAnimation();
    m_bGridAnimation = TRUE;
}

// Draws the selected entry's preview inside its own grid cell, without opening the large preview.
void CDocReadyDlg1::PlayGridAnimation()
{
    const int nSel = m_grid.GetCurSel();
    if (nSel < 0 || nSel >= m_list.Keys().size())
        return;
    CRect cell;
    m_grid.GetItemRect(nSel, &cell);
    m_grid.DrawPreview(cell, CString(m_list.Keys()[nSel]));
}

void CDocReadyDlg1::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPreviewTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Timers repeat until killed; this one is meant to fire once.
    KillTimer(kPreviewTimer);
    // The selection may have moved to a still template within the delay. That one has been shown
    // already, and the timer was left running.
    if (m_bAnimated)
        ShowPreview();
}

// ---- preview -------------------------------------------------------------------------------------

void CDocReadyDlg1::DeletePreviewDocument()
{
    if (!m_pPreviewDoc)
        return;
    // The view must let go of the document before it is deleted. An animated template goes to the
    // HTML control without being attached to this view, hence the comparison.
    if (m_pPreview && m_pPreview->GetDocument() == m_pPreviewDoc)
        m_pPreviewDoc->RemoveView(m_pPreview);
    delete m_pPreviewDoc;
    m_pPreviewDoc = nullptr;
}

// Lays out the dialog for the current preview mode. With the mode off it hides both previews and
// gives the grid its full rectangle. With it on it opens the selected template, shows its first
// page in one of the two controls and narrows the grid. Callers must set m_nPreviewMode first.
void CDocReadyDlg1::ShowPreview()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor restores the cursor on every way out, including the early returns below.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;

    // Shrunk to nothing so the previous page is not visible while the next one loads, or when the
    // method returns early.
    if (m_pPreview)
        m_pPreview->MoveWindow(-1, -1, 0, 0);
    CRect grid = kGridRect;
    if (!m_nPreviewMode) {
        if (m_pPreview)
            m_pPreview->ShowWindow(SW_HIDE);
        if (m_pHtml && m_pHtml->GetSafeHwnd())
            m_pHtml->ShowWindow(SW_HIDE);
    } else {
        const int nSel = m_grid.GetCurSel();
        if (nSel < 0 || nSel >= m_list.Keys().size())
            return;
        const CString path = ResolveTemplatePath(CString(m_list.Keys()[nSel]), FALSE);
        // Deleted before the path is tested, so a template that cannot be opened leaves no earlier
        // document behind.
        DeletePreviewDocument();
        if (path.isEmpty())
            return;
        // A damaged template shows no preview.
        CDtpDocument* pDoc = CDtpPreview::OpenForPreview(path);
        if (!pDoc)
            return;
        m_pPreviewDoc = pDoc;
        auto* pPage = static_cast<CDtpPage*>(pDoc->m_pages.GetHead());
        // One control is hidden before the other is shown, as both occupy the same area.
        if (m_bAnimated && m_pHtml && m_pHtml->GetSafeHwnd()) {
            if (m_pPreview)
                m_pPreview->ShowWindow(SW_HIDE);
            pPage->ReformatTextsForPrinter(m_pHtml);
            m_pHtml->ShowPagePreview(pDoc, 0);
            m_pHtml->ShowWindow(SW_SHOW);
        } else if (m_pPreview) {
            if (m_pHtml && m_pHtml->GetSafeHwnd())
                m_pHtml->ShowWindow(SW_HIDE);
            // The view needs its document before the page is reformatted for it and painted.
            pDoc->AddView(m_pPreview);
            CRect frame = PreviewArea(kGridRect);
            if (CWnd* pFrame = GetDlgItem(int(kIdPreviewFrame)))
                frame = ChildRect(this, pFrame);
            const CRect page = FitPage(frame, pPage->m_nWidth, pPage->m_nHeight);
            m_pPreview->MoveWindow(&page);
            pPage->ReformatTextsForPrinter(m_pPreview);
            m_pPreview->ShowWindow(SW_SHOW);
            m_pPreview->Invalidate(FALSE);
        }
        // One quarter of the width stays for the grid; PreviewArea starts exactly there.
        grid.right = grid.left + grid.Width() / 4;
    }
    m_grid.MoveWindow(&grid);
    if (CWnd* pFrame = GetDlgItem(int(kIdPreviewFrame)))
        pFrame->ShowWindow(m_nPreviewMode ? SW_SHOW : SW_HIDE);
    MoveGridThumb();
    // Set by a change of selection. The strip from three quarters of the grid's width to the
    // dialog's right edge is repainted, at its full height.
    if (m_bRepaint) {
        CRect rc;
        GetClientRect(&rc);
        rc.left = kGridRect.left + kGridRect.Width() * 3 / 4;
        InvalidateRect(&rc, FALSE);
        m_bRepaint = FALSE;
    }
}

void CDocReadyDlg1::OnShowPreview()
{
    // An own template cannot be deleted while its preview is open; OnHidePreview enables the
    // button again.
    if (g_nDocType == kOwnTemplates)
        EnableButton(m_pictureButtons[0], FALSE);
    const int nSel = m_grid.GetCurSel();
    if (nSel < 0)
        return;
    // Set before ShowPreview and SetFirstColumn, since both depend on the mode.
    m_nPreviewMode = 1;
    ShowButton(m_btnPreviewShow, FALSE);
    ShowButton(m_btnPreviewBack, TRUE);
    ShowPreview();
    // The frame behind the preview is painted with the dialog.
    const CRect area = PreviewArea(kGridRect);
    InvalidateRect(&area, FALSE);
    // Fewer columns fit beside the preview, so the selected template's column is brought to the
    // front.
    SetFirstColumn(nSel / kRows);
    RepaintGridScrollBar();
}

void CDocReadyDlg1::OnHidePreview()
{
    // Without a selection there is nothing to delete, and the button stays disabled.
    if (g_nDocType == kOwnTemplates && m_grid.GetCurSel() >= 0)
        EnableButton(m_pictureButtons[0], TRUE);
    m_nPreviewMode = 0;
    // Drops a delayed animated preview that is still waiting.
    KillTimer(kPreviewTimer);
    ShowButton(m_btnPreviewBack, FALSE);
    ShowButton(m_btnPreviewShow, TRUE);
    ShowPreview();
    // Four columns in view again: the first visible one stays within the list.
    SetFirstColumn(GetFirstColumn());
    RepaintGridScrollBar();
    // Released after ShowPreview has hidden both controls, so neither is on screen without its
    // document.
    DeletePreviewDocument();
    Invalidate(FALSE);
}

// ---- grid cells ----------------------------------------------------------------------------------

void CDocReadyDlg1::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == int(kIdGrid) && lpDrawItemStruct) {
        DrawGridCell(lpDrawItemStruct);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// Paints the part of the dialog's background at rcDialog, in dialog coordinates, to rcTarget, in
// those of the device context. It uses the skin picture, else the packed one, else white.
void CDocReadyDlg1::PaintBackgroundPiece(CDC* pDC, const CRect& rcDialog, const CRect& rcTarget)
{
    if (m_background.IsAllocated()) {
        KitBitmap piece;
        piece.image = m_background.image.copy(rcDialog.left, rcDialog.top, rcDialog.Width(), rcDialog.Height());
        piece.nBitsPerPixel = 24;
        KitPaint(pDC, piece, rcTarget);
    } else if (m_hBackground) {
        // The packed picture tiles the dialog: the piece starts at the same place in its tile.
        const int w = DIBWidth(m_hBackground);
        const int h = DIBHeight(m_hBackground);
        if (w <= 0 || h <= 0)
            return;
        // With a tile 200 wide, a piece at x 450 starts at 450 % 200 = 50 within the tile.
        const CRect src(rcDialog.left % w, rcDialog.top % h, rcDialog.left % w + rcDialog.Width(),
                        rcDialog.top % h + rcDialog.Height());
        PaintDIB(pDC, &rcTarget, m_hBackground, &src, nullptr);
    } else {
        pDC->FillSolidRect(&rcTarget, RGB(255, 255, 255));
    }
}

// Paints a cell in layers: background, selection frame, empty places below the last entry,
// thumbnail, caption, animation mark. The size comes from the cell constants rather than from
// rcItem, and names and captions are found by the item's index.
void CDocReadyDlg1::DrawGridCell(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    const QStringList& names = m_list.Keys();
    const int nItem = int(lpDIS->itemID);
    const CRect cell(CPoint(lpDIS->rcItem.left, lpDIS->rcItem.top), CSize(kCellWidth, kCellHeight));
    // The grid's place in the dialog; adding it turns grid coordinates into dialog coordinates.
    const CPoint origin = ChildRect(this, &m_grid).TopLeft();
    // 1. The dialog's background behind the cell: the grid looks transparent.
    PaintBackgroundPiece(pDC, cell + origin, cell);
    // Tested after the background, so an item without an entry is still cleared.
    if (nItem < 0 || nItem >= names.size())
        return;
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    // 2. The frame of the selected cell.
    if (bSelected) {
        CPen red(PS_SOLID, 2, RGB(255, 0, 0));
        CPen* pOld = pDC->SelectObject(&red);
        // Without an empty brush the rectangle would fill the cell and hide the background.
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(cell.left + 1, cell.top + 1, cell.left + 104, cell.top + 104);
        pDC->SelectObject(pOld);
    }
    // 3. The empty cells under the last entry.
    if (nItem == names.size() - 1) {
        // These places have no items and so get no draw call of their own. If kRows is 4, 10
        // entries leave (4 - 2) % 4 = 2 places; the outer remainder turns a full column's 4 into
        // 0.
        const int nEmpty = (kRows - int(names.size()) % kRows) % kRows;
        for (int i = 1; i <= nEmpty; ++i) {
            CRect below = cell;
            below.OffsetRect(0, kCellHeight * i);
            PaintBackgroundPiece(pDC, below + origin, below);
        }
    }
    // 4. The thumbnail at its own size, centred in the 100 by 100 box; the blank document is a
    // white page.
    const CString name(names[nItem]);
    // A page of 70 by 100 drawn directly, since the blank document has no file to take a thumbnail
    // from.
    if (name.isEmpty()) {
        CPen grey(PS_SOLID, 1, RGB(160, 160, 160));
        CPen* pOld = pDC->SelectObject(&grey);
        pDC->SelectStockObject(WHITE_BRUSH);
        pDC->Rectangle(cell.left + 17, cell.top + 2, cell.left + 87, cell.top + 102);
        pDC->SelectObject(pOld);
    } else if (HDIB hThumb = LoadTemplateThumbnail(name)) {
        const int w = DIBWidth(hThumb);
        const int h = DIBHeight(hThumb);
        const CRect box(cell.left + 2, cell.top + 2, cell.left + 102, cell.top + 102);
        // A thumbnail 80 wide starts 10 pixels inside the box; one wider than 100 gets a negative
        // offset and overlaps both sides equally.
        const CRect dst(CPoint(box.left + (box.Width() - w) / 2, box.top + (box.Height() - h) / 2), CSize(w, h));
        const CRect src(0, 0, w, h);
        PaintDIB(pDC, &dst, hThumb, &src, nullptr);
        // The handle belongs to this method and is freed after painting.
        FreeDib(hThumb);
    } else if (CProgramSettings* pSettings = CProgramSettings::Get(); pSettings && pSettings->m_nSavePreview) {
        MakeThumbnail(name, cell);
    }
    // 5. The display name.
    const QStringList& captions = m_list.Captions();
    const CString caption(nItem < captions.size() ? captions[nItem] : QString());
    pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = pDC->GetTextColor();
    if (bSelected)
        pDC->SetTextColor(RGB(255, 0, 0));
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);
    pDC->TextOut(cell.left + 50, cell.top + 105, caption);
    pDC->SetTextAlign(oldAlign);
    pDC->SetTextColor(oldColour);
    // 6. The mark of an animated template.
    if (m_animated.contains(QString(name), Qt::CaseInsensitive)) {
        const QImage icon = BitmapResources::Lookup(kAnimatedIcon);
        if (!icon.isNull())
            pDC->StretchImage(cell.left + 70, cell.top + 70, icon.width(), icon.height(), icon, 0, 0, icon.width(),
                              icon.height(), SRCCOPY);
    }
}

// Opens the template, shows it in a temporary view the size of the cell and saves its picture in
// the template's own folder under the thumbnail name. This runs inside the drawing of a cell, so
// it costs a document load for each entry that lacks a picture. An unresolved or unreadable
// template is passed over.
void CDocReadyDlg1::MakeThumbnail(const CString& fileName, const CRect& rcCell)
{
    const CString path = ResolveTemplatePath(fileName, FALSE);
    if (path.isEmpty())
        return;
    if (CDtpDocument* pDoc = CDtpPreview::OpenForPreview(path)) {
        auto* pView = new CDtpPreview(rcCell, &m_grid);
        if (pView->GetSafeHwnd()) {
            pDoc->AddView(pView);
            CDtpPreview::FillCoverPictures(pDoc);
            pDoc->SaveThumbnail(
                CString(QFileInfo(path).absolutePath() + u'/' + QString(TemplateThumbnailName(fileName))));
            // The view is detached first, then destroyed with its window, and the document goes
            // last.
            pDoc->RemoveView(pView);
            pView->DestroyWindow(); // the view deletes itself with its window
        } else {
            // A view that got no window will not delete itself.
            delete pView;
        }
        delete pDoc;
    }
}

// ---- scrolling -----------------------------------------------------------------------------------

void CDocReadyDlg1::SetFirstColumn(int nColumn)
{
    // Callers may pass any column, even -1 or one past the end; the clamp uses the current count
    // and preview mode.
    const int nFirst = std::clamp(nColumn, 0, LastFirstColumn(m_nGridCount, m_nPreviewMode));
    if (m_grid.GetSafeHwnd() && m_grid.GetCount() > 0)
        m_grid.SetTopIndex(nFirst * kRows);
    // Called even with an empty grid, so the thumb returns to its start.
    MoveGridThumb();
}

void CDocReadyDlg1::MoveGridThumb()
{
    const int nOffset = GridThumbOffset(m_nGridCount, m_nPreviewMode, GetFirstColumn());
    // An unchanged place causes no repaint. OnLButtonUp stores -1 beforehand when it needs one
    // regardless.
    if (nOffset == m_nGridThumb)
        return;
    m_nGridThumb = nOffset;
    RepaintGridScrollBar();
}

void CDocReadyDlg1::ScrollGridColumn(BOOL bRight)
{
    SetFirstColumn(GetFirstColumn() + (bRight ? 1 : -1));
}

// Scrolls the kind pictures so that nFirst is at the top, as far as the list allows, and places
// the thumb in proportion. When the pictures fit in the slots, both stay at 0.
void CDocReadyDlg1::SetFirstKind(int nFirst)
{
    const int nTotal = m_kindList.GetTotal();
    const int nSpan = nTotal - CKindList::kSlots;
    const int n = std::clamp(nFirst, 0, std::max(0, nSpan));
    m_kindList.SetFirstVisible(n);
    // Multiplying before dividing keeps the fraction of a step that a rounded step size would
    // lose. The division is skipped when there is nothing to scroll.
    m_nKindThumb = nSpan > 0 ? std::min(kKindThumbMax, n * kKindTravel / nSpan) : 0;
    RepaintKindScrollBar();
}

void CDocReadyDlg1::ScrollKindList(BOOL bDown)
{
    SetFirstKind(m_kindList.GetFirstVisible() + (bDown ? 1 : -1));
}

void CDocReadyDlg1::RepaintGridScrollBar()
{
    if (GetSafeHwnd())
        InvalidateRect(&kGridTrack, FALSE);
}

void CDocReadyDlg1::RepaintKindScrollBar()
{
    if (GetSafeHwnd())
        InvalidateRect(&kKindTrack, FALSE);
}

// Handles the two scroll bars painted on the dialog. On a thumb a drag begins. On the rest of the
// grid's track the press is just noted and acted on at release, while the kind track pages by a
// full set of slots at once. Bars without anything to scroll let the click through.
void CDocReadyDlg1::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nVisible = m_nPreviewMode ? kRows : kRows * 4;
    if (kGridTrack.PtInRect(point) && m_nGridCount > nVisible) {
        if (GridThumbRect().PtInRect(point)) {
            m_bGridDrag = TRUE;
            m_nGridDragStart = point.x;
            m_nGridThumbStart = m_nGridThumb;
            // With the capture, moves and the release still arrive after the pointer leaves the
            // dialog.
            SetCapture();
        } else {
            m_bGridTrackPress = TRUE;
        }
        return;
    }
    const int nSpan = m_kindList.GetTotal() - CKindList::kSlots;
    if (kKindTrack.PtInRect(point) && nSpan > 0) {
        const CRect thumb = KindThumbRect();
        if (thumb.PtInRect(point)) {
            m_bKindDrag = TRUE;
            m_nKindDragStart = point.y;
            m_nKindThumbStart = m_nKindThumb;
            SetCapture();
        } else if (point.y < thumb.top) {
            SetFirstKind(m_kindList.GetFirstVisible() - CKindList::kSlots);
        } else {
            SetFirstKind(m_kindList.GetFirstVisible() + CKindList::kSlots);
        }
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CDocReadyDlg1::OnMouseMove(UINT nFlags, CPoint point)
{
    // A move that reaches the dialog means the pointer has left the kind list, so its hover face
    // is dropped.
    if (m_kindList.IsHovering())
        m_kindList.ClearHover();
    if (m_bGridDrag) {
        // The grid itself does not scroll during the drag; it follows when the button is released.
        m_nGridThumb = std::clamp(m_nGridThumbStart + point.x - m_nGridDragStart, 0, kGridThumbMax);
        RepaintGridScrollBar();
        return;
    }
    if (m_bKindDrag) {
        const int nSpan = m_kindList.GetTotal() - CKindList::kSlots;
        // Here the list does scroll along. Half the travel is added for rounding to the nearest
        // row: with a travel of 200, a span of 5 and the thumb at 90, (450 + 100) / 200 gives row
        // 2.
        m_nKindThumb = std::clamp(m_nKindThumbStart + point.y - m_nKindDragStart, 0, kKindThumbMax);
        if (nSpan > 0)
            m_kindList.SetFirstVisible((m_nKindThumb * nSpan + kKindTravel / 2) / kKindTravel);
        RepaintKindScrollBar();
        return;
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CDocReadyDlg1::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bGridDrag) {
        m_bGridDrag = FALSE;
        ReleaseCapture();
        // The thumb snaps to the column it is nearest.
        const int nSpan = GridColumns(m_nGridCount) - VisibleColumns(m_nPreviewMode);
        // Half a step is added before dividing: with a step of 100, a thumb at 160 gives 210 / 100
        // = 2. A span or step of 0 gives column 0, which also avoids dividing by zero.
        const int nStep = nSpan > 0 ? kGridTravel / nSpan : 0;
        const int nColumn = nStep > 0 ? (m_nGridThumb + nStep / 2) / nStep : 0;
        // No real offset is -1, so MoveGridThumb sees a change and repaints the thumb at the
        // column's exact place.
        m_nGridThumb = -1;
        SetFirstColumn(nColumn);
        return;
    }
    if (m_bGridTrackPress) {
        m_bGridTrackPress = FALSE;
        // Releasing the button outside the track cancels the press.
        if (!kGridTrack.PtInRect(point))
            return;
        const CRect thumb = GridThumbRect();
        const int nFirst = GetFirstColumn();
        const int nView = VisibleColumns(m_nPreviewMode);
        const int nLast = LastFirstColumn(m_nGridCount, m_nPreviewMode);
        // Left of the thumb goes back one view. Right of it goes on one view, or straight to the
        // last column when fewer than three remain. A release on the thumb itself does nothing.
        if (point.x < thumb.left)
            SetFirstColumn(nFirst - nView);
        else if (point.x >= thumb.right)
            SetFirstColumn(nLast - nFirst < 3 ? nLast : nFirst + nView);
        return;
    }
    if (m_bKindDrag) {
        m_bKindDrag = FALSE;
        ReleaseCapture();
        // Places the thumb exactly where the row reached by the drag belongs.
        SetFirstKind(m_kindList.GetFirstVisible());
        return;
    }
    CDialog::OnLButtonUp(nFlags, point);
}

// ---- painting ------------------------------------------------------------------------------------

BOOL CDocReadyDlg1::OnEraseBkgnd(CDC*)
{
    // OnPaint draws the background itself, so nothing is erased first.
    return TRUE;
}

void CDocReadyDlg1::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_background.IsAllocated())
        KitPaint(&dc, m_background, CRect(0, 0, m_background.image.width(), m_background.image.height()));
    else if (m_hBackground)
        TileDIB(&dc, &client, m_hBackground, nullptr);
    else
        dc.FillSolidRect(&client, RGB(255, 236, 215));
    // Counted in cells, not columns; OnLButtonDown uses the same limit, so a thumb that is not
    // painted cannot be dragged.
    const int nVisible = m_nPreviewMode ? kRows : kRows * 4;
    if (m_hScrollThumb && m_nGridCount > nVisible) {
        const CRect thumb = GridThumbRect();
        const CRect src(0, 0, DIBWidth(m_hScrollThumb), DIBHeight(m_hScrollThumb));
        PaintDIB(&dc, &thumb, m_hScrollThumb, &src, nullptr);
    }
    // The user's own templates have no kind list, hence no thumb for it.
    if (m_hKindThumb && m_kindList.GetTotal() > CKindList::kSlots && g_nDocType != kOwnTemplates) {
        const CRect thumb = KindThumbRect();
        const CRect src(0, 0, DIBWidth(m_hKindThumb), DIBHeight(m_hKindThumb));
        PaintDIB(&dc, &thumb, m_hKindThumb, &src, nullptr);
    }
    if (m_nPreviewMode) {
        if (CWnd* pFrame = GetDlgItem(int(kIdPreviewFrame))) {
            const CRect frame = ChildRect(this, pFrame);
            dc.FillSolidRect(&frame, RGB(230, 230, 230));
        }
    }
}

// ---- commands ------------------------------------------------------------------------------------

BOOL CDocReadyDlg1::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Command ids 11 to 99 stand for rows 0 to 88 of the sub-kind combo: id 14 selects row 3. An
    // id beyond the filled rows is left to the normal routing.
    if (nCode == 0 && nID >= 11 && nID <= 99 && m_pSubKindCombo && int(nID) - 11 < m_pSubKindCombo->GetCount()) {
        const int nOld = m_pSubKindCombo->GetCurSel();
        m_pSubKindCombo->SetCurSel(int(nID) - 11);
        m_grid.ShowWindow(SW_SHOW);
        // The button of the row chosen before is repainted to match the new choice.
        if (CWnd* pOld = GetDlgItem(nOld + 11))
            pOld->Invalidate(FALSE);
        OnSelchangeSubKind();
    }
    // The command still goes through the message map after the selection has changed.
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocReadyDlg1::OnGridDblClk()
{
    // Only a double click on a cell chooses; one beside the cells is ignored.
    CPoint point;
    GetCursorPos(&point);
    m_grid.ScreenToClient(&point);
    BOOL bOutside = TRUE;
    // ItemFromPoint gives the nearest item even for a point beside the cells, so its index alone
    // does not prove a hit.
    const UINT nItem = m_grid.ItemFromPoint(point, bOutside);
    if (bOutside || int(nItem) != m_grid.GetCurSel())
        return;
    OnOK();
}

void CDocReadyDlg1::OnOK()
{
    // With no templates in the list the choice is a blank document.
    if (m_nGridCount == 0) {
        m_strTemplateFile.Empty();
        CDialog::OnOK();
        return;
    }
    const int nSel = m_grid.GetSafeHwnd() ? m_grid.GetCurSel() : -1;
    if (nSel < 0 || nSel >= m_list.Keys().size())
        return;
    // Taken from the grid again, because OnSelchangeDetailKind may have emptied the stored name.
    m_strTemplateFile = CString(m_list.Keys()[nSel]);
    // A template in neither folder is reported and the browser stays for another choice; the
    // blank document's name is empty.
    if (!m_strTemplateFile.isEmpty() && ResolveTemplatePath(m_strTemplateFile, TRUE).isEmpty())
        return;
    CDialog::OnOK();
}

void CDocReadyDlg1::OnKindButton(UINT nID)
{
    // The message map sends the whole range of picture button ids here; deleting is the one
    // command handled.
    if (nID != kIdDelete)
        return;
    const int nSel = m_grid.GetCurSel();
    if (m_grid.GetCount() > 0 && nSel >= 0 && nSel < m_list.Keys().size()) {
        CString question;
        question.LoadString(IDS_DELETE_TEMPLATE);
        if (AfxMessageBox(question, MB_OKCANCEL) != IDOK)
            return;
        // The second sub-kind's code names the section; with fewer than two sub-kinds the fixed
        // one is used.
        const CString section = m_subKindCodes.size() > 1 ? CString(m_subKindCodes[1]) : CString(kUserTemplateSection);
        // When the template was not deleted, the list and the display stay as they are.
        if (!DeleteUserTemplate(section, CString(m_list.Keys()[nSel])))
            return;
    }
    m_pictureButtons[0].Invalidate(FALSE);
    m_grid.ShowWindow(SW_SHOW);
    // Reads the shortened list again, which also brings m_nGridCount up to date for the tests
    // below.
    OnSelchangeSubKind();
    if (m_nGridCount == 0) {
        EnableButton(m_btnPreviewBack, FALSE);
        EnableButton(m_btnPreviewShow, FALSE);
    }
    const int nColumns = GridColumns(m_nGridCount);
    if (nColumns <= 3) {
        // The place freed to the right of the last column must show the background again: with 2
        // columns it starts at 230 + 260 = 490.
        const CRect rc(230 + 130 * nColumns, 30, 750, 468);
        InvalidateRect(&rc, FALSE);
    }
    if (m_nGridThumb != 0) {
        m_nGridThumb = 0;
        RepaintGridScrollBar();
    }
}

void CDocReadyDlg1::EnableButton(COlvenarButton& button, BOOL bEnable)
{
    // The lists call this before OnInitDialog has created the buttons, and such calls are ignored.
    if (button.GetSafeHwnd())
        button.EnableWindow(bEnable);
}

void CDocReadyDlg1::ShowButton(COlvenarButton& button, BOOL bShow)
{
    if (button.GetSafeHwnd())
        button.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CDocReadyDlg1::OnDestroy()
{
    KillTimer(kPreviewTimer);
    // The document goes while the view still exists, so that the view can be detached from it.
    DeletePreviewDocument();
    if (m_pPreview) {
        m_pPreview->DestroyWindow(); // the view deletes itself with its window
        m_pPreview = nullptr;
    }
    if (m_pHtml) {
        if (m_pHtml->GetSafeHwnd())
            m_pHtml->DestroyWindow();
        delete m_pHtml;
        m_pHtml = nullptr;
    }
    // The base class comes last, after the child windows and their objects have been released.
    CDialog::OnDestroy();
}

void CDocReadyDlg1::OnHelpButton()
{
    // Help is left to the main window; nothing is sent when there is none or when this dialog is
    // itself the main window.
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain != this && pMain->GetSafeHwnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP);
}
