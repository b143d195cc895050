#pragma once
// The editing view's commands whose dialogs are publishing's: the print options (32817), an
// object's hyperlink (32945) and the page preview (32926). Registered with ViewCommandTargets, so each view offers them the
// two commands; their enabling stays with the view.
#include "framework/wnd/CCmdTarget.h"

class CDtpView;

class CPublishingViewCommands : public CCmdTarget {
public:
    explicit CPublishingViewCommands(CDtpView& view);

    // The print options dialog over the view's options and the document's print settings; OK
    // stores them in both and lays the views out again.
    void OnPrintOptions();
    // The link dialog for the first selected object. The link is not an edit of the page (no
    // undo step), but it is saved with the document: a changed link marks the document modified.
    void OnHyperlink();
    // Shows the view's current page in the page preview; nothing without a page.
    void OnPagePreview();

private:
    CDtpView& m_view;
    DECLARE_MESSAGE_MAP()
};
