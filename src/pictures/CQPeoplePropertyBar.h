#pragma once
// The character-parts bar of cartoon-figure documents: a docking dialog bar of template 414.
// The main window creates, docks, shows and hides it and offers it every command first. For now
// the bar shows only its template's controls: it lists no categories or parts, handles none of
// the commands it is offered, and Reload only counts its calls. A picked part reaches the
// active editing view through SendPart.
#include "framework/frame/CDialogBar.h"

class CQPeoplePropertyBar : public CDialogBar {
    DECLARE_DYNAMIC(CQPeoplePropertyBar)
public:
    CQPeoplePropertyBar();
    ~CQPeoplePropertyBar() override;

    // The framework's dialog-bar creation (template 414 is registered first).
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // Refills the category list and the thumbnails for the current variant.
    void Reload();
    // Hands a picked part to the main window's active editing view as its insert-part message
    // (sent, so the view has taken the part before the bar goes on): the category key and id
    // as the part's record, and the part picture's path. FALSE, sending nothing, when no
    // editing view is active or the path is empty.
    BOOL SendPart(const CString& category, int nCategoryId, const CString& partPath);

    int m_nVariant = 0;   // 1 for the second layout variant of the figure
    int m_nReloads = 0;   // how many times the lists were refilled
};
