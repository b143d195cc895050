// Font enumeration: the families the program offers and the styles of one family.
#include "framework/font/FontEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The result points into the caller's vector, so that vector must stay alive and unchanged while
// the pointer is used. A name that is not listed gives null.
const FontEnumerator::Face* findFace(const std::vector<FontEnumerator::Face>& faces, const QString& name)
{
    auto it = std::find_if(faces.begin(), faces.end(), [&](const auto& f) { return f.faceName == name; });
    return it == faces.end() ? nullptr : &*it;
}

QString faceNameOf(const LOGFONTW& lf)
{
    // The bound is tested before the character is read, because a name that fills the whole array
    // has no terminating zero.
    qsizetype n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    return QString::fromUtf16(lf.lfFaceName, n);
}

} // namespace

TEST(FontEnumerator, ListsTheChineseAndLatinFacesAsTrueType)
{
    const std::vector<FontEnumerator::Face> faces = FontEnumerator::families();
    struct Case {
        QString name;
        BYTE charSet;
        QString family;
    };
    // Two names, 新細明體 and 細明體, share one installed family, so a face must keep the name it is
    // offered under apart from the family that draws it.
    const Case cases[] = {
        {QStringLiteral("新細明體"), CHINESEBIG5_CHARSET, QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("細明體"), CHINESEBIG5_CHARSET, QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("標楷體"), CHINESEBIG5_CHARSET, QStringLiteral("AR PL UKai TW")},
        {QStringLiteral("微軟正黑體"), CHINESEBIG5_CHARSET, QStringLiteral("Noto Sans CJK TC")},
        {QStringLiteral("Arial"), ANSI_CHARSET, QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), ANSI_CHARSET, QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), ANSI_CHARSET, QStringLiteral("Liberation Mono")},
    };
    for (const Case& k : cases) {
        const FontEnumerator::Face* f = findFace(faces, k.name);
        // ASSERT rather than EXPECT: the lines below use the pointer, and the checks after the
        // loop look up some of these names again without testing for null.
        ASSERT_NE(f, nullptr) << k.name.toStdString();
        EXPECT_EQ(f->fontType, TRUETYPE_FONTTYPE) << k.name.toStdString();
        EXPECT_EQ(f->charSet, k.charSet) << k.name.toStdString();
        EXPECT_EQ(f->logFont.lfCharSet, k.charSet) << k.name.toStdString();
        EXPECT_EQ(f->installedFamily, k.family) << k.name.toStdString();
        EXPECT_EQ(faceNameOf(f->logFont), k.name);
        EXPECT_EQ(f->logFont.lfHeight, f->textMetrics.tmHeight);
        EXPECT_EQ(f->styleName, QStringLiteral("Regular"));
    }
    // The CFF interface face says so; the TrueType faces do not.
    EXPECT_NE(findFace(faces, QStringLiteral("微軟正黑體"))->ntmFlags & NTM_PS_OPENTYPE, 0u);
    EXPECT_EQ(findFace(faces, QStringLiteral("新細明體"))->ntmFlags & NTM_PS_OPENTYPE, 0u);
    // Fixed pitch as LOGFONTW says it.
    EXPECT_EQ(findFace(faces, QStringLiteral("Courier New"))->logFont.lfPitchAndFamily & 0x03, FIXED_PITCH);
    // The mask keeps the two pitch bits; the family bits above them are not compared.
    EXPECT_EQ(findFace(faces, QStringLiteral("Arial"))->logFont.lfPitchAndFamily & 0x03, VARIABLE_PITCH);

    // English aliases and interface aliases are not listed twice.
    for (const char* alias : {"MingLiU", "PMingLiU", "DFKai-SB", "MS Shell Dlg", "System"})
        EXPECT_EQ(findFace(faces, QString::fromLatin1(alias)), nullptr) << alias;
    // Comparing each face with those after it covers every pair once.
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_NE(faces[i].faceName, faces[j].faceName);
}

TEST(FontEnumerator, AllInstalledAddsFamiliesUnderTheirOwnNames)
{
    const auto program = FontEnumerator::families();
    const auto all = FontEnumerator::families(FontEnumerator::Scope::AllInstalled);
    EXPECT_GT(all.size(), program.size());
    // Here the installed family is listed under its own name, while the program's list gives it as
    // the family behind 新細明體. The character set must still come out as Chinese.
    const FontEnumerator::Face* ming = findFace(all, QStringLiteral("AR PL UMing TW"));
    ASSERT_NE(ming, nullptr);
    EXPECT_EQ(ming->charSet, CHINESEBIG5_CHARSET);
    const FontEnumerator::Face* sans = findFace(all, QStringLiteral("Liberation Sans"));
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->charSet, ANSI_CHARSET);
}

// The names are compared as a vector, so the order of the styles counts as well: Regular, Bold,
// Italic, Bold Italic. An unknown face must give an empty list, in which case the inner loop
// checks nothing and the final comparison decides.
TEST(FontEnumerator, StylesOfOneFamily)
{
    struct Case {
        QString name;
        std::vector<QString> styles;
    };
    const Case cases[] = {
        {QStringLiteral("Arial"),
         {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Bold Italic")}},
        {QStringLiteral("新細明體"), {QStringLiteral("Regular")}},
        {QStringLiteral("標楷體"), {QStringLiteral("Regular")}},
        {QStringLiteral("No Such Face"), {}},
    };
    for (const Case& k : cases) {
        const auto styles = FontEnumerator::styles(k.name);
        std::vector<QString> names;
        for (const auto& s : styles) {
            names.push_back(s.styleName);
            EXPECT_EQ(s.faceName, k.name);
            EXPECT_EQ(s.fontType, TRUETYPE_FONTTYPE);
            // The weight must agree with the style name: "Bold" and "Bold Italic" need FW_BOLD,
            // "Regular" and "Italic" need FW_NORMAL.
            EXPECT_EQ(s.logFont.lfWeight, s.styleName.contains(QStringLiteral("Bold")) ? FW_BOLD : FW_NORMAL);
        }
        EXPECT_EQ(names, k.styles) << k.name.toStdString();
    }
}
