/*
 * Shows the diary's entries as lines of text, lets the user add, change and remove them, and notes
 * what became of each one. Three sequences are kept together: line i of m_list shows m_records[i],
 * while m_editCodes also keeps a code for every deleted entry it was given and so can be longer.
 * CodeIndexOfLine translates from the first two to the third. m_records has to be filled before
 * the dialog opens, because OnInitDialog builds the lines and the codes from it.
 */
#include "document/CDiaryIndexDlg.h"

#include "controls/SkinBitmap.h"
#include "document/CDiaryPropertyDlg.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DiaryDialogRunner.h"
#include "document/DiaryNode.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/MessageMap.h"
#include "resources/DiaryDialogs.h"
#include "text/CDrawText.h"

#include <QFontMetrics>

IMPLEMENT_DYNAMIC(CDiaryIndexDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CDiaryIndexDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_DIARY_INDEX_NEW, &CDiaryIndexDlg::OnNew)
    ON_BN_CLICKED(IDC_DIARY_INDEX_MODIFY, &CDiaryIndexDlg::OnModify)
    ON_BN_CLICKED(IDC_DIARY_INDEX_DELETE, &CDiaryIndexDlg::OnDelete)
    ON_LBN_SELCHANGE(IDC_DIARY_INDEX_LIST, &CDiaryIndexDlg::OnSelChange)
    ON_LBN_DBLCLK(IDC_DIARY_INDEX_LIST, &CDiaryIndexDlg::OnDblClk)
END_MESSAGE_MAP()

CDiaryIndexDlg::CDiaryIndexDlg(CWnd* pParent) : CBaseDlg(IDD_DIARY_INDEX, pParent)
{
    // The templates are registered once, by whichever dialog needs one first; later constructions
    // find theirs and skip this.
    if (!DialogTemplate::Find(IDD_DIARY_INDEX))
        RegisterDiaryDialogs();
}

CDiaryIndexDlg::~CDiaryIndexDlg()
{
    // The records are deleted here, so each one must come from new and must not be deleted
    // elsewhere.
    for (DiaryNode* pNode : m_records)
        delete pNode;
}

CString CDiaryIndexDlg::LineOf(const DiaryNode* pNode)
{
    if (!pNode)
        return CString();
    // A missing text counts as empty but the blank stays, so a record with just the title "Trip"
    // gives " Trip".
    const CString date = pNode->m_pDateText ? pNode->m_pDateText->m_strText : CString();
    const CString title = pNode->m_pTitleText ? pNode->m_pTitleText->m_strText : CString();
    return CString(date + u' ' + title);
}

void CDiaryIndexDlg::EnableControl(UINT nID, BOOL bEnable)
{
    if (CWnd* pCtl = GetDlgItem(int(nID)))
        pCtl->EnableWindow(bEnable);
}

BOOL CDiaryIndexDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_list.SubclassDlgItem(IDC_DIARY_INDEX_LIST, this);
    // The codes describe changes made since this opening, so they restart with one editUnchanged
    // per record.
    m_editCodes.clear();
    for (const DiaryNode* pNode : m_records) {
        m_list.AddString(LineOf(pNode));
        m_editCodes.push_back(editUnchanged);
    }
    UpdateHorizontalExtent();
    MakeTemplateButton(IDC_DIARY_INDEX_DELETE, m_btnDelete);
    MakeTemplateButton(IDC_DIARY_INDEX_MODIFY, m_btnModify);
    MakeTemplateButton(IDC_DIARY_INDEX_NEW, m_btnNew);
    MakeTemplateButton(IDOK, m_btnOK);
    MakeTemplateButton(IDCANCEL, m_btnCancel);
    const int nLines = m_list.GetCount();
    if (nLines > 0) {
        // The last remaining entry cannot be deleted, hence more than one line is needed.
        EnableControl(IDC_DIARY_INDEX_DELETE, nLines > 1);
        m_nSelected = nLines - 1;
        m_list.SetCurSel(m_nSelected);
    } else {
        EnableControl(IDOK, FALSE);
        EnableControl(IDC_DIARY_INDEX_MODIFY, FALSE);
    }
    m_group.SubclassDlgItem(IDC_DIARY_INDEX_GROUP, this);
    return TRUE;
}

BOOL CDiaryIndexDlg::OnEraseBkgnd(CDC*)
{
    PaintTiledBackground(this);
    // TRUE says the background is done, so no default erase follows over the tiles.
    return TRUE;
}

int CDiaryIndexDlg::CodeIndexOfLine(int nLine) const
{
    int nSeen = -1;
    for (int i = 0; i < int(m_editCodes.size()); ++i) {
        if (m_editCodes[std::size_t(i)] == editDeleted)
            continue;
        if (++nSeen == nLine)
            return i;
    }
    return -1;
}

void CDiaryIndexDlg::UpdateHorizontalExtent()
{
    if (!m_list.GetSafeHwnd())
        return;
    const QFontMetrics metrics(m_list.GetWidget() ? m_list.GetWidget()->font() : QFont());
    int nWidest = 0;
    // Measured afresh over all lines, so the scroll range also shrinks when the widest line goes.
    for (int i = 0; i < m_list.GetCount(); ++i)
        nWidest = std::max(nWidest, metrics.horizontalAdvance(m_list.GetText(i)));
    m_list.SetHorizontalExtent(nWidest + 10);
}

void CDiaryIndexDlg::UpdateButtons()
{
    const int nLines = m_list.GetCount();
    EnableControl(IDC_DIARY_INDEX_DELETE, nLines > 1);
    EnableControl(IDC_DIARY_INDEX_MODIFY, nLines > 0);
    EnableControl(IDOK, nLines > 0);
    EnableControl(IDCANCEL, TRUE);
}

void CDiaryIndexDlg::OnNew()
{
    CDiaryPropertyDlg dlg(this);
    dlg.m_bNewEntry = TRUE;
    // The header of the page on show, its texts emptied, as the new-entry command does.
    if (CDtpPage* pPage = m_pDocument ? m_pDocument->GetCurrentPage() : nullptr)
        pPage->CopyDiaryHeaderTo(&dlg.m_record);
    // The copied header belongs to an entry that has pages; the new one has none yet.
    // CDiaryPropertyDlg::OnReset also reads a null first page as a new entry and goes back to
    // today.
    dlg.m_record.m_pFirstPage = nullptr;
    if (dlg.m_record.m_pDateText)
        dlg.m_record.m_pDateText->m_strText.clear();
    if (dlg.m_record.m_pTitleText)
        dlg.m_record.m_pTitleText->m_strText.clear();
    if (RunDiaryDialog(dlg) != IDOK)
        return;
    // dlg.m_record ends with this function, so the entry is copied to a node that m_records owns.
    auto* pNode = new DiaryNode;
    pNode->CopyFrom(&dlg.m_record);
    m_records.push_back(pNode);
    // Record, code and line are all appended together; this keeps added codes behind those of the
    // given entries.
    m_editCodes.push_back(editAdded);
    m_nSelected = m_list.AddString(LineOf(pNode));
    m_list.SetCurSel(m_nSelected);
    UpdateHorizontalExtent();
    EnableControl(IDOK, TRUE);
    EnableControl(IDC_DIARY_INDEX_MODIFY, TRUE);
    EnableControl(IDC_DIARY_INDEX_DELETE, TRUE);
    EnableControl(IDCANCEL, TRUE);
}

void CDiaryIndexDlg::OnModify()
{
    const int nLine = m_list.GetCurSel();
    if (nLine < 0 || nLine >= int(m_records.size()))
        return;
    DiaryNode* pNode = m_records[std::size_t(nLine)];
    CDiaryPropertyDlg dlg(this);
    // The property dialog edits a copy, so Cancel leaves the entry as it was.
    dlg.m_record.CopyFrom(pNode);
    if (RunDiaryDialog(dlg) != IDOK)
        return;
    pNode->CopyFrom(&dlg.m_record);
    // The line's text is replaced by deleting and inserting at the same index, after which the
    // selection has to be set again.
    m_list.DeleteString(UINT(nLine));
    m_list.InsertString(nLine, LineOf(pNode));
    m_list.SetCurSel(nLine);
    m_nSelected = nLine;
    const int nCode = CodeIndexOfLine(nLine);
    // An added entry stays editAdded when changed, since the caller has no earlier entry to
    // update.
    if (nCode >= 0 && m_editCodes[std::size_t(nCode)] != editAdded)
        m_editCodes[std::size_t(nCode)] = editChanged;
    UpdateHorizontalExtent();
}

void CDiaryIndexDlg::OnDelete()
{
    const int nLine = m_list.GetCurSel();
    if (nLine < 0 || nLine >= int(m_records.size()))
        return;
    CString question;
    question.LoadString(IDS_DELETE_QUESTION);
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const int nCode = CodeIndexOfLine(nLine);
    if (nCode >= 0) {
        if (m_editCodes[std::size_t(nCode)] == editAdded)
            m_editCodes.erase(m_editCodes.begin() + nCode);
        else
            m_editCodes[std::size_t(nCode)] = editDeleted;
    }
    delete m_records[std::size_t(nLine)];
    m_records.erase(m_records.begin() + nLine);
    m_list.DeleteString(UINT(nLine));
    const int nLines = m_list.GetCount();
    m_nSelected = nLines > 0 ? std::min(nLine, nLines - 1) : -1;
    m_list.SetCurSel(m_nSelected);
    UpdateHorizontalExtent();
    UpdateButtons();
}

void CDiaryIndexDlg::OnSelChange()
{
    m_nSelected = std::max(m_list.GetCurSel(), 0);
}

void CDiaryIndexDlg::OnDblClk()
{
    // The double-clicked line is taken over first, because GetSelectedIndex reports m_nSelected
    // after the dialog has ended.
    OnSelChange();
    EndDialog(IDOK);
}
