// The editing view's table commands: inserting a table or a timetable over two thirds of the
// page through its dialog, and opening the page's timetable for the document's timetable command.
#include "view/CDtpView.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/Geometry.h"
#include "document/ViewHints.h"
#include "framework/object/CRuntimeClass.h"
#include "text/CDrawTable.h"

// Puts a new table or timetable on the page and opens it, or opens a timetable the page already
// has. InsertTable places the object, enlarges it and takes it back if OnOpen fails. OpenTimetable
// tries the head of the selection, then the page's objects in list order, and inserts a new
// timetable if neither yields one.
void CDtpView::OnInsertTable() { InsertTable(TABLE_KIND_TABLE); }

void CDtpView::OnInsertTimetable() { InsertTable(TABLE_KIND_TIMETABLE); }

void CDtpView::InsertTable(int nKind)
{
    auto* pTable = dynamic_cast<CDrawTable*>(CreateNewObject(RUNTIME_CLASS(CDrawTable), TRUE));
    if (!pTable)
        return;
    PlaceNewObject(pTable);
    if (nKind == TABLE_KIND_TABLE)
        pTable->SetTableKind(TABLE_KIND_TABLE);
    // About two thirds of the page, centred where the default rectangle was.
    if (CDtpPage* pPage = GetCurrentPage()) {
        const int w = (pPage->m_nWidth / 3) * 2, h = (pPage->m_nHeight / 3) * 2;
        CRect& pos = pTable->m_position;
        // Half the missing size goes to each side, so the centre stays put. On a page 900 wide w
        // is 600; a default rectangle from 300 to 400 gives dx = 250 and ends up from 50 to 650.
        const int dx = (pos.left - pos.right + w) / 2, dy = (pos.top - pos.bottom + h) / 2;
        pos.left -= dx;
        pos.right += dx;
        pos.top -= dy;
        pos.bottom += dy;
        pTable->m_rectTracking = pos;
        pTable->m_ptCenter = RectCenter(pos);
    }
    pTable->FillTimetableHeader();
    pTable->UpdateAllViews();
    // A cancelled object returns before the document is marked as modified.
    if (!pTable->OnOpen(this, 1)) {
        CancelNewObject(pTable);
        return;
    }
    UpdateObjectPanel(0);
    GetDocument()->SetModifiedFlag();
}

void CDtpView::OpenTimetable()
{
    CDrawTable* pTable = nullptr;
    if (!m_selection.IsEmpty())
        pTable = dynamic_cast<CDrawTable*>(static_cast<CObject*>(m_selection.GetHead()));
    if (pTable && !pTable->IsTimetable())
        pTable = nullptr;
    if (!pTable) {
        if (CDtpPage* pPage = GetCurrentPage()) {
            for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos && !pTable;) {
                auto* pObj = dynamic_cast<CDrawTable*>(static_cast<CObject*>(pPage->m_objects.GetNext(pos)));
                if (pObj && pObj->IsTimetable())
                    pTable = pObj;
            }
        }
    }
    if (!pTable) {
        InsertTable(TABLE_KIND_TIMETABLE);
        return;
    }
    Select(pTable, FALSE);
    pTable->OnOpen(this, 0);
    UpdateObjectPanel(1);
}
