// The shipped e-diary and paper-sculpture templates applied to a new document as the template
// browser applies them: every e-diary template gives a first entry whose header the diary
// commands find (its properties change it in place, a new entry takes it over onto a new page),
// every paper sculpture gives the instruction page and the line-art page of a new sculpture.
#include "FileCommandsTestSupport.h"
#include "document/CDiaryPropertyDlg.h"
#include "document/DiaryNode.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "framework/core/Seam.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"

#include <QDir>
#include <QFile>

namespace {

using filetest::FileCommandsTest;
using filetest::RecordingFrame;

constexpr UINT ID_DIARY_PROPERTIES = 32929;

CDtpPage* PageAt(CDtpDocument* pDoc, int index)
{
    POSITION pos = pDoc->m_pages.FindIndex(index);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

// The entry dialog answered OK with the title, date and (when given) weather icon typed in.
DiaryDialogRunnerFn AnswerEntry(const char16_t* title, const char16_t* date, const char16_t* weather = nullptr)
{
    return [=](CDialog& dlg) -> std::intptr_t {
        auto* pProps = dynamic_cast<CDiaryPropertyDlg*>(&dlg);
        if (!pProps || !pProps->m_record.m_pTitleText || !pProps->m_record.m_pDateText)
            return IDCANCEL;
        pProps->m_record.m_pTitleText->m_strText = CString(title);
        pProps->m_record.m_pDateText->m_strText = CString(date);
        if (weather)
            pProps->m_record.m_strWeatherIcon = CString(weather);
        return IDOK;
    };
}

// The entry dialog answered OK with the layout (the title's alignment) chosen.
DiaryDialogRunnerFn AnswerLayout(int nLayout)
{
    return [nLayout](CDialog& dlg) -> std::intptr_t {
        auto* pProps = dynamic_cast<CDiaryPropertyDlg*>(&dlg);
        if (!pProps || !pProps->m_record.m_pTitleText)
            return IDCANCEL;
        pProps->m_record.m_pTitleText->m_nAlign = nLayout;
        return IDOK;
    };
}

// The program's library (the header icons) and template folder of the source tree's data.
class ShippedTemplateApply : public FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        m_savedLibs = g_strLibsDir;
        m_savedProg = g_strProgDir;
        g_strProgDir = m_data;
        g_strLibsDir = m_data + QStringLiteral("Libs/");
    }
    void TearDown() override
    {
        FileCommandsTest::TearDown();
        g_strLibsDir = m_savedLibs;
        g_strProgDir = m_savedProg;
    }

    // The shipped templates with the extension, by file name.
    QStringList Shipped(const QString& extension) const
    {
        return QDir(m_data + QStringLiteral("Ready")).entryList({QStringLiteral("*.") + extension}, QDir::Files,
                                                                 QDir::Name);
    }

    // The shipped template applied to the program's document (copied into the template folder
    // first, as the browser finds it there).
    void Apply(CDtpDocument* pDoc, const QString& file, const char16_t* subKind)
    {
        QFile::remove(Path(QStringLiteral("ready/")) + file);
        ASSERT_TRUE(QFile::copy(m_data + QStringLiteral("Ready/") + file, Path(QStringLiteral("ready/")) + file));
        pTemplate->OpenDocumentFile(CString());
        RecordingFrame::s_sent.clear();
        CDocReadyDlg1 browser;
        browser.m_strTemplateFile = CString(file);
        browser.m_strSubKindCode = CString(subKind);
        app->ApplyTemplate(pDoc, &browser);
    }

    const QString m_data = velmet::test::sourceDir() + QStringLiteral("/data/");

private:
    CString m_savedLibs;
    CString m_savedProg;
};

} // namespace

TEST_F(ShippedTemplateApply, AnEDiaryTemplateIsAFirstEntryTheDiaryCommandsWorkOn)
{
    const QStringList files = Shipped(QStringLiteral("KVXX"));
    ASSERT_FALSE(files.isEmpty()) << "no e-diary template is shipped";
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        Apply(pDoc, file, u"RDMX_001");
        EXPECT_EQ(pDoc->m_nDocKind, CDtpDocument::kindEDiary);
        // The entry's properties come next, as after a blank diary's first entry.
        EXPECT_EQ(RecordingFrame::Commands(), std::vector<UINT>{ID_DIARY_PROPERTIES});
        ASSERT_EQ(pDoc->GetPageCount(), 1);
        CDtpPage* pFirst = PageAt(pDoc, 0);
        EXPECT_TRUE(pFirst->IsDiaryEntryStart());
        EXPECT_TRUE(pFirst->m_bDiaryPage);
        ASSERT_NE(pFirst->m_pHeaderText1, nullptr);
        ASSERT_NE(pFirst->m_pHeaderText2, nullptr);
        ASSERT_NE(pFirst->m_pHeaderPicture1, nullptr);
        ASSERT_NE(pFirst->m_pHeaderPicture2, nullptr);
        for (CDtpObj* pObj : std::initializer_list<CDtpObj*>{pFirst->m_pHeaderText1, pFirst->m_pHeaderText2,
                                                             pFirst->m_pHeaderPicture1, pFirst->m_pHeaderPicture2})
            EXPECT_TRUE(pObj->IsFixedInPlace());
        // Both icons are the library's weather and mood pictures, loaded.
        EXPECT_TRUE(QString(pFirst->m_pHeaderPicture2->m_strFileName).startsWith(QStringLiteral("WEATHER")));
        EXPECT_TRUE(QString(pFirst->m_pHeaderPicture1->m_strFileName).startsWith(QStringLiteral("MOOD")));
        EXPECT_NE(pFirst->m_pHeaderPicture1->m_pSource, nullptr);
        EXPECT_NE(pFirst->m_pHeaderPicture2->m_pSource, nullptr);

        // The index has the entry with the page's whole header.
        ASSERT_EQ(pDoc->m_diaryIndex.size(), 1u);
        DiaryNode* pEntry = pDoc->m_diaryIndex[0];
        EXPECT_EQ(pEntry->m_pFirstPage, pFirst);
        ASSERT_NE(pEntry->m_pTitleText, nullptr);
        EXPECT_EQ(pEntry->m_pTitleText->m_strText, pFirst->m_pHeaderText2->m_strText);
        EXPECT_FALSE(pEntry->m_pTitleText->m_strText.isEmpty());
        EXPECT_EQ(pEntry->m_strWeatherIcon, pFirst->m_pHeaderPicture2->m_strFileName);
        EXPECT_EQ(pEntry->m_strMoodIcon, pFirst->m_pHeaderPicture1->m_strFileName);

        // 日誌屬性: a new title and weather go into the header where the template put it.
        const CRect titlePlace = pFirst->m_pHeaderText2->m_position;
        const CRect datePlace = pFirst->m_pHeaderText1->m_position;
        const int nObjects = pFirst->m_objects.GetCount();
        // What a new entry's page takes over: everything but the free texts (the starter lines).
        int nKept = 0;
        for (POSITION pos = pFirst->m_objects.GetHeadPosition(); pos;) {
            auto* pText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(pFirst->m_objects.GetNext(pos)));
            nKept += !pText || pText->IsFixedInPlace();
        }
        Seam<DiaryDialogRun>::Set(AnswerEntry(u"動物園一日遊", u"2027-05-01", u"WEATHER05.PNG"));
        pDoc->GetFirstDtpView()->m_nCurPage = 0;
        pDoc->OnDiaryProperties();
        EXPECT_EQ(pFirst->m_pHeaderText2->m_strText, CString(u"動物園一日遊"));
        EXPECT_EQ(pFirst->m_pHeaderText1->m_strText, CString(u"2027-05-01"));
        EXPECT_EQ(pFirst->m_pHeaderText2->m_position, titlePlace);
        EXPECT_EQ(pFirst->m_pHeaderText1->m_position, datePlace);
        EXPECT_EQ(pFirst->m_pHeaderPicture2->m_strFileName, CString(u"WEATHER05.PNG"));
        EXPECT_NE(pFirst->m_pHeaderPicture2->m_pSource, nullptr);
        EXPECT_EQ(pFirst->m_objects.GetCount(), nObjects) << "the header was made again beside the template's";

        // The header's rows (mood icon, title, date with weather) lie one under the other, so a
        // layout chosen in the properties moves each along its own line: left and right set the
        // rows against the title's edges without overlap.
        const CRect mood = pFirst->m_pHeaderPicture1->m_position;
        const CRect weather = pFirst->m_pHeaderPicture2->m_position;
        EXPECT_LE(mood.bottom, titlePlace.top);
        EXPECT_LE(titlePlace.bottom, datePlace.top);
        EXPECT_EQ(weather.top, datePlace.top);
        for (const int nLayout : {TEXT_HALIGN_LEFT, TEXT_HALIGN_RIGHT}) {
            SCOPED_TRACE(nLayout);
            Seam<DiaryDialogRun>::Set(AnswerLayout(nLayout));
            pDoc->OnDiaryProperties();
            const CRect& T = pFirst->m_pHeaderText2->m_position;
            const CRect& D = pFirst->m_pHeaderText1->m_position;
            const CRect& M = pFirst->m_pHeaderPicture1->m_position;
            const CRect& Wx = pFirst->m_pHeaderPicture2->m_position;
            if (nLayout == TEXT_HALIGN_LEFT) {
                EXPECT_EQ(D.left, T.left);
                EXPECT_EQ(M.left, T.left);
            } else {
                EXPECT_EQ(Wx.right, T.right);
                EXPECT_EQ(M.right, T.right);
            }
            EXPECT_EQ(Wx.left, D.right) << "the weather icon left the date";
            EXPECT_EQ(D.top, datePlace.top);
            EXPECT_EQ(M.top, mood.top);
            EXPECT_EQ(T, titlePlace);
        }
        // Back to the centred header the template was made with.
        Seam<DiaryDialogRun>::Set(AnswerLayout(TEXT_HALIGN_CENTER));
        pDoc->OnDiaryProperties();
        EXPECT_EQ(pFirst->m_pHeaderText1->m_position, datePlace);
        EXPECT_EQ(pFirst->m_pHeaderPicture1->m_position, mood);

        // 新日誌: the next entry's page is the template's page, its free texts left out, with the
        // header in the same places.
        Seam<DiaryDialogRun>::Set(AnswerEntry(u"第二天", u"2027-05-02"));
        pDoc->OnNewDiary();
        Seam<DiaryDialogRun>::Set([](CDialog&) -> std::intptr_t { return IDCANCEL; });
        ASSERT_EQ(pDoc->GetPageCount(), 2);
        ASSERT_EQ(pDoc->m_diaryIndex.size(), 2u);
        CDtpPage* pSecond = PageAt(pDoc, 1);
        EXPECT_TRUE(pSecond->IsDiaryEntryStart());
        EXPECT_EQ(pDoc->m_diaryIndex[1]->m_pFirstPage, pSecond);
        ASSERT_NE(pSecond->m_pHeaderText2, nullptr);
        ASSERT_NE(pSecond->m_pHeaderText1, nullptr);
        EXPECT_EQ(pSecond->m_pHeaderText2->m_strText, CString(u"第二天"));
        EXPECT_EQ(pSecond->m_pHeaderText1->m_strText, CString(u"2027-05-02"));
        EXPECT_EQ(pSecond->m_pHeaderText2->m_position, titlePlace);
        EXPECT_EQ(pSecond->m_pHeaderText1->m_position, datePlace);
        EXPECT_EQ(pSecond->m_objects.GetCount(), nKept);
        // The first entry keeps its own header.
        EXPECT_EQ(pFirst->m_pHeaderText2->m_strText, CString(u"動物園一日遊"));

        pDoc->SetModifiedFlag(FALSE);
    }
}

TEST_F(ShippedTemplateApply, APaperSculptureTemplateGivesTheInstructionAndLineArtPagesOfANewSculpture)
{
    const QStringList files = Shipped(QStringLiteral("KVAX"));
    ASSERT_FALSE(files.isEmpty()) << "no paper-sculpture template is shipped";
    // The pages of a new paper sculpture.
    g_nDocType = 9;
    g_nLayoutVariant = 0;
    CDtpDocument blank{CDtpDocument::Scratch{}};
    ASSERT_TRUE(blank.OnNewDocument());
    blank.BuildInitialPages(FALSE, 2);
    ASSERT_EQ(blank.GetPageCount(), 2);
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        CDtpDocument shipped{CDtpDocument::Scratch{}};
        ASSERT_TRUE(shipped.OnOpenDocument(CString(m_data + QStringLiteral("Ready/") + file)));
        Apply(pDoc, file, u"RDMA_001");
        EXPECT_EQ(pDoc->m_nDocKind, 9);
        EXPECT_EQ(pDoc->m_nLayoutVariant, 0);
        EXPECT_TRUE(RecordingFrame::Commands().empty());
        ASSERT_EQ(pDoc->GetPageCount(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(PageAt(pDoc, i)->m_nWidth, PageAt(&blank, i)->m_nWidth);
            EXPECT_EQ(PageAt(pDoc, i)->m_nHeight, PageAt(&blank, i)->m_nHeight);
            EXPECT_EQ(PageAt(pDoc, i)->m_objects.GetCount(), PageAt(&shipped, i)->m_objects.GetCount());
            EXPECT_GT(PageAt(pDoc, i)->m_objects.GetCount(), 20);
        }
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_TRUE(Boxes().empty());
    }
}
