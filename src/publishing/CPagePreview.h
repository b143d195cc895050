#pragma once
// The page preview (391 "預覽頁面"): one page of a document shown whole in a CHtmlCtrl over
// the template's page area 1457, playing the page's animation; on the skinned ground of the
// dialogs with the OK button "確定". A double click on the page or the button closes it.
#include "controls/CBaseDlg.h"
#include "framework/core/CRect.h"
#include "publishing/CHtmlCtrl.h"

#include <QImage>

class CDtpDocument;

class CPagePreview : public CBaseDlg {
    DECLARE_DYNAMIC(CPagePreview)
public:
    explicit CPagePreview(CWnd* pParent = nullptr);
    ~CPagePreview() override;
    CPagePreview(const CPagePreview&) = delete;
    CPagePreview& operator=(const CPagePreview&) = delete;

    // Set by the caller before DoModal.
    CDtpDocument* m_pDoc = nullptr;
    int m_nPage = 0;

    // What the dialog shows: the picture on show (null without such a page) and where it stands
    // in the dialog's client area.
    const QImage& GetPicture() const { return m_htmlCtrl.GetFrame(); }
    CRect GetPictureRect() const;
    CHtmlCtrl& GetHtmlCtrl() { return m_htmlCtrl; }

protected:
    BOOL OnInitDialog() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    DECLARE_MESSAGE_MAP()

private:
    CHtmlCtrl m_htmlCtrl;
    CRect m_rcArea;   // the page area in the dialog's client coordinates
};
