#pragma once
// The document's commands that publishing carries out: page pictures, the animated GIF, PDF,
// EPUB and HTML exports, mail, the phone picture, own templates, the slideshow, the screen saver,
// the uploads and the web-print reader. Every document asks one of these after its own command
// table (DocumentCommandTargets); the handlers are defined beside the work they start
// (src/publishing/CDtpDocument*.cpp).
#include "framework/wnd/CCmdTarget.h"

class CCmdUI;
class CDtpDocument;

class PublishingCommands : public CCmdTarget {
public:
    explicit PublishingCommands(CDtpDocument& doc) : m_doc(doc) {}
    // Adds this target to every document (done once as the program starts).
    static void Register();

    // Command 32826: the label-sheet dialog; the style chosen is applied to the document.
    void OnPaperStyle();
    void OnExportAllJpg();       // 33952 "全部頁面輸出JPG"
    void OnUpdateExportAllJpg(CCmdUI* pCmdUI);
    void OnExportGif();          // 33993 "動畫GIF"
    void OnUpdateExportGif(CCmdUI* pCmdUI);
    void OnExportPdf();          // 33955 "PDF"
    // Command 33958: the pages as an EPUB book.
    void OnExportEpub();
    // Command 32904: the HTML settings dialog, then the site. 33265 shares the update handler.
    void OnExportHtml();
    void OnUpdateExportHtml(CCmdUI* pCmdUI);
    // Command 57612 (and 1012): the current page as a JPG in a new mail.
    void OnSendDocument();
    // Command 33265: the pages as an HTML mail, to a recipient of the name list when there is one.
    void OnSendHtmlMail();
    // Command 33266: a pop-up menu of the two mail commands at the mouse.
    void OnMailMenu();
    void OnUpdateHasPages(CCmdUI* pCmdUI);
    // Command 32947: the current page as a phone picture (a head shot for a cartoon figure) at a
    // size of the profile's list.
    void OnPhonePicture();
    // Command 33271: the document saved as one of the user's own templates.
    void OnSaveToMyTemplates();
    // Command 33934: every page as a numbered JPG in the slideshow folder, the list SlideRun.lst,
    // and the slideshow companion started on the first picture when it is in the program folder.
    void OnSlideShow();
    // Command 33935: the pages into the emptied "MySaver" folder, the list SlideSaver.lst, and the
    // desktop's slideshow saver pointed at the folder.
    void OnScreenSaver();
    void OnUpdateSlideShow(CCmdUI* pCmdUI);
    void OnUpdateScreenSaver(CCmdUI* pCmdUI);
    // Commands 33932 and 33933: the current page as a JPG handed to an upload companion.
    void OnUploadFacebook();
    void OnUploadFlickr();
    void OnUpdateUpload(CCmdUI* pCmdUI);
    // Command 32960: a web-print file chosen and read.
    void OnParseWPDocument();

private:
    CDtpDocument& m_doc;

    DECLARE_MESSAGE_MAP()
};
