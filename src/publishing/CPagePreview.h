#pragma once
// The page preview: one page of a document shown whole, scaled to fit the dialog's page area,
// on a grey ground. The page is drawn as a picture, the way the page pictures are made
// (CDtpDocument::DrawPagePicture); its links and text are not live. A double click on the page
// or the exit button closes it.
#include "framework/core/CRect.h"
#include "framework/dialog/CDialog.h"

#include <QImage>

class CDtpDocument;

class CPagePreview : public CDialog {
    DECLARE_DYNAMIC(CPagePreview)
public:
    explicit CPagePreview(CWnd* pParent = nullptr);
    ~CPagePreview() override;
    CPagePreview(const CPagePreview&) = delete;
    CPagePreview& operator=(const CPagePreview&) = delete;

    // Set by the caller before DoModal.
    CDtpDocument* m_pDoc = nullptr;
    int m_nPage = 0;

    // What the dialog shows: the page picture (null without such a page) and where it stands
    // in the client area.
    const QImage& GetPicture() const { return m_picture; }
    const CRect& GetPictureRect() const { return m_rcPicture; }

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    DECLARE_MESSAGE_MAP()

private:
    QImage m_picture;
    CRect m_rcArea;
    CRect m_rcPicture;
};
