/*
 * Lets the user pick entries from one list box into another and keeps the picked records in
 * m_chosen. Lines and records are matched by index alone: line i of m_listAll stands for
 * m_offered[i], and line i of m_listChosen for m_chosen[i]. The buttons and double clicks all go
 * through AddEntry and RemoveEntry, which keep the right-hand box and m_chosen in step. m_offered
 * and the document have to be set before the dialog opens, as OnInitDialog fills the left-hand box
 * from them.
 */
#include "document/CDlgExport.h"

#include "document/CDiaryIndexDlg.h"
#include "document/CDtpDocument.h"
#include "document/DiaryNode.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "resources/DiaryDialogs.h"

#include <QFontMetrics>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDlgExport, CBaseDlg)

BEGIN_MESSAGE_MAP(CDlgExport, CBaseDlg)
    ON_BN_CLICKED(IDC_DIARY_EXPORT_ADD, &CDlgExport::OnAdd)
    ON_BN_CLICKED(IDC_DIARY_EXPORT_ADD_ALL, &CDlgExport::OnAddAll)
    ON_BN_CLICKED(IDC_DIARY_EXPORT_REMOVE, &CDlgExport::OnRemove)
    ON_BN_CLICKED(IDC_DIARY_EXPORT_REMOVE_ALL, &CDlgExport::OnRemoveAll)
    ON_LBN_DBLCLK(IDC_DIARY_EXPORT_ALL, &CDlgExport::OnAdd)
    ON_LBN_DBLCLK(IDC_DIARY_EXPORT_CHOSEN, &CDlgExport::OnRemove)
END_MESSAGE_MAP()

CDlgExport::CDlgExport(CDtpDocument* pDocument, CWnd* pParent)
    : CBaseDlg(IDD_DIARY_EXPORT, pParent)
    , m_pDocument(pDocument)
{
    if (!DialogTemplate::Find(IDD_DIARY_EXPORT))
        RegisterDiaryDialogs();
}

// The record pointers are borrowed, so nothing is deleted here.
CDlgExport::~CDlgExport() = default;

void CDlgExport::UpdateHorizontalExtent(CListBox& list)
{
    // Without a window there is nothing to measure or set.
    if (!list.GetSafeHwnd())
        return;
    const QFontMetrics metrics(list.GetWidget() ? list.GetWidget()->font() : QFont());
    int nWidest = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        nWidest = std::max(nWidest, metrics.horizontalAdvance(list.GetText(i)));
    // The 10 extra pixels keep the end of the widest line off the edge: a 180 pixel line gives an
    // extent of 190.
    list.SetHorizontalExtent(nWidest + 10);
}

BOOL CDlgExport::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_listAll.SubclassDlgItem(IDC_DIARY_EXPORT_ALL, this);
    m_listChosen.SubclassDlgItem(IDC_DIARY_EXPORT_CHOSEN, this);
    // A comic book shows two fixed names instead of entry lines, yet line i is still paired with
    // m_offered[i], so a line without a record cannot be chosen.
    if (m_pDocument && m_pDocument->m_nDocKind == CDtpDocument::kindComicBook) {
        // The comic book's two parts.
        for (UINT id : {IDS_COMIC_COVER, IDS_COMIC_INNER}) {
            CString text;
            text.LoadString(id);
            m_listAll.AddString(text);
        }
    } else {
        for (const DiaryNode* pNode : m_offered)
            m_listAll.AddString(CDiaryIndexDlg::LineOf(pNode));
    }
    // Both boxes start with no selection, so the single-entry buttons do nothing until a line is
    // picked.
    m_listAll.SetCurSel(-1);
    m_listChosen.SetCurSel(-1);
    UpdateHorizontalExtent(m_listAll);
    UpdateHorizontalExtent(m_listChosen);
    MakeTemplateButton(IDC_DIARY_EXPORT_ADD, m_btnAdd);
    MakeTemplateButton(IDC_DIARY_EXPORT_ADD_ALL, m_btnAddAll);
    MakeTemplateButton(IDC_DIARY_EXPORT_REMOVE, m_btnRemove);
    MakeTemplateButton(IDC_DIARY_EXPORT_REMOVE_ALL, m_btnRemoveAll);
    MakeTemplateButton(IDOK, m_btnOK);
    MakeTemplateButton(IDCANCEL, m_btnCancel);
    return TRUE;
}

void CDlgExport::AddEntry(int nIndex)
{
    // Takes in the -1 that GetCurSel gives without a selection, and a line that has no record or a
    // record that has no line.
    if (nIndex < 0 || nIndex >= int(m_offered.size()) || nIndex >= m_listAll.GetCount())
        return;
    DiaryNode* pNode = m_offered[std::size_t(nIndex)];
    if (!pNode)
        return;
    // Compared by record and not by text, so two entries with the same date and title can both be
    // chosen.
    if (std::find(m_chosen.begin(), m_chosen.end(), pNode) == m_chosen.end()) {
        // The line's text and its record are appended together, which keeps their indices equal.
        m_listChosen.AddString(m_listAll.GetText(nIndex));
        m_chosen.push_back(pNode);
    }
    m_listAll.SetCurSel(-1);
    m_listChosen.SetCurSel(-1);
}

void CDlgExport::RemoveEntry(int nIndex)
{
    // Also covers the -1 of an empty selection.
    if (nIndex < 0 || nIndex >= int(m_chosen.size()))
        return;
    m_listChosen.DeleteString(UINT(nIndex));
    m_chosen.erase(m_chosen.begin() + nIndex);
    m_listAll.SetCurSel(-1);
    m_listChosen.SetCurSel(-1);
}

void CDlgExport::OnAdd()
{
    AddEntry(m_listAll.GetCurSel());
    UpdateHorizontalExtent(m_listChosen);
}

void CDlgExport::OnAddAll()
{
    // Entries already chosen are skipped by AddEntry and keep their place: with C chosen out of A,
    // B and C, the result is C, A, B.
    for (int i = 0; i < m_listAll.GetCount(); ++i)
        AddEntry(i);
    UpdateHorizontalExtent(m_listChosen);
}

void CDlgExport::OnRemove()
{
    RemoveEntry(m_listChosen.GetCurSel());
    // Measured again after a removal, since the widest line may have gone.
    UpdateHorizontalExtent(m_listChosen);
}

void CDlgExport::OnRemoveAll()
{
    // Removing the first entry each time moves the rest down by one, so index 0 stays valid until
    // m_chosen is empty and the loop ends.
    while (!m_chosen.empty())
        RemoveEntry(0);
    UpdateHorizontalExtent(m_listChosen);
}
