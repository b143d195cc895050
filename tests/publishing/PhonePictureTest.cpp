// The current page saved as a phone picture: the size list of the profile (head-shot sizes for a
// cartoon figure), the page fitted into the chosen size keeping its proportions, the picture
// type taken from the name, and what saves nothing.
#include "PublishTestSupport.h"
#include "framework/core/Seam.h"
#include "publishing/PublishingCommands.h"

#include <QFileInfo>
#include <QImage>

using namespace publishtest;

namespace {

// Tests start from one upright page and a profile with two phone sizes and one head-shot size; the
// size row a test passes to Save is an index into one of these lists.
class PhonePictureTest : public PublishTest {
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        // The profile has to be on disk before ReloadProfiles runs. The capital X in the second
        // phone key lets size row 1 cover the reading of such keys as well.
        apptest::WriteFile(m_app.m_strCfgPath,
                           apptest::CfgBytes(QStringLiteral("[CELL_RESOLUTION]\r\n176x220=\r\n240X320=\r\n\r\n"
                                                            "[QQ_PHOTO]\r\n96x96=\r\n\r\n")));
        m_app.ReloadProfiles();
        CDtpPage* page = AddPage(827, 1169);
        auto* rect = new CDrawRect(CRect(100, 100, 700, 1000));
        rect->m_pDocument = &m_doc;
        page->AddObject(rect);
    }
    void TearDown() override
    {
        // The prompt set by Save holds references to that call's own variables, which are gone
        // once Save returns, so it must not outlive the test.
        Seam<CDtpDocument::PhonePicturePrompt>::Set({});
        PublishTest::TearDown();
    }
    // Runs the command as if the dialog ended with OK on name and size row nSize.
    QString Save(const QString& name, int nSize)
    {
        const QString path = m_out + name;
        Seam<CDtpDocument::PhonePicturePrompt>::Set([&](CDtpDocument& doc, CString& chosen, int& size) {
            EXPECT_EQ(&doc, &m_doc);
            chosen = CString(path);
            size = nSize;
            return TRUE;
        });
        PublishingCommands(m_doc).OnPhonePicture();
        // The path comes back whether or not a file was written, so a caller learns the outcome
        // from the file itself.
        return path;
    }
};

} // namespace

TEST(PhonePictureSizes, AKeyNamesWidthAndHeight)
{
    struct Case {
        const char* key;
        bool ok;
        int w, h;
    };
    // Width and height are compared just for accepted keys, so the zeros of a refused row are
    // fillers. "0x100" is refused although both numbers are there.
    const Case cases[] = {
        {"176x220", true, 176, 220}, {"176X220", true, 176, 220}, {"1080x1920", true, 1080, 1920},
        {"176", false, 0, 0},        {"x220", false, 0, 0},       {"0x100", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(CDtpDocument::ParsePictureSize(QString::fromLatin1(c.key), w, h), c.ok) << c.key;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.key;
            EXPECT_EQ(h, c.h) << c.key;
        }
    }
}

TEST_F(PhonePictureTest, AnUprightPageFitsTheChosenSize)
{
    const QImage first(Save(QStringLiteral("phone.png"), 0));
    ASSERT_FALSE(first.isNull()) << "no picture was written";
    // The height is the tighter limit: 220 / 1169 is about 0.188, and 827 times that is 155.6,
    // rounded to 156. Scaling by the width, 176 / 827, would give a height of about 249, over 220.
    EXPECT_EQ(first.size(), QSize(156, 220)) << "827 by 1169 fitted into 176 by 220";
    const QImage second(Save(QStringLiteral("phone2.bmp"), 1));
    EXPECT_EQ(second.height(), 320) << "a size key written in capitals is read too";
}

TEST_F(PhonePictureTest, ACartoonFigureTakesTheHeadShotSizes)
{
    SetKind(CDtpDocument::kindCartoonFigure);
    const QImage shot(Save(QStringLiteral("head.png"), 0));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(std::max(shot.width(), shot.height()), 96);
    EXPECT_FALSE(QFileInfo::exists(Save(QStringLiteral("none.png"), 1))) << "the head-shot list has one size";
}

TEST_F(PhonePictureTest, NoSizeOrAnUnlistedTypeSavesNothing)
{
    AfxMessageBoxHook boxes(IDOK);
    EXPECT_FALSE(QFileInfo::exists(Save(QStringLiteral("nosize.png"), -1)));
    EXPECT_TRUE(boxes.Calls().empty()) << "no size chosen is the user's Cancel";
    EXPECT_FALSE(QFileInfo::exists(Save(QStringLiteral("photo.jpeg"), 0))) << "PEG is no listed type";
    EXPECT_EQ(boxes.Calls().size(), 1u) << "an unlisted type is said, not passed over";
    EXPECT_TRUE(QFileInfo::exists(Save(QStringLiteral("photo.jpg"), 0)));
    // Still the one box from the refused name: a listed type saves without a message.
    EXPECT_EQ(boxes.Calls().size(), 1u);
}
