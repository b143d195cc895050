// The character-parts bar hands a picked part to the main window's active editing view: the
// part lands on the view's page, a second part of the same type replaces it, and nothing is
// sent without an active view or a part.
#include "MainFrameTestSupport.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "pictures/CQPeoplePropertyBar.h"

#include <QImage>
#include <QTemporaryDir>

using mftest::MainFrameTest;

namespace {

class CharacterPartsBarTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_parts.isValid());
        m_page = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
        m_page->m_pDocument = m_doc;
        m_doc->m_pages.AddTail(m_page);
        ASSERT_NE(View(), nullptr);
        View()->m_nCurPage = 0;
    }
    CString MakePart(const QString& name)
    {
        const QString path = m_parts.filePath(name);
        QImage image(30, 60, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        EXPECT_TRUE(image.save(path, "PNG"));
        return CString(path);
    }
    CDrawImage* OnlyPicture()
    {
        if (m_page->m_objects.GetCount() != 1)
            return nullptr;
        return dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(m_page->m_objects.GetHead()));
    }

    QTemporaryDir m_parts;
    CDtpPage* m_page = nullptr;
};

} // namespace

TEST_F(CharacterPartsBarTest, APickedPartReachesTheActiveViewsPage)
{
    CQPeoplePropertyBar& bar = m_frame->GetPartsBar();
    const CString first = MakePart(QStringLiteral("001.png"));
    const CString second = MakePart(QStringLiteral("002.png"));

    EXPECT_FALSE(bar.SendPart(CString(u"HAIR1003"), 22, CString()));
    EXPECT_EQ(m_page->m_objects.GetCount(), 0);

    ASSERT_TRUE(bar.SendPart(CString(u"HAIR1003"), 22, first));
    CDrawImage* pPart = OnlyPicture();
    ASSERT_NE(pPart, nullptr);
    EXPECT_EQ(pPart->m_nSourceKind, 22);
    EXPECT_EQ(QString(pPart->m_strFileName), QString(first));
    EXPECT_NE(pPart->GetSource(), nullptr);

    // The same part type again: the picture takes the new part.
    ASSERT_TRUE(bar.SendPart(CString(u"HAIR1003"), 22, second));
    ASSERT_EQ(OnlyPicture(), pPart);
    EXPECT_EQ(QString(pPart->m_strFileName), QString(second));

    // No active view: nothing is sent.
    CView* pView = m_frame->GetActiveView();
    m_frame->SetActiveView(nullptr, FALSE);
    EXPECT_FALSE(bar.SendPart(CString(u"HAIR1003"), 23, first));
    m_frame->SetActiveView(pView, FALSE);
    EXPECT_EQ(m_page->m_objects.GetCount(), 1);
}
