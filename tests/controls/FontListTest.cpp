// The installed-font list: faces, their order, character sets and sizes.
#include "controls/CFace.h"
#include "controls/CFontData.h"
#include "controls/FontList.h"
#include "framework/font/FontEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const CFace* findFace(const CFaceArray& list, const QString& name)
{
    for (const CFace* f : list) {
        if (f->GetName() == name)
            return f;
    }
    return nullptr;
}

// Frees g_FontList however a test ends.
struct ListGuard {
    ~ListGuard() { FreeFontList(); }
};

} // namespace

TEST(FontList, ListsTheInstalledChineseFamilies)
{
    ListGuard guard;
    BuildFontList();
    ASSERT_NE(g_FontList, nullptr);
    struct Case {
        QString name;
        int charSet; // -1: whatever the font layer reports for the family
    };
    const Case cases[] = {
        {QStringLiteral("新細明體"), CHINESEBIG5_CHARSET},
        {QStringLiteral("細明體"), CHINESEBIG5_CHARSET},
        {QStringLiteral("標楷體"), CHINESEBIG5_CHARSET},
        {QStringLiteral("微軟正黑體"), CHINESEBIG5_CHARSET},
        {QStringLiteral("AR PL UMing TW"), -1},
        {QStringLiteral("AR PL UKai TW"), -1},
        {QStringLiteral("Noto Sans CJK TC"), -1},
    };
    for (const Case& c : cases) {
        const CFace* f = findFace(*g_FontList, c.name);
        ASSERT_NE(f, nullptr) << c.name.toStdString();
        EXPECT_EQ(f->m_nFontType, TRUETYPE_FONTTYPE);
        if (c.charSet >= 0) {
            EXPECT_EQ(f->m_nCharSet, c.charSet) << c.name.toStdString();
        } else {
            const std::vector<FontEnumerator::Face> styles = FontEnumerator::styles(c.name);
            ASSERT_FALSE(styles.empty());
            EXPECT_EQ(f->m_nCharSet, styles.front().charSet) << c.name.toStdString();
        }
    }
    // The table's faces that enumeration does not list stay out.
    EXPECT_EQ(findFace(*g_FontList, QStringLiteral("PMingLiU")), nullptr);
}

TEST(FontList, SortedByNameWithPrefixesKeptTogether)
{
    ListGuard guard;
    BuildFontList();
    ASSERT_NE(g_FontList, nullptr);
    ASSERT_GT(g_FontList->size(), 4u);
    const CFaceArray& list = *g_FontList;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const QString a = list[i]->GetName();
        const QString b = list[i + 1]->GetName();
        // Each name is not greater than the next, compared over the next one's length.
        EXPECT_LE(QStringView(a).left(b.size()).compare(b, Qt::CaseSensitive), 0) << a.toStdString() << " / "
                                                                                  << b.toStdString();
    }
    // Each name appears once.
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j)
            EXPECT_NE(list[i]->GetName(), list[j]->GetName());
    }
}

TEST(FontList, ScalableFacesHaveTheNineteenSizes)
{
    ListGuard guard;
    BuildFontList();
    ASSERT_NE(g_FontList, nullptr);
    for (const CFace* f : *g_FontList) {
        SCOPED_TRACE(f->GetName().toStdString());
        ASSERT_EQ(f->m_sizes.size(), 19u);
        for (std::size_t i = 0; i < 19; ++i) {
            const CFontData* d = f->m_sizes[i];
            EXPECT_EQ(d->m_nSize, kStandardFontSizes[i]);
            EXPECT_EQ(d->m_logFont.lfHeight, -d->m_nSize);
            EXPECT_EQ(d->m_logFont.lfWidth, 0);
            EXPECT_EQ(d->m_logFont.lfCharSet, f->m_nCharSet);
            EXPECT_EQ(QString::fromUtf16(d->m_logFont.lfFaceName), f->GetName());
            EXPECT_TRUE(d->IsKindOf(RUNTIME_CLASS(CFontData)));
        }
    }
}

TEST(FontList, BuildTwiceAndFree)
{
    ListGuard guard;
    BuildFontList();
    ASSERT_NE(g_FontList, nullptr);
    const std::size_t count = g_FontList->size();
    // A second build replaces the list (ASan's leak check sees the first one freed).
    BuildFontList();
    ASSERT_NE(g_FontList, nullptr);
    EXPECT_EQ(g_FontList->size(), count);
    FreeFontList();
    EXPECT_EQ(g_FontList, nullptr);
    FreeFontList(); // nothing to free
    EXPECT_EQ(g_FontList, nullptr);
}

// The list is built when first asked for, once: the program does not measure every family at
// start-up, and later dialogs share the first one's list.
TEST(FontList, SharedListIsBuiltOnFirstUseOnly)
{
    ListGuard guard;
    FreeFontList();
    CFaceArray* const first = SharedFontList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_FontList, first);
    EXPECT_FALSE(first->empty());
    EXPECT_EQ(SharedFontList(), first);
}

TEST(FontList, AddFontSizeKeepsOneOfEach)
{
    CFace face;
    face.SetName(QStringLiteral("A face name longer than thirty-one characters"));
    EXPECT_EQ(face.GetName().size(), LF_FACESIZE - 1);
    LOGFONTW lf{};
    struct Step {
        int size;
        std::size_t countAfter;
    };
    for (const Step& s : {Step{12, 1}, Step{8, 2}, Step{12, 2}, Step{72, 3}, Step{8, 3}}) {
        AddFontSize(&face, new CFontData(lf, s.size));
        EXPECT_EQ(face.m_sizes.size(), s.countAfter) << s.size;
    }
    EXPECT_EQ(face.m_sizes[0]->m_nSize, 12);
    EXPECT_EQ(face.m_sizes[1]->m_nSize, 8);
    for (CFontData* d : face.m_sizes)
        delete d; // the face does not own its sizes
    face.m_sizes.clear();
}
