// The character-parts bar as a user meets it, in the real program on an X server of its own: a
// cartoon figure opened, the bar docked at the right of the main window with the shipped parts;
// a face thumbnail clicked puts the face on the page, a hair from the second category joins it,
// another face replaces the first (the saved figure holds one face and one hair), and "女性"
// shows the female parts. Screenshots go to build/test-output/character-parts/.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The bar's controls, relative to the top-right corner of the main window's client area: the
// "女性" button, the category combo, and the middles of the first and second thumbnails.
constexpr QPoint kFemale(-100, 73);
constexpr QPoint kCombo(-43, 73);
constexpr QPoint kFirstThumb(-149, 116);
constexpr QPoint kSecondThumb(-99, 116);
// The combo's dropped list: the middle of its first row, and the rows' height.
constexpr QPoint kFirstRow(-58, 90);
constexpr int kRowHeight = 14;
// The list of thumbnails: its top-left corner and size.
constexpr QPoint kListCorner(-172, 91);
constexpr QSize kListSize(160, 288);

class CharacterPartsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("character-parts")); }

    // The main window's top-right corner on the screen.
    QPoint TopRight(const QString& main) const
    {
        const std::map<QString, int> g = WindowGeometry(main);
        return QPoint(g.at(QStringLiteral("X")) + g.at(QStringLiteral("WIDTH")), g.at(QStringLiteral("Y")));
    }
    // A click at p on the screen; the pointer then rests away from the bar and the page.
    void ClickAt(QPoint p, bool rest = true) const
    {
        MoveTo(p);
        Settle();
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        Settle();
        if (rest)
            RestPointer();
    }
    // The combo's list dropped with a click, and the category at index clicked in it.
    void ChooseCategory(QPoint corner, int index) const
    {
        ClickAt(corner + kCombo, false);
        ClickAt(corner + kFirstRow + QPoint(0, kRowHeight * index));
    }
};

} // namespace

TEST_F(CharacterPartsDesktop, ThumbnailsPutPartsOnThePageReplaceTheirCategoryAndFollowTheGender)
{
    const QString file = m_root.filePath(QStringLiteral("figure.kvsx"));
    {
        CDtpDocument doc;
        ASSERT_NE(NewOnePageDocument(doc, CDtpDocument::kindCartoonFigure), nullptr);
        ASSERT_TRUE(SaveDocument(doc, file));
    }
    const std::optional<QString> main = StartOn(file);
    ASSERT_TRUE(main) << "the program did not open the figure";
    RestPointer();
    const QImage start = SettledShot(QStringLiteral("0-figure"));
    ASSERT_FALSE(start.isNull());
    const QPoint corner = TopRight(*main);
    const QRect list(corner + kListCorner, kListSize);
    // The page: the main window left of the bar, under the toolbars.
    const std::map<QString, int> g = WindowGeometry(*main);
    const QRect page(QPoint(g.at(QStringLiteral("X")) + 10, g.at(QStringLiteral("Y")) + 120),
                     QPoint(list.left() - 20, g.at(QStringLiteral("Y")) + g.at(QStringLiteral("HEIGHT")) - 60));

    // The first face: a picture on the page.
    ClickAt(corner + kFirstThumb);
    const QImage face = SettledShot(QStringLiteral("1-first-face"));
    EXPECT_FALSE(Changed(start, face, page).isEmpty()) << "the first face did not reach the page";

    // The second category ("髮型") from the combo, and its first hair.
    ChooseCategory(corner, 1);
    const QImage hairs = SettledShot(QStringLiteral("2-hair-list"));
    EXPECT_FALSE(Changed(face, hairs, list).isEmpty()) << "the combo did not show the hair thumbnails";
    ClickAt(corner + kFirstThumb);
    const QImage hair = SettledShot(QStringLiteral("3-hair"));
    EXPECT_FALSE(Changed(hairs, hair, page).isEmpty()) << "the hair did not reach the page";

    // Back to the faces: the second face takes the first one's place.
    ChooseCategory(corner, 0);
    const QImage faces = SettledShot(QStringLiteral("4-face-list"));
    ClickAt(corner + kSecondThumb);
    const QImage second = SettledShot(QStringLiteral("5-second-face"));
    EXPECT_FALSE(Changed(faces, second, page).isEmpty()) << "the second face changed nothing on the page";

    // "女性": the female faces in the list.
    ClickAt(corner + kFemale);
    const QImage female = SettledShot(QStringLiteral("6-female"));
    EXPECT_FALSE(Changed(second, female, list).isEmpty()) << "女性 did not change the thumbnails";

    // Saved, the figure holds two pictures: the second face and the hair.
    const qint64 before = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    Key(*main, "ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(file).lastModified().toMSecsSinceEpoch() != before; }))
        << "Ctrl+S did not save the figure";
    Shot(QStringLiteral("7-saved"));
    CDtpDocument saved;
    CDtpPage* pPage = ReadOnePage(saved, file);
    ASSERT_NE(pPage, nullptr);
    QStringList pictures;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
        if (auto* pImage = dynamic_cast<CDrawImage*>(static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos))))
            pictures << QFileInfo(QString(pImage->m_strFileName)).fileName().toUpper();
    pictures.sort();
    EXPECT_EQ(pictures, (QStringList{QStringLiteral("M1001_2.PNG"), QStringLiteral("M1002_1.PNG")}));
    EXPECT_EQ(pPage->m_objects.GetCount(), 2);
}
