#pragma once
// The page shown as a web page would show it: a child window that plays the page's animated
// picture (the page's own animation, or every page of a GIF banner) fitted into its area. It
// writes what the page is made of into the preview folder of the user data folder: the picture
// "HtmlPreview/resource/page_1.gif" and the page "HtmlPreview/page1.htm" (template 33057,
// UTF-16 without a byte-order mark), and shows the picture itself. A double click in it ends
// the dialog it sits in as OK.
#include "framework/core/CRect.h"
#include "framework/strings/CString.h"
#include "framework/wnd/CWnd.h"

#include <QImage>
#include <QList>

class CDtpDocument;

class CHtmlCtrl : public CWnd {
    DECLARE_DYNAMIC(CHtmlCtrl)
public:
    static constexpr UINT IDS_PREVIEW_TEMPLATE = 33057;
    // Taken off the right and the bottom of the control for the page's area.
    static constexpr int kMargin = 20;

    CHtmlCtrl();
    ~CHtmlCtrl() override;

    // Creates the control as a visible child in rect with id nID and, with a document, shows
    // its page nPage. Nonzero when the window was created.
    BOOL CreatePagePreview(const CRect& rect, CWnd* pParent, CDtpDocument* pDoc, int nPage, UINT nID);
    // 1 when the page was shown; 0 when there is no such page or the page file cannot be made
    // (the control is then empty).
    BOOL ShowPagePreview(CDtpDocument* pDoc, int nPage);
    // Links of the form "app:..." name no page; the program has no such commands.
    virtual void OnAppLink(const CString& link);

    // The preview folder ("/"-terminated); empty without a user data folder.
    static CString PreviewFolder();
    // The page file's text for a picture of w x h at (left, top).
    static CString PageText(int w, int h, int left, int top, const CString& picturePath);

    // What is shown: the frame on show (null when nothing is), the number of frames and where
    // the picture stands in the control's client area.
    const QImage& GetFrame() const;
    int GetFrameCount() const { return int(m_frames.size()); }
    const CRect& GetPictureRect() const { return m_rcPicture; }
    bool IsLooping() const { return m_bLoop; }

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    DECLARE_MESSAGE_MAP()

private:
    void Clear();
    void LoadPicture(const QString& path);
    void ScheduleNext();

    QList<QImage> m_frames;
    QList<int> m_delays;
    int m_nFrame = 0;
    bool m_bLoop = false;
    CRect m_rcPicture;
};
