/*
 * Gives an edit box its own right-button menu, whose commands come back to the box and act on its
 * text or selection. A field command carries an index into m_fieldTokens, and that token replaces
 * the selection.
 */
#include "text/CTextEdit.h"

#include "framework/menu/CMenu.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/wnd/MessageMap.h"
#include "resources/TextDialogs.h"

IMPLEMENT_DYNAMIC(CTextEdit, CEdit)

BEGIN_MESSAGE_MAP(CTextEdit, CEdit)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(ID_TEXTEDIT_UNDO, &CTextEdit::OnEditUndo)
    ON_COMMAND(ID_TEXTEDIT_CUT, &CTextEdit::OnEditCut)
    ON_COMMAND(ID_TEXTEDIT_COPY, &CTextEdit::OnEditCopy)
    ON_COMMAND(ID_TEXTEDIT_PASTE, &CTextEdit::OnEditPaste)
    ON_COMMAND(ID_TEXTEDIT_CLEAR, &CTextEdit::OnEditClear)
    ON_COMMAND_RANGE(ID_TEXTEDIT_FIELD_FIRST, ID_TEXTEDIT_FIELD_LAST, &CTextEdit::OnInsertField)
END_MESSAGE_MAP()

namespace {
// The field sub-menu's place in the edit pop-up (its eighth item).
constexpr UINT kFieldSubMenuPosition = 7;
} // namespace

CTextEdit::CTextEdit() = default;
CTextEdit::~CTextEdit() = default;

void CTextEdit::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!MenuTemplate::Find(IDR_TEXT_EDIT_MENU))
        RegisterTextDialogs();
    CMenu menu;
    if (menu.LoadMenu(IDR_TEXT_EDIT_MENU)) {
        if (CMenu* pPopup = menu.GetSubMenu(0)) {
            // The sub-menu is addressed by position because it has no command number of its own.
            if (!m_fieldTokens.empty())
                pPopup->EnableMenuItem(kFieldSubMenuPosition, MF_BYPOSITION | MF_ENABLED);
            // TrackPopupMenu wants screen coordinates, while the click arrives relative to the
            // box.
            CPoint screen = point;
            ClientToScreen(&screen);
            pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
        }
        menu.DestroyMenu();
    }
    CEdit::OnRButtonDown(nFlags, point);
}

void CTextEdit::OnEditUndo() { Undo(); }
void CTextEdit::OnEditCut() { Cut(); }
void CTextEdit::OnEditCopy() { Copy(); }
void CTextEdit::OnEditPaste() { Paste(); }
void CTextEdit::OnEditClear() { Clear(); }

void CTextEdit::OnInsertField(UINT nID)
{
    const std::size_t index = nID - ID_TEXTEDIT_FIELD_FIRST;
    // With 3 tokens, indexes 0 to 2 pass and 3 inserts nothing; the command range may be wider
    // than the list.
    if (index >= m_fieldTokens.size())
        return;
    // TRUE lets Undo take the insertion back.
    ReplaceSel(m_fieldTokens[index], TRUE);
    SetFocus();
}
