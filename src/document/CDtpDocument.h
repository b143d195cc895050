#pragma once
// The program's one document: an OLE container kept in a compound file whose stream
// "Contents" holds the embedded items, the document's own fields, the paper style of the
// sheet kinds and the page list with every page's objects.
//
// The stream has four format levels: 0 is the current one, 1 to 3 the older formats that
// earlier program versions read (version words 0x801, 0x700 and 0x600).
#include "document/CPaperStyle.h"
#include "document/NameList.h"
#include "framework/collections/CObList.h"
#include "framework/core/CSize.h"
#include "framework/core/GdiRecords.h"
#include "framework/docview/COleDocument.h"
#include "framework/strings/CString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QImage;

class CCmdUI;
class CCalendarChange;
class CCommand;
class CDtpCalendarDlg;
class CCommandProcessor;
class CDC;
class CDrawRect;
class CDtpObj;
class CFile;
class CWebPrintSnapshot;
class CWebDoc;
class CWebCut;
class CWebObj;
class CDtpPage;
class CDtpView;
class CPageControlDlg;
class CRect;
class PrinterModel;
class CWnd;
class DiaryNode;

class CDtpDocument : public COleDocument {
    DECLARE_DYNCREATE(CDtpDocument)
public:
    // Version word written at each save level.
    static constexpr WORD kVersionForLevel[4] = {0x901, 0x801, 0x700, 0x600};
    static constexpr WORD kCurrentVersion = 0x901;
    // The largest page the program lays out and draws as one picture, in page units
    // (hundredths of an inch): each side, and the area.
    static constexpr int kMaxPageSide = 20000;
    static constexpr qint64 kMaxPageArea = qint64(120) * 1000 * 1000;
    // Kinds named by the code.
    enum : int {
        kindGreetingCard = 2,
        kindCalendar = 5,
        kindBusinessCard = 6,
        kindSticker = 7,
        kindEDiary = 13,
        kindComicBook = 17,
        kindCartoonFigure = 16,
        kindCdLabel = 10,
        kindPoster = 1,
        kindEnvelope = 4,
        kindTimetable = 8,
        kindPhotoSticker = 11,
        kindBookmark = 12,
        kindBanner = 15,
        kindCard3D = 21,
        kindInvitation = 22,
        kindGifBanner = 26,
        kindPhotoRetouch = 29,
    };
    // Command ids handled by the document.
    static constexpr UINT kCmdSaveAlso = 1268;

    CDtpDocument();
    // A scratch document: one that is read only to look at a file (the open dialog's preview,
    // the password check before an open, a template being applied). It touches nothing
    // outside itself: neither the user's Import folder, nor the main window, nor the profiles.
    struct Scratch {};
    explicit CDtpDocument(Scratch);
    ~CDtpDocument() override;
    bool IsScratch() const { return m_bScratch; }

    // ---- framework overrides ------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    // Reads the file into a scratch document first and takes its contents over only when the
    // whole file was read: a file that cannot be read leaves this document exactly as it was.
    BOOL OnOpenDocument(const CString& pathName) override;
    // Says what went wrong in the program's words: a missing file, a file that is no document,
    // a document of a later version, memory; anything else with the framework's message.
    void ReportSaveLoadException(const CString& pathName, const CException* e, BOOL bSaving) override;
    BOOL SaveModified() override;
    BOOL DoSave(const CString& pathName, BOOL bReplace = TRUE) override;
    BOOL DoFileSave() override;
    // The document's own command table first, then the command targets the rooms above
    // registered (DocumentCommandTargets), made for this document the first time a command comes.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- kinds ----------------------------------------------------------------------------------
    BOOL IsSheetKind() const;
    BOOL IsSmallPageKind() const;
    BOOL SupportsGifImages() const;
    // The extension (letters after the dot) for a kind; empty when the kind has none.
    static CString ExtensionForKind(int nKind);

    // ---- undo -----------------------------------------------------------------------------------
    CCommandProcessor* GetCommandProcessor();   // owned, made with 120 in the constructor
    BOOL Undo();
    BOOL Redo();

    // ---- CD-label circles -----------------------------------------------------------------------
    CDrawRect* GetCdOuterCircle();
    CDrawRect* GetCdHoleCircle();
    void CreateCdLabelCircles(int nDisc, int nHole);
    void UpdateCdLabelCircles();
    void DeleteCdLabelCircles();

    // ---- e-diary password -----------------------------------------------------------------------
    BOOL SetDiaryPassword(const CString& text);
    BOOL CheckDiaryPassword(const CString& text) const;
    // The stored form: the marker, the salt and the digest in hexadecimal (or, read from an
    // earlier file, the clear password until the next save).
    const CString& GetStoredPassword() const { return m_strPassword; }
    void MarkNewFromTemplate() { m_bMadeFromTemplate = TRUE; }
    // Digest work factor of the passwords set from now on: the program's own unless a stand-in
    // (a positive count) is set at the seam PasswordWork.
    struct PasswordWork { using Value = int; };
    static int PasswordIterations();

    // ---- other subsystems ----------------------------------------------------------------------
    void ApplyYearMonth(int nYear, int nMonth);   // body in src/text/CDtpDocumentCalendar.cpp
    // Writes the current page as a picture in the imaging kit's format nFormat; a format there
    // is no writer for and a failed write are shown to the user. The file is replaced only by
    // a complete picture.
    BOOL SavePageImage(const CString& path, int nFormat);   // src/publishing/CDtpDocumentPublishing.cpp
    // Draws a page as every page picture shows it, scaled from page units onto the whole image:
    // white paper, the page's objects as the view draws them, and on a CD label the outside of
    // the disc and the hole whitened with both circles outlined. FALSE without a page or image.
    BOOL DrawPagePicture(CDtpPage* pPage, QImage* pImage);
    // The program INI's picture resolution ("SaveBitmap", "DotsPerInch"; 100 by default).
    static int PictureDotsPerInch();
    void ClearNameList();                                    // src/publishing/CDtpDocumentPublishing.cpp
    BOOL ReloadPictures();
    void ReformatTexts(CWnd* pWnd);
    void DrawPages(CDC* pDC, CDtpView* pView);
    // ---- page pictures, animated GIFs and PDF (src/publishing/CDtpDocumentPageImages.cpp,
    //      CDtpDocumentGif.cpp, CDtpDocumentPdf.cpp) ------------------------------------------------
    // The current page as a picture for mail and upload: one pixel per page unit (a greeting card
    // 360 x 270, or 270 x 360 when taller than wide), 16-bit colour, JPEG at 24 bits. A failed
    // write is shown and leaves no file under the path.
    BOOL RenderPageImage(const CString& path, int nFormat);
    // Every page, in order, as "page1.jpg", "page2.jpg" ... in the folder named by path less its
    // last four characters (made when missing), at the INI's resolution. A page that fails is
    // shown and the rest are still written. Returns the number of pictures written.
    int SavePageJpgs(const CString& path, int nFormat);
    // One page (null: the current page) as an animated GIF of its objects' animation, played in
    // real time at 200 ms or more a frame; frames resized to nLongestSide on the longer side when
    // it is nonzero. With bLoopByContent the GIF loops only when the page's animation loops,
    // otherwise always. Silent; TRUE when written.
    BOOL SavePageGif(const CString& path, int nLongestSide, CDtpPage* pPage, BOOL bLoopByContent);
    // Page 1 (the last page of a GIF banner) as a BMP of 100 pixels on the longer side, 8 bits a
    // pixel. Silent; TRUE when written.
    BOOL SaveThumbnail(const CString& path);
    // pPage at the INI's resolution (24 bits by default) shrunk to fit nMaxWidth x nMaxHeight
    // with its proportions; GIF goes to SavePageGif. Shown on failure. FALSE without a page.
    BOOL RenderSlideImage(const CString& path, int nFormat, CDtpPage* pPage, int nMaxWidth, int nMaxHeight);
    // The GIF banner: every page one frame of page 1's size with the page's delay, looping for
    // ever (bThumbnail: frames 100 pixels on the longer side). Silent; TRUE when written.
    BOOL SaveAnimatedGif(const CString& path, BOOL bThumbnail);
    // The PDF export: the pages as JPEG pictures in the scratch folder "PDFTemp" of the user
    // data folder, then one PDF of them in page order at path's folder and name with ".pdf".
    BOOL MakePdfPages(const CString& path);
    // One PDF "folder/name.pdf" of the pictures, a page each, in the order given; runs the
    // progress dialog while it is made. TRUE when the PDF was written.
    BOOL MakePdf(const QStringList& pictures, const CString& folder, const CString& name);
    // The program INI's colour depth of page pictures ("SaveBitmap", "BitsPerPixel").
    static int PictureBitsPerPixel(int nDefault);
    // The seam of the export commands' save-file dialogs: gets the filter and the default
    // extension, returns FALSE for Cancel or TRUE with the chosen path (empty: the dialog).
    using ExportPathPromptFn = std::function<BOOL(const CString& filter, const CString& defExt, CString& path)>;
    struct ExportPathPrompt { using Value = ExportPathPromptFn; };
    // The export commands' save-file dialog (overwrite prompt) in initialDir, else the folder of
    // the last export; FALSE for Cancel.
    static BOOL PromptExportPath(const CString& filter, const CString& defExt, CString& path,
                                 const CString& initialDir = CString());
    // The folder of the last export (empty before the first), and noting it after an export.
    static CString ExportFolder();
    static void NoteExportFolder(const CString& folder);
    // Draws pPage onto an nWidth x nHeight picture and writes it in nFormat at nBits a pixel (JPEG
    // always 24, at the kit's quality factor nJpegFactor), resized first when a resize size is
    // given. Returns the imaging kit's result code; the file is complete or not there.
    int WritePagePicture(CDtpPage* pPage, const CString& path, int nFormat, int nWidth, int nHeight, int nBits,
                         int nResizeWidth = 0, int nResizeHeight = 0, int nJpegFactor = 16);
    // ---- page layout and print geometry (src/document/CDtpDocumentLayout.cpp) ------------------
    // The default business-card sheet for files older than the stored sheet.
    void SetDefaultCardSheet();
    // The size of the printed item in hundredths of an inch. Labels, stickers and bookmarks
    // (with bBlank: their fixed size, which also becomes the page size), greeting cards and
    // invitations print the whole paper with no margins; other kinds the paper inside the margins.
    CSize GetPrintableSize(BOOL bBlank);
    // Lays out the pages of a new document of the current kind and layout variant (g_nDocType,
    // g_nLayoutVariant): nPages pages for the kinds that take a count. Turns the default
    // printer's page to suit and centres the item on it.
    void BuildInitialPages(BOOL bBlank, int nPages);
    // The print offsets (millimetres) that centre the item on the printer's page; FALSE when no
    // printer device context can be made or the item has no size (the offsets stay).
    BOOL CenterOnPrinterPage(PrinterModel& printer);
    // The page size in millimetres and the sheets a poster takes on the default printer's page.
    void UpdatePrinterMetrics(BOOL bUseStoredOffsets);
    // Leaves only the CD label's printable ring paintable: fills rect white outside the disc and
    // inside the hole, outlines both circles with the current pen, and keeps the clip so later
    // drawing stays off the disc. CD-label documents only.
    void PaintCdLabelMask(CDC* pDC, const CRect& rect);
    // The envelope of a layout variant (1 to 10) in hundredths of an inch; (0, 0) for others.
    static CSize EnvelopeSize(int nVariant);
    // Deletes everything inside the folder (sub-folders too); with bKeep the folder stays,
    // otherwise it is removed and that result returned. FALSE for an empty path or the root.
    static BOOL DeleteFolder(const CString& path, BOOL bKeep = TRUE);
    // The imaging kit's format code of the picture type a file name's extension names (BMP,
    // PNG, GIF, JPG, PCX, TGA, TIF), or 0 when it names none.
    static int PictureFormatForPath(const CString& path);
    // The user data folder ("/"-terminated).
    static CString UserDir();
    // The page shown by the first view (else the first page); null when there is none.
    CDtpPage* GetCurrentPage();
    CDtpView* GetFirstDtpView() const;
    int GetPageCount() const { return m_pages.GetCount(); }

    // ---- commands -------------------------------------------------------------------------------
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnUpdateFileSaveAs(CCmdUI* pCmdUI);
    void OnUpdateFileClose(CCmdUI* pCmdUI);

    // ---- page list and page commands (src/document/CDtpDocumentPages.cpp) ---------------------
    // The page at nIndex; null for a negative or too large index.
    CDtpPage* GetPage(int nIndex);
    // Inserts a new page after pPage (at the end when pPage is not in the list), with copies of
    // the objects of the page on show when bCopy (the e-diary copies its header parts without
    // it); moves the view to the new page and rebuilds the page tabs. Nothing for a null page.
    void InsertPageAfter(CDtpPage* pPage, BOOL bCopy);
    // Deletes pPage with its objects and shows its neighbour; FALSE when the page is not in the
    // list or the document has no view, else the result of rebuilding the page tabs.
    BOOL DeletePage(CDtpPage* pPage);
    // The add-page command with copying forced on (off in the GIF-banner kind).
    void AppendPageAsCopy();
    // The comic book's cover part: a cover page more, one fewer when the inner pages no longer
    // need it, and both after the paper style changed.
    void AddCoverPage();
    void DropSurplusCoverPage();
    void SyncCoverPages();
    // Rebuilds the page-control panel's tree when its window exists.
    void RefreshPageControl();
    // The calendar kind made from a planner template (current kind 5, "RDMC_007" or "RDMC_008").
    BOOL IsPlannerTemplate() const;
    // Rebuilds the e-diary index (and the comic book's parts) from the pages.
    BOOL RebuildPageIndex();
    // Index of pPage in the list, -1 when it is not there.
    int IndexOfPage(const CDtpPage* pPage) const;
    void OnAddPageAtEnd();
    void OnInsertPageAfter();
    void OnDeletePage();
    void OnUpdateAddPageAtEnd(CCmdUI* pCmdUI);
    void OnUpdateInsertPageAfter(CCmdUI* pCmdUI);
    void OnUpdateDeletePage(CCmdUI* pCmdUI);

    // ---- document commands (src/document/CDtpDocumentCommands.cpp) -----------------------------
    // The kinds whose paper style the label-sheet dialog sets.
    BOOL TakesPaperStyle() const;
    // Takes the paper style the label-sheet dialog chose: the page size (the CD label's circles),
    // the pages' sizes and count, the sticker pictures' places, the page index and the views.
    void ApplyPaperStyle();
    void OnDocumentSize();
    void OnToggleCopyPage();
    void OnPageControl();
    void OnSetTimetable();
    // Asks the calendar year and month (takes the chosen ones while ApplyYearMonth runs).
    // Commands 32806 and 1027 (bound in text, CalendarCommands).
    void ChangeYearMonth();     // src/text/CDtpDocumentYearMonth.cpp
    void OnRefreshCalendar();
    void OnUpdatePaperStyle(CCmdUI* pCmdUI);
    void OnUpdateDocumentSize(CCmdUI* pCmdUI);
    void OnUpdateToggleCopyPage(CCmdUI* pCmdUI);
    void OnUpdatePageControl(CCmdUI* pCmdUI);
    void OnUpdateSetTimetable(CCmdUI* pCmdUI);
    void OnUpdateChangeYearMonth(CCmdUI* pCmdUI);
    void OnUpdateRefreshCalendar(CCmdUI* pCmdUI);
    void OnUpdateNameList(CCmdUI* pCmdUI);
    void OnUpdateNewDiary(CCmdUI* pCmdUI);
    void OnUpdateDiaryList(CCmdUI* pCmdUI);
    void OnUpdateBookExport(CCmdUI* pCmdUI);
    // The style family the label-sheet dialog offers for this document's kind.
    int PaperStyleFamily() const;

    // Texts the older levels cannot keep as they are (longer than 259 ANSI bytes, or characters
    // the ANSI code page has not); the save asks before losing them.
    int CountTextsLostAtLevel(int nLevel);
    // The seams of the Save As and password dialogs (empty: the real ones).
    // The Save As prompt gets the proposed path and returns FALSE for Cancel, or TRUE with the
    // chosen path, save level and carry-pictures choice. The password prompt returns IDOK or
    // IDCANCEL with the two entries.
    using SaveAsPromptFn = std::function<BOOL(CString& path, int& nSaveLevel, BOOL& bCarryPictures)>;
    using PasswordPromptFn = std::function<int(CString& password, CString& confirm)>;
    struct SaveAsPrompt { using Value = SaveAsPromptFn; };
    struct PasswordPrompt { using Value = PasswordPromptFn; };
    // The name Save As proposes (before the dialog); empty when the document cannot be saved
    // under a proposed name.
    CString ProposedSaveName();

    // ---- members --------------------------------------------------------------------------------
    BOOL m_bReadOnly = FALSE;
    int m_nSaveLevel = 0;
    int m_nSizeDlgOrientation = 0;
    int m_nPageWidthMm = 0, m_nPageHeightMm = 0;
    int m_nSheetsDown = 0, m_nSheetsAcross = 0;
    float m_fPrintOffsetLeft = 0.0f, m_fPrintOffsetTop = 0.0f;
    BOOL m_bCalendarPageAdded = FALSE, m_bCalendarTemplateApplied = FALSE;
    // mail-merge name list
    int m_nNameColumn = -1;
    int m_nExtraColumns[5] = {-1, -1, -1, -1, -1};
    int m_nPictureColumn = -1;
    int* m_pChosenRows = nullptr;
    int m_nChosenRowCount = 0;
    NameList m_nameList;   // the columns and placeholders texts substitute
    BOOL m_bPaperStyleInUse = FALSE;
    CPaperStyle m_paperStyle;
    // The paper style as it was before the banner's size last changed its cell (kept only
    // when the user had chosen a style).
    CPaperStyle m_paperStyleBefore;
    CString m_strSubKindCode;
    CString m_strTemplateFile;
    CString m_strListCode;
    WORD m_wFileVersion = 0x901;
    int m_nDocKind = 0;
    int m_nLayoutVariant = 0;
    int m_nPageWidth = 827, m_nPageHeight = 1169, m_nMarginX = 25, m_nMarginY = 50;
    CObList m_pages;
    CString m_strReserved;
    CString m_strNameListFile;
    CString m_strPassword;
    BOOL m_bNoPassword = 1;
    BOOL m_bMadeFromTemplate = FALSE;
    BOOL m_bCopyPage = TRUE;
    std::vector<DiaryNode*> m_diaryIndex;
    CPageControlDlg* m_pPageControlDlg = nullptr;
    BOOL m_bApplyingYearMonth = FALSE;
    int m_nChosenYear = 0, m_nChosenMonth = 0, m_nAppliedYear = 0, m_nAppliedMonth = 0;
    // ---- calendar page rebuild (src/text/CDtpDocumentYearMonth.cpp) ----------------------------
    // Offer the current date in the year-and-month dialog (command 32951).
    BOOL m_bOfferCurrentDate = FALSE;
    // -1 while the undo history undoes a record, +1 while it redoes one, else 0.
    int m_nHistoryStep = 0;
    // The page changes of the year-and-month records in the undo history, by record.
    std::vector<std::pair<const CCommand*, CCalendarChange*>> m_calendarChanges;
    // Lets kept page changes go (with bAll every one, else those whose records have left the
    // undo history, and those covering pLeaving), deleting the objects they kept that no page
    // and no other change holds.
    void ReleaseCalendarChanges(bool bAll, const CDtpPage* pLeaving = nullptr);
    // Rebuilds the calendar area of pages (grids, labels and titles moved by dY years and dM
    // months, the day objects made anew for nYear and nMonth from 0). Removed objects go to
    // pRemoved when given, else they are deleted.
    void RebuildCalendarPages(const std::vector<CDtpPage*>& pages, int nYear, int nMonth, int dY, int dM,
                              bool bYearly, CObList* pRemoved);
    BOOL m_bAskForName = FALSE;
    // Set while the document is saved as an own template: an e-diary is saved without its
    // password and without the question for one.
    BOOL m_bSavingOwnTemplate = FALSE;
    bool m_bKeepPrintOffsets = false;
    // Print to the sheet's edge: the printer mapping scales the item to the whole physical page.
    BOOL m_bBorderless = FALSE;
    BOOL m_bReloadProfiles = FALSE;
    BOOL m_bCarryPictures = FALSE;
    int m_nKindOption = 0;
    // Animated banners: picture files were imported as frames (the next import appends).
    BOOL m_bBannerFramesImported = FALSE;
    int m_nCoverPages = 0;
    // web-print state
    struct WebPrintIssue {
        int nArgument = 0;
        CDtpObj* pObject = nullptr;
        CString strMessage;
    };
    std::vector<WebPrintIssue> m_webPrintIssues;
    BOOL m_bWebPrintReady = FALSE;
    double m_dWebPrintScaleX = 0.0, m_dWebPrintScaleY = 0.0;
    BOOL m_bWebPrint = FALSE;   // cleared by Save
    BOOL m_bColoringMode = FALSE;
    std::unique_ptr<CWebPrintSnapshot> m_pWebPrintSnapshot;   // while fitted for web printing
    // Set while a page picture is drawn for an export: editing placeholders are left out.
    int m_nExportFlag = 0;

    // ---- name list: loading, files, chosen rows (src/document/CDtpDocumentNameList.cpp) --------
    // The default captions of the document's kind: string 32876 for greeting cards and
    // invitations, else 33838.
    void ResetNameListColumns();
    // The caption line of a list file (LST, or CSV with bCsv), with its CR LF.
    CString FormatNameListHeader(BOOL bCsv) const;
    // Writes the list as a CSV or LST file (replacing the file only when the whole file was
    // written); FALSE, after saying so, when it cannot be written. An LST file cannot keep a
    // double quote: such a list is refused with a message and nothing is written.
    BOOL WriteNameListCsv(const CString& path);
    BOOL WriteNameListLst(const CString& path);
    // Reads a list file into list (from its default captions, with no rows); FALSE after the
    // message when it cannot be opened or read, is too large, or an LST file lacks its first line.
    BOOL ReadNameListCsv(const CString& path, NameList& list);
    BOOL ReadNameListLst(const CString& path, NameList& list);
    // The file-open dialog, then LoadNameListFile; FALSE when cancelled or not loaded.
    BOOL ReadNameList();
    // Loads a list file (CSV by its extension, else LST). Only a file read whole replaces the
    // list: then every row is chosen, the texts show row 0 and the views are updated. A file
    // that cannot be read leaves the list, its file name and the chosen rows as they were.
    BOOL LoadNameListFile(const CString& path);
    // The list's file dialog (bSave: the save dialog, with the list's file as its name); FALSE
    // when cancelled.
    BOOL ChooseNameListFile(BOOL bSave, CString& path);
    // Its seam (empty: the dialog).
    using NameListFileChooserFn = std::function<BOOL(BOOL bSave, CString& path)>;
    struct NameListFileChooser { using Value = NameListFileChooserFn; };
    // The rows printing and the texts use: rows outside the list are dropped.
    void SetChosenRows(const std::vector<int>& rows);
    // Every row, in order (none with an empty list).
    void ChooseEveryNameListRow();
    int GetChosenRowCount() const { return m_nChosenRowCount; }
    // The list row at nIndex of the chosen rows; -1 outside them or past the list.
    int GetChosenRow(int nIndex) const;
    // Every row chosen, the texts back at row 0, texts re-formatted, pictures reloaded, views
    // updated (after a load and after the editor).
    void RefreshNameList();
    void OnLoadNameList();
    void OnEditNameList();
    // Files larger than this are not read as name lists.
    static constexpr qint64 kMaxNameListFileBytes = qint64(16) << 20;

    // ---- web printing: fitting, previews, the ".pi" file and the package
    //      (src/publishing/CDtpDocumentWebPrint.cpp, CDtpDocumentWebPrintPreview.cpp) -------------
    int m_nWebPrintSheetWidth = 0, m_nWebPrintSheetHeight = 0; // the invitation's print size
    int m_nWebPrintSides = 0;          // from the client: 0 prints a business card's first page only
    BOOL m_bWebPrintFitted = FALSE;    // the pages are fitted to the print size
    BOOL m_bWebPrintPackaged = FALSE;  // a package was made in this exchange
    BOOL m_bWebPrintResized = FALSE;   // fitting the pages changed a page's size
    CString m_strWebPrintName;         // the client's job name: names the ".pi" file and the zip
    float m_fCardWidthMm = 0.0f, m_fCardHeightMm = 0.0f; // business card size after fitting
    // The paper (or, for invitations, card) size the client chose, in page units; 0 before.
    int m_nWebPrintPrintWidth = 0, m_nWebPrintPrintHeight = 0;
    // The client chose a print size (page units, already oriented like the paper): the document
    // is kept as it is (restored first when still fitted) and then takes that size.
    void SetWebPrintSize(int nWidth, int nHeight);
    // Gives back the document as it was before the print size was set (no effect when not fitted).
    void RestoreWebPrintFitting();
    // Prepares the folders, fits the pages and renders the previews (nPreviewSize pixels on the
    // longer side); resultText gets the preview folder, resultCount the printed sides. FALSE when
    // a preview cannot be made or there is no view.
    BOOL ExportForWebPrint(CString& resultText, int& resultCount, int nPreviewSize);
    void FitPagesForWebPrint();
    // Writes the ".pi" file, a copy of the document and the zip; resultText gets the zip's path.
    // The document is given back unfitted afterwards, whatever happens. FALSE on any failure.
    BOOL MakeWebPrintPackage(CString& resultText);
    // The ".pi" file named m_strWebPrintName in folder; message 33205 and FALSE when it cannot
    // be written. The file is replaced only by a complete one.
    BOOL WriteWebPrintFile(const CString& folder);
    // The ".pi" file's bytes (what WriteWebPrintFile writes).
    QByteArray WebPrintFileBytes();
    void WriteWebPrintHeader(CFile* pFile);
    void WriteWebPrintBackground(CFile* pFile, int nWidth, int nHeight);
    void WriteWebPrintCardSide(CFile* pFile, BOOL bOuterSide);
    void WriteWebPrintCardHalf(CFile* pFile, int nPage, BOOL bWeddingCard);
    void WriteWebPrintCardInside(CFile* pFile, BOOL bWholeSheet, BOOL bWeddingCard);
    // The previews: a 100 x 100 thumbnail of the first printed side and one picture of a side.
    BOOL RenderWebThumbNail(const CString& path, int nFormat, int nWidth, int nHeight);
    BOOL RenderWebThumb(const CString& path, int nFormat, int nWidth, int nHeight, int nPage);
    // Runs every object's web-print check over every page and shows what they found; the
    // number of findings.
    int RunWebPrintChecks();
    // The web-print folder: "webprinting" in the user data folder.
    static CString WebPrintFolder();

    // ---- web-print package reader (src/publishing/CDtpDocumentWebPrintReader.cpp) --------------
    struct WebPrintParseState {
        CWebDoc* pDoc = nullptr;
        CWebCut* pCut = nullptr;
        CWebObj* pObj = nullptr;
        int nMode = 0;   // 0 "[DOC]" keys, 1 "[CUT]" keys, 2 object keys
    };
    WebPrintParseState m_webPrintParse;
    std::vector<CWebDoc*> m_listWebDocs;   // owned
    CString m_strWebPrintParseDir;         // the folder of the ".pi" being read
    // Feeds one line (its bytes, without the line end) to the parse state.
    BOOL ParseWebPrintLine(const QByteArray& line, const CString& resourceFolder);
    // Every line of a ".pi" file's bytes (CR LF or LF ends, lines of any length).
    void ParseWebPrintBytes(const QByteArray& bytes, const CString& resourceFolder);
    void MakeWebPrintResources();
    BOOL WriteParsedWebPrint(CFile* pFile);
    void ClearParsedWebPrint();
    // TRUE when the first parsed "[DOC]" block's version is one "WebPrintS.ini" accepts.
    BOOL CheckWebPrintVersion();
    // Reads the ".pi" at inputPath and writes "VellumetryParsed.pi" with its resources beside
    // it; FALSE (after the message) when the file is refused or cannot be read or written.
    BOOL ParseWebPrintFile(const CString& inputPath);
    // The seam of the package's file dialog (empty: the dialog).
    using ParseWPChooserFn = std::function<BOOL(CString& path)>;
    struct ParseWPChooser { using Value = ParseWPChooserFn; };

    // ---- web-print pre-checks (src/publishing/CDtpDocumentWebPrintChecks.cpp) ------------------
    // Distance an object keeps from the cut line: 3 mm in page units (hundredths of an inch).
    static constexpr double kCutMargin = 11.811023622047244;
    // TRUE when rect1 or rect2 lies more than the cut margin inside every edge of page nPage.
    BOOL IsInsideCutMargin(const RECT& rect1, const RECT& rect2, int nPage);
    // TRUE when the font's face (its bold, italic or bold-italic name first) is on a web-print
    // font list.
    BOOL IsWebPrintFont(LOGFONTW lf);
    // The face the printing service uses for face and the list it is on (0 Latin, 1 Chinese);
    // an empty face and -1 when no list has it.
    static CString MapWebPrintFont(const CString& face, int* pnList);
    // The font-list profile: "Fonts.ini" of the user data folder, else of the program folder.
    static CString WebPrintFontListFile();
    // Appends a problem to the web-print problem list.
    void AddWebPrintIssue(int nPage, CDtpObj* pObject, UINT nStringId);
    BOOL m_bWebPrintFontsOk = TRUE;       // cleared by a font or picture the printing service lacks
    BOOL m_bWebPrintPackageSaved = FALSE; // imported pictures are copied over files of their name
    qint64 m_nImportedBytes = 0;          // bytes of the imported picture files the pre-check saw

    // ---- HTML export, mail and EPUB export (src/publishing/CDtpDocumentHtml.cpp,
    //      CDtpDocumentMail.cpp, CDtpDocumentEpub.cpp) ------------------------------------------
    // One entry of the export set: a run of pages and, for an e-diary entry, its header texts.
    struct ExportEntry {
        CDtpPage* pFirstPage = nullptr;
        int nPageCount = 0;
        CString strHeader1, strHeader2;   // the date line first, then the title
    };
    std::vector<ExportEntry> m_exportEntries;
    // The pages the last HTML export wrote pictures of, in order.
    std::vector<CDtpPage*> m_exportedPages;
    // The export set from the page index: every record, a card's first record cut to its first
    // two pages; for the e-diary and the comic book the entries the chooser returns (FALSE when
    // it is cancelled).
    BOOL BuildExportSet(BOOL bChoose);
    // The pages of the export set in order (runs stop at the end of the document).
    std::vector<CDtpPage*> ExportSetPages();
    // Writes the site (nMode 1) or the mail page (nMode 0) with the dialog's settings; TRUE when
    // the pages were written. Messages tell what failed.
    BOOL WriteHtmlPages(class CHtmlTempDlg* pDlg, int nMode);
    // The word of a kind in the template sections ("SIGN", "CARD", "DIARY", "CARTOON",
    // "STORYBOOK"); empty for kinds without HTML templates.
    static CString HtmlKindWord(int nKind);
    // Text made safe inside HTML or XML text and quoted attributes.
    static CString EscapeMarkup(const CString& text);
    // The href an object's link becomes on page nPage of nPages (pattern names the page files,
    // "page%d.htm"): the page-link values name the neighbouring page, an http, https or mailto
    // link is escaped; empty (no area) for a neighbour out of range and for any other link.
    static CString MapAreaLink(const CString& link, int nPage, int nPages, const CString& pattern);
    // "left,top,right,top,right,bottom,left,bottom" of rect scaled by k, truncated.
    static CString MapAreaCoords(const CRect& rect, float k);
    // Writes pPage as a picture of nFormat whose longer side is nLongestSide pixels (the page
    // size when 0), or of *pSize pixels when given, with the export flag set; FALSE when nothing
    // was written.
    BOOL WriteExportPicture(CDtpPage* pPage, const CString& path, int nFormat, int nLongestSide,
                            const CSize* pSize = nullptr);
    // Makes the texts show row nRow of the name list (its place in the chosen rows, or every row
    // chosen again when the print options left it out). Returns what to restore.
    struct NameListRowState {
        int nRow = 0;
        std::vector<int> chosenRows;
        bool bRowsChanged = false;
    };
    NameListRowState ShowNameListRow(int nRow);
    void RestoreNameListRow(const NameListRowState& state);
    // Writes bytes to path through a file beside it renamed over it: a failed write leaves no
    // partial file under the name.
    static BOOL WriteWholeFile(const CString& path, const QByteArray& bytes);
    // A size key "<width>x<height>" (any case); false when it names no size.
    static bool ParsePictureSize(const QString& key, int& nWidth, int& nHeight);
    // The seam of the phone-picture dialog: returns FALSE for Cancel, else the path and the
    // chosen row of the size list (-1 for none).
    using PhonePicturePromptFn = std::function<BOOL(CDtpDocument& doc, CString& path, int& nSize)>;
    struct PhonePicturePrompt { using Value = PhonePicturePromptFn; };
    // The extension an own template of the kind gets; empty for kinds not saved as one.
    static CString OwnTemplateExtension(int nKind);
    // The number of the next own template after the section's keys ("UserTemp<n>.<ext>").
    static int NextOwnTemplateNumber(const QStringList& keys);
    // ---- slideshow, screen saver and uploads (src/publishing/CDtpDocumentSlideShow.cpp) -------
    // Renders the current page into a new temporary JPG and starts the companion programName of
    // the program folder with its path; FALSE when nothing was started.
    BOOL UploadPage(const CString& programName);
    // The companion programName in the program folder (any case) when it is there and can be
    // run; empty otherwise.
    static CString FindCompanion(const CString& programName);
    // The slideshow's picture folder: the export folder (else the projects folder), the product
    // name and "MySlideShow" ("/"-terminated).
    static CString SlideShowFolder();
    // The first number from nFrom up whose "VM8%04d.jpg" is not in folder.
    static int NextSlideNumber(const CString& folder, int nFrom = 1);
    // Renders every page into folder as the next free numbers; the pictures written, in page order.
    QStringList RenderSlides(const CString& folder);
    // The companion's list of pictures: "~Olvenar", then per picture its "!" path, "@" name and
    // "$" date lines, each line ending in CR LF.
    static QByteArray SlideListBytes(const QStringList& pictures);
    // Recipient, a second text (always empty) and subject of a mail.
    struct MailRecord {
        CString strTo, strOther, strSubject;
    };
    // Writes the attachment list "_Post.lst" and hands the mail to the desktop's mail program;
    // 1 when the list cannot be written (nothing is sent), 2 when no mail program could be
    // started (the user is told), else 0.
    static int MailFiles(const CString& path, const MailRecord* pRecord);
    // The files a mail of path attaches: path, and for "page1.htm" every file of its "resource"
    // folder beside it.
    static QStringList MailAttachments(const CString& path);
    BOOL WriteEpubPages();
    void WriteEpubIndex(int nPages);
    void PackEpub(const CString& path);
    // The scratch folder of the EPUB export ("/"-terminated).
    static CString EpubScratchDir();
    // Seams of the dialogs (empty: the real ones). The entry chooser gets the offered entries
    // and leaves the chosen ones; the EPUB path prompt gets and returns the book path.
    using ExportChooserFn = std::function<BOOL(std::vector<ExportEntry>& entries)>;
    using PathPromptFn = std::function<BOOL(CString& path)>;
    struct ExportChooser { using Value = ExportChooserFn; };
    struct EpubPathPrompt { using Value = PathPromptFn; };

    // ---- e-diary commands (src/document/CDtpDocumentDiary.cpp) ----------------------------------
    void OnNewDiary();          // 32928 "新日誌(&N)..."
    void OnDiaryProperties();   // 32929 "日誌屬性(&P)..."
    void OnDiaryList();         // 32903 "日誌清單(&L)..."
    void OnDiaryPassword();     // 32905 "日誌密碼(&W)..."
    // A page after the last page (copy-page setting) starting a new entry with record's header;
    // the new index record, or null when no page could be added.
    DiaryNode* AppendDiaryEntry(const DiaryNode& record);
    // Puts the record's header onto each of its pages.
    void ApplyDiaryEntry(DiaryNode* pNode);
    // The entry chooser over the index records: entries (made from the records with a first
    // page, in order) become the chosen ones in the order chosen; FALSE when cancelled.
    BOOL ChooseDiaryExportEntries(std::vector<ExportEntry>& entries);
    // The entry chooser over the index records with a first page; chosen gets the records in
    // the order chosen. FALSE when cancelled (chosen is left as it was).
    BOOL ChooseDiaryEntries(std::vector<DiaryNode*>& chosen);
    // The index records with a first page, in the document's order (what the chooser offers).
    std::vector<DiaryNode*> OfferedDiaryEntries() const;
    // The pages of the records, record by record: each record's first page and the pages after
    // it, up to its page count (fewer where the document ends).
    std::vector<CDtpPage*> PagesOfDiaryEntries(const std::vector<DiaryNode*>& entries);

protected:
    void EmptyImportFolder();
    // Asks (OK/Cancel) before a down-level save that would change texts; FALSE to cancel.
    BOOL ConfirmDownLevelSave();
    // Asks for the e-diary password before its first save; Cancel leaves it without one.
    void AskDiaryPassword();
    void SerializeStore(CArchive& ar);
    void SerializeLoad(CArchive& ar);
    void DeletePages();
    // Empties this document and reads pathName into it (with an empty path, the "Contents" of
    // the current root storage again). Throws the storage, archive, file or memory exception;
    // what was read so far stays for the caller to delete.
    void ReadDocumentFile(const CString& pathName);
    // The fields the stream carries, from another document.
    void CopyStreamFields(const CDtpDocument& from);
    // Takes over what a scratch document read: the stream's fields, its pages with their
    // objects, its embedded items and its root storage. This document must be empty.
    void TakeContentsFrom(CDtpDocument& scratch);

private:
    bool m_bScratch = false;
    std::vector<std::unique_ptr<CCmdTarget>> m_commandTargets;
    CCommandProcessor* m_pCommandProcessor = nullptr;
    CDrawRect* m_pCdOuter = nullptr;
    CDrawRect* m_pCdHole = nullptr;
    // A clear password read from an earlier file (replaced by its digest at the next save).
    bool m_bLegacyClearPassword = false;

    DECLARE_MESSAGE_MAP()
};
