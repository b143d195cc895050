#pragma once
// The character-parts bar of cartoon-figure documents: a docking dialog bar of template 414.
// The main window creates, docks, shows and hides it and offers it every command first. For now
// the bar shows only its template's controls: it lists no categories or parts, handles none of
// the commands it is offered, and Reload only counts its calls.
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

    int m_nVariant = 0;   // 1 for the second layout variant of the figure
    int m_nReloads = 0;   // how many times the lists were refilled
};
