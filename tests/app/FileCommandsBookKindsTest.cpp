// Applying a shipped template of the photo story book, the comic book and the cartoon figure:
// the new document gets the template's pages with their sizes, objects and paper style, the
// comic book its comic page ahead of the cell pages with every panel still an empty frame the
// user fills, the story book its empty photo frames; no message and no follow-up dialog.
#include "FileCommandsTestSupport.h"
#include "document/DiaryNode.h"
#include "pictures/CDrawImage.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"

namespace {

using filetest::FileCommandsTest;
using filetest::RecordingFrame;

CDtpPage* PageOf(CDtpDocument* pDoc, int index)
{
    POSITION pos = pDoc->m_pages.FindIndex(index);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

std::vector<CDrawImage*> Frames(CDtpPage* pPage)
{
    std::vector<CDrawImage*> frames;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pImage = dynamic_cast<CDrawImage*>(static_cast<CObject*>(pPage->m_objects.GetNext(pos)));
        if (pImage && pImage->m_strFileName.IsEmpty())
            frames.push_back(pImage);
    }
    return frames;
}

// The program's library and data folders are the source tree's while a test runs.
struct LibraryFolders {
    LibraryFolders() : prog(g_strProgDir), libs(g_strLibsDir)
    {
        g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
        g_strLibsDir = velmet::test::sourceDir() + QStringLiteral("/data/Libs/");
    }
    ~LibraryFolders()
    {
        g_strProgDir = prog;
        g_strLibsDir = libs;
    }
    CString prog, libs;
};

} // namespace

TEST_F(FileCommandsTest, ABookOrFigureTemplateGivesItsPagesAndEmptyFrames)
{
    LibraryFolders folders;
    struct Case {
        const char* file;
        const char16_t* subKind;
        int kind;
        int pages;
        int framesPerPage;   // empty frames on every page but the first (the comic: on the first)
    };
    const Case cases[] = {
        {"H101.KVKX", u"RDMH_001", 18, 4, 2},
        {"H201.KVKX", u"RDMH_002", 18, 6, 2},
        {"R101.KVKX", u"RDMR_001", 17, 7, 6},
        {"R201.KVKX", u"RDMR_002", 17, 5, 4},
        {"Q101.KVKX", u"RDMQ_001", 16, 1, 0},
    };
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString shipped = velmet::test::sourceDir() + QStringLiteral("/data/Ready/") + QLatin1String(c.file);
        ASSERT_TRUE(QFile::copy(shipped, Path(QStringLiteral("ready/")) + QLatin1String(c.file)));
        CDtpDocument templ{CDtpDocument::Scratch{}};
        ASSERT_TRUE(templ.OnOpenDocument(CString(shipped)));

        pTemplate->OpenDocumentFile(CString());
        RecordingFrame::s_sent.clear();
        CDocReadyDlg1 browser;
        browser.m_strTemplateFile = CString(QLatin1String(c.file));
        browser.m_strSubKindCode = CString(c.subKind);
        app->ApplyTemplate(pDoc, &browser);

        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(RecordingFrame::Commands().empty()) << "a follow-up dialog was asked for";
        EXPECT_EQ(pDoc->m_nDocKind, c.kind);
        EXPECT_EQ(g_nDocType, c.kind);
        EXPECT_TRUE(pDoc->m_bPaperStyleInUse);
        EXPECT_EQ(pDoc->m_paperStyle.GetCellCount(), templ.m_paperStyle.GetCellCount());
        ASSERT_EQ(pDoc->GetPageCount(), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            SCOPED_TRACE(i);
            CDtpPage* pPage = PageOf(pDoc, i);
            CDtpPage* pFrom = PageOf(&templ, i);
            EXPECT_EQ(pPage->m_nWidth, pFrom->m_nWidth);
            EXPECT_EQ(pPage->m_nHeight, pFrom->m_nHeight);
            EXPECT_EQ(pPage->m_objects.GetCount(), pFrom->m_objects.GetCount());
            EXPECT_EQ(pPage->m_nCover, pFrom->m_nCover);
        }

        if (c.kind == 18) {
            // A page a cell of the style; every story page two photo frames the user fills.
            EXPECT_EQ(pDoc->m_paperStyle.GetCellCount(), c.pages);
            for (int i = 1; i < c.pages; ++i) {
                const std::vector<CDrawImage*> frames = Frames(PageOf(pDoc, i));
                EXPECT_EQ(int(frames.size()), c.framesPerPage) << "page " << i;
                for (CDrawImage* pFrame : frames)
                    EXPECT_FALSE(pFrame->IsFixedInPlace());
            }
        } else if (c.kind == 17) {
            // The comic page (the whole sheet) heads the cell pages, one a panel, each a cell.
            CDtpPage* pComic = PageOf(pDoc, 0);
            EXPECT_EQ(pComic->m_nCover, 1);
            EXPECT_EQ(pDoc->m_nCoverPages, 1);
            EXPECT_EQ(pComic->m_nWidth, 827);
            EXPECT_EQ(pComic->m_nHeight, 1169);
            const std::vector<CDrawImage*> panels = Frames(pComic);
            ASSERT_EQ(int(panels.size()), c.framesPerPage);
            EXPECT_EQ(pDoc->m_paperStyle.GetCellCount(), c.framesPerPage);
            EXPECT_EQ(c.pages - 1, c.framesPerPage);
            for (CDrawImage* pPanel : panels) {
                EXPECT_TRUE(pPanel->IsFixedInPlace());
                EXPECT_TRUE(pPanel->IsEmptyPlaceholder());
            }
            const int cellWidth = int(pDoc->m_paperStyle.m_fCellWidth * 1000.0f / 254.0f + 0.5f);
            const int cellHeight = int(pDoc->m_paperStyle.m_fCellHeight * 1000.0f / 254.0f + 0.5f);
            for (int i = 1; i < c.pages; ++i) {
                EXPECT_EQ(PageOf(pDoc, i)->m_nCover, 0);
                EXPECT_EQ(PageOf(pDoc, i)->m_nWidth, cellWidth);
                EXPECT_EQ(PageOf(pDoc, i)->m_nHeight, cellHeight);
            }
            // The page index holds the comic part and the cell part.
            ASSERT_EQ(pDoc->m_diaryIndex.size(), 2u);
            EXPECT_EQ(pDoc->m_diaryIndex[1]->m_nPageCount, c.pages - 1);
        } else {
            EXPECT_EQ(pDoc->m_nKindOption, 0);
            EXPECT_GT(PageOf(pDoc, 0)->m_objects.GetCount(), 20) << "the figure's parts are missing";
        }
        EXPECT_FALSE(pDoc->IsModified());
    }
}
