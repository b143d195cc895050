#pragma once
// The text field of the text-box dialog: a multi-line edit box whose right-button menu holds
// the editing commands and, while the document has name-list tokens, a sub-menu inserting
// them at the caret. The dialog fills the token list at start-up in the document's order.
#include "framework/ctrl/CEdit.h"
#include "framework/strings/CString.h"

#include <vector>

class CTextEdit : public CEdit {
    DECLARE_DYNAMIC(CTextEdit)
public:
    CTextEdit();
    ~CTextEdit() override;

    // The document's field tokens, each a column caption in "<" and ">"; command 32810 + i
    // inserts token i.
    std::vector<CString> m_fieldTokens;

    // The edit menu (first pop-up of menu 187) at the click point, its field sub-menu greyed
    // while there are no tokens; then the click goes on to the box.
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    // Replaces the selection with the whole token (nothing for a position past the list) and
    // gives the box the focus.
    void OnInsertField(UINT nID);

protected:
    DECLARE_MESSAGE_MAP()
};
