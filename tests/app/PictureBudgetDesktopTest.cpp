// The real program started on a small poster that names a picture of 16384 x 4000 pixels held in
// a few kilobytes and an ordinary photo: it says once that memory does not suffice to open the
// picture, then shows the poster with the photo. Screenshots in build/test-output/picture-budget/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "support/BlankPage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Writes a one-page poster holding two picture objects that name their files by path, and returns
// what the document's save returns.
bool SavePoster(const QString& path, const QString& huge, const QString& photo)
{
    CDtpDocument doc;
    // The document is a local variable, so MFC's habit of deleting a document once its last view
    // closes must not apply to it.
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    auto* page = velmet::test::AddBlankPage(doc, 827, 1169);
    auto add = [&](const CRect& rc, const QString& file) {
        auto* image = new CDrawImage(rc, FALSE, 0);
        image->m_pDocument = &doc;
        image->m_strFileName = CString(file);
        // The same kind that PictureInsertDesktopTest.cpp expects of a picture inserted from a
        // file.
        image->m_nSourceKind = 3;
        image->m_strCategory = CString(u"IMPORT");
        page->AddObject(image);
    };
    add(CRect(100, 100, 700, 250), huge);
    add(CRect(200, 500, 600, 900), photo);
    return doc.OnSaveDocument(CString(path));
}

class PictureBudgetDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("picture-budget")); }
};

} // namespace

TEST_F(PictureBudgetDesktop, AHugePictureInASmallPosterIsRefusedWithTheMessage)
{
    const QString huge = m_root.filePath(QStringLiteral("huge.png"));
    const QString photo = m_root.filePath(QStringLiteral("photo.png"));
    const QString poster = m_root.filePath(QStringLiteral("budget.kvsx"));
    {
        // At one bit per pixel this takes 16384 x 4000 / 8 = 8,192,000 bytes here, while at 32
        // bits per pixel the same picture takes 262,144,000. The uniform fill is what lets the PNG
        // shrink to a small file.
        QImage big(16384, 4000, QImage::Format_Mono);
        big.fill(0);
        ASSERT_TRUE(big.save(huge, "PNG"));
        QImage small(400, 400, QImage::Format_RGB32);
        // The pixel count at the end looks for exactly this colour, as 0x2080E0.
        small.fill(qRgb(0x20, 0x80, 0xE0));
        ASSERT_TRUE(small.save(photo, "PNG"));
    }
    ASSERT_TRUE(SavePoster(poster, huge, photo));

    ASSERT_TRUE(StartProgram(m_program, {poster}, m_childEnv));
    const std::optional<QString> box = WaitWindow(QStringLiteral("^彩箋坊 Vellumetry$"));
    ASSERT_TRUE(box) << "no message about the picture";
    SettledShot(QStringLiteral("budget-message"));
    Key(*box, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^彩箋坊 Vellumetry$")));
    const std::optional<QString> main = WaitWindow(TitleOf(poster));
    ASSERT_TRUE(main) << "the poster did not open";
    RestPointer();
    // The photo shows.
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = SettledShot(QStringLiteral("budget-poster"));
        int blue = 0;
        // Every second pixel of every second row is sampled, so each hit stands for about four:
        // 1000 hits need roughly 4000 blue pixels, a square some 63 pixels wide. The mask drops
        // alpha before comparing.
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2)
                blue += (shot.pixel(x, y) & 0xFFFFFF) == 0x2080E0;
        }
        return blue > 1000;
    })) << "the photo does not show";
}
