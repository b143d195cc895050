// The font combos: the list built from a stand-in enumerator (order, sizes, styles), the face
// and size combos filled from a list, the size read back, and the face combo drawing each
// face in itself.
#include "framework/CtrlTestSupport.h"
#include "controls/CFace.h"
#include "controls/CFontData.h"
#include "controls/COVFontComboBox.h"
#include "controls/FontList.h"
#include "FontTestSupport.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/font/FontRecords.h"
#include "framework/listctrl/CListBox.h"
#include "framework/wnd/WinMessages.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <map>
#include <memory>

namespace win = velmet::test::win;
using fonttest::HandList;
using fonttest::ListPtr;

namespace {

// ---- a stand-in enumerator ---------------------------------------------------------------------

FontEnumerator::Face MakeFace(const QString& name, DWORD type, BYTE charSet, int cellHeight = 0, int leading = 0)
{
    // Builds one enumerated face by hand. The character set goes into both the face and its
    // LOGFONT, and the cell height into both the LOGFONT and the text metrics, so the two
    // descriptions agree.
    FontEnumerator::Face f;
    f.faceName = name;
    f.fontType = type;
    f.charSet = charSet;
    f.logFont.lfCharSet = charSet;
    f.logFont.lfOutPrecision = OUT_TT_PRECIS;
    f.logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    f.logFont.lfHeight = cellHeight;
    // LF_FACESIZE is 32, so the name is cut to 31 UTF-16 units. The copy below writes no
    // terminator and depends on the rest of the array being zero.
    const std::u16string units = name.left(LF_FACESIZE - 1).toStdU16String();
    std::copy(units.begin(), units.end(), f.logFont.lfFaceName);
    f.textMetrics.tmHeight = cellHeight;
    f.textMetrics.tmInternalLeading = leading;
    return f;
}

// Stands in for the installed fonts: a list of families, plus the styles reported for each family
// name. Tests fill both and pass Source() to BuildFontList.
struct FakeFonts {
    std::vector<FontEnumerator::Face> families;
    std::map<QString, std::vector<FontEnumerator::Face>> styles;

    // Both lambdas capture this and read the members when they are called, so the FakeFonts object
    // must stay alive and in place for as long as the source is used.
    FontFamilySource Source() const
    {
        FontFamilySource s;
        s.families = [this] { return families; };
        s.styles = [this](const QString& name) {
            const auto it = styles.find(name);
            // A family without an entry reports no styles. find is needed because operator[]
            // cannot be used on the map of a const object and would insert an entry.
            return it == styles.end() ? std::vector<FontEnumerator::Face>{} : it->second;
        };
        return s;
    }
};

std::vector<QString> Items(const CComboBox& combo)
{
    std::vector<QString> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString s;
        combo.GetLBText(i, s);
        out.push_back(QString(s));
    }
    return out;
}

// Gives a null string when nothing is selected, so such a result never equals the text of a size.
QString Selected(const CComboBox& combo)
{
    const int sel = combo.GetCurSel();
    if (sel < 0)
        return QString();
    CString s;
    combo.GetLBText(sel, s);
    return QString(s);
}

// CBS_SIMPLE keeps the list part on view, so it can be captured without being dropped down. An
// owner-drawn combo stores its texts only with CBS_HASSTRINGS, which GetLBText relies on here, and
// leaving out CBS_SORT keeps items in the order they were added.
constexpr DWORD kSimpleFace = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SIMPLE | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
constexpr DWORD kDropFace = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
constexpr DWORD kSimpleSize = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SIMPLE;

// A window with a face combo and a size combo.
struct ComboWindow {
    // Declared before the combos so that it is destroyed after them: members are torn down in
    // reverse order, and the children should go before their parent.
    ctrltest::CtrlParent parent;
    COVFontComboBox face;
    CComboBox size;
    ComboWindow(DWORD faceStyle = kSimpleFace)
    {
        // EXPECT is used because the ASSERT macros return from the enclosing function with a
        // value-less statement that a constructor does not accept.
        EXPECT_TRUE(parent.CreateParent(CRect(40, 40, 440, 340)));
        EXPECT_TRUE(face.Create(faceStyle, CRect(10, 10, 210, 250), &parent, 1009));
        EXPECT_TRUE(size.Create(kSimpleSize, CRect(220, 10, 290, 250), &parent, 1010));
    }
};

// Despite its name this returns a position, not a count: the x of the rightmost pixel that differs
// from the background, or -1 if the area is blank. Alpha is masked out of the comparison.
int InkColumns(const QImage& img, const QRect& area, QRgb background)
{
    int right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                right = std::max(right, x);
    return right;
}

} // namespace

// ---- building the list ---------------------------------------------------------------------------

TEST(FontListBuild, KeepsTrueTypeSortsByNameAndGivesSizes)
{
    FakeFonts fonts;
    // Given out of order on purpose, with one raster family that must be dropped. The list keeps
    // every family whose type is TRUETYPE_FONTTYPE, symbol and Big5 faces included.
    fonts.families = {
        MakeFace(QStringLiteral("Zeta"), TRUETYPE_FONTTYPE, ANSI_CHARSET),
        MakeFace(QStringLiteral("Raster Only"), RASTER_FONTTYPE, ANSI_CHARSET),
        MakeFace(QStringLiteral("標楷體"), TRUETYPE_FONTTYPE, CHINESEBIG5_CHARSET),
        MakeFace(QStringLiteral("Alpha Wide"), TRUETYPE_FONTTYPE, ANSI_CHARSET),
        MakeFace(QStringLiteral("Alpha"), TRUETYPE_FONTTYPE, ANSI_CHARSET),
        MakeFace(QStringLiteral("Symbols"), TRUETYPE_FONTTYPE, SYMBOL_CHARSET),
        MakeFace(QStringLiteral("Mixed"), TRUETYPE_FONTTYPE, ANSI_CHARSET),
    };
    // Regular and bold of one family: each standard size once.
    fonts.styles[QStringLiteral("Zeta")] = {MakeFace(QStringLiteral("Zeta"), TRUETYPE_FONTTYPE, ANSI_CHARSET),
                                            MakeFace(QStringLiteral("Zeta"), TRUETYPE_FONTTYPE, ANSI_CHARSET)};
    fonts.styles[QStringLiteral("標楷體")] = {MakeFace(QStringLiteral("標楷體"), TRUETYPE_FONTTYPE, CHINESEBIG5_CHARSET)};
    // This style carries neither the raster nor the TrueType flag, yet the family is still
    // expected to offer the full set of standard sizes.
    fonts.styles[QStringLiteral("Alpha Wide")] = {MakeFace(QStringLiteral("Alpha Wide"), 0, ANSI_CHARSET)};
    fonts.styles[QStringLiteral("Alpha")] = {MakeFace(QStringLiteral("Alpha"), TRUETYPE_FONTTYPE, ANSI_CHARSET)};
    fonts.styles[QStringLiteral("Symbols")] = {MakeFace(QStringLiteral("Symbols"), TRUETYPE_FONTTYPE, SYMBOL_CHARSET)};
    // A raster style beside the scalable one gives its own size (cell height minus leading).
    fonts.styles[QStringLiteral("Mixed")] = {MakeFace(QStringLiteral("Mixed"), RASTER_FONTTYPE, ANSI_CHARSET, 17, 4),
                                             MakeFace(QStringLiteral("Mixed"), TRUETYPE_FONTTYPE, ANSI_CHARSET)};

    ListPtr list(new CFaceArray);
    EXPECT_TRUE(BuildFontList(list.get(), fonts.Source()));
    std::vector<QString> names;
    for (const CFace* f : *list)
        names.push_back(f->GetName());
    // Code-unit order; "Alpha Wide" begins with "Alpha" and keeps its enumerated place before it.
    const std::vector<QString> expected = {QStringLiteral("Alpha Wide"), QStringLiteral("Alpha"),
                                           QStringLiteral("Mixed"),   QStringLiteral("Symbols"),
                                           QStringLiteral("Zeta"),    QStringLiteral("標楷體")};
    EXPECT_EQ(names, expected);

    for (const CFace* f : *list) {
        SCOPED_TRACE(f->GetName().toStdString());
        std::vector<int> sizes;
        for (const CFontData* d : f->m_sizes)
            sizes.push_back(d->m_nSize);
        // Each face is expected to have the standard sizes exactly once, in ascending order, even
        // Zeta with its two scalable styles. Only Mixed gains an extra entry, from its raster
        // style.
        std::vector<int> want(std::begin(kStandardFontSizes), std::end(kStandardFontSizes));
        if (f->GetName() == u"Mixed")
            want.insert(want.begin() + 5, 13); // 17 - 4, in its place between 12 and 14
        EXPECT_EQ(sizes, want);
    }
    EXPECT_EQ((*list)[5]->m_nCharSet, CHINESEBIG5_CHARSET);
    EXPECT_EQ((*list)[3]->m_nCharSet, SYMBOL_CHARSET);
}

// ---- face and size combos ------------------------------------------------------------------------

TEST(FontCombos, FaceComboKeepsListOrderAndCanShowOnlyBig5)
{
    // Deliberately not in alphabetical order: the combo must not sort.
    ListPtr list = HandList({{QStringLiteral("Zeta"), ANSI_CHARSET},
                             {QStringLiteral("新細明體"), CHINESEBIG5_CHARSET},
                             {QStringLiteral("Alpha"), ANSI_CHARSET},
                             {QStringLiteral("標楷體"), CHINESEBIG5_CHARSET}});
    ComboWindow w;
    // An item already in the combo must be gone after the fill, which shows that FillFaceCombo
    // clears the list before adding to it.
    w.face.AddString(CString(u"left over"));
    FillFaceCombo(list.get(), &w.face);
    EXPECT_EQ(Items(w.face), (std::vector<QString>{QStringLiteral("Zeta"), QStringLiteral("新細明體"),
                                                    QStringLiteral("Alpha"), QStringLiteral("標楷體")}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FaceOfComboItem(list.get(), &w.face, i), (*list)[size_t(i)]);

    // With the last argument TRUE, only faces with the Big5 character set are listed, so combo
    // rows and list positions no longer match: row 1 is list entry 3.
    FillFaceCombo(list.get(), &w.face, TRUE);
    EXPECT_EQ(Items(w.face), (std::vector<QString>{QStringLiteral("新細明體"), QStringLiteral("標楷體")}));
    // The items still find their own faces.
    EXPECT_EQ(FaceOfComboItem(list.get(), &w.face, 1), (*list)[3]);
    w.face.SetCurSel(1);
    LOGFONTW lf{};
    // FillSizeCombo has to find the face through the combo item. Using row 1 as an index into the
    // list would give 新細明體 instead.
    FillSizeCombo(list.get(), &w.face, &w.size, &lf);
    EXPECT_EQ(QString::fromUtf16(lf.lfFaceName), QStringLiteral("標楷體"));
}

TEST(FontCombos, SizeComboSelectsLargestSizeNotAboveThePrevious)
{
    // The name is 31 units long, the most that lfFaceName holds beside its terminator, so a copy
    // that stops even one unit early fails.
    const QString longName = QStringLiteral("A Rather Long Face Name Of 30 U");
    ListPtr list = HandList({{QStringLiteral("Short"), ANSI_CHARSET}, {longName, CHINESEBIG5_CHARSET}});
    ComboWindow w;
    FillFaceCombo(list.get(), &w.face);

    struct Case {
        const char16_t* previous; // the size combo's selected item before; null: none
        const char16_t* expected;
    };
    // The previous size is matched downwards: 13 becomes 12 and 100 becomes 72. If no size is
    // small enough, the smallest is selected, so 5 gives 8, and so does "abc", which reads as 0.
    const Case cases[] = {
        {nullptr, u"8"}, {u"13", u"12"}, {u"12", u"12"}, {u"5", u"8"}, {u"100", u"72"}, {u"abc", u"8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous ? QString::fromUtf16(c.previous).toStdString() : std::string("none"));
        w.size.ResetContent();
        if (c.previous) {
            // The old size exists only as this combo's selected text, so FillSizeCombo must read
            // it before it empties the combo for the new sizes.
            w.size.AddString(CString(c.previous));
            w.size.SetCurSel(0);
        }
        w.face.SetCurSel(1);
        LOGFONTW lf{};
        // An unlikely height, put in so that the check below notices if the call overwrites it.
        lf.lfHeight = -999;
        FillSizeCombo(list.get(), &w.face, &w.size, &lf);
        std::vector<QString> want;
        for (int s : kStandardFontSizes)
            want.push_back(QString::number(s));
        EXPECT_EQ(Items(w.size), want);
        EXPECT_EQ(Selected(w.size), QString::fromUtf16(c.expected));
        EXPECT_EQ(lf.lfHeight, -999) << "the height is the caller's";
        EXPECT_EQ(QString::fromUtf16(lf.lfFaceName), longName) << "the whole name";
        const int chosen = Selected(w.size).toInt();
        EXPECT_EQ(lf.lfCharSet, CHINESEBIG5_CHARSET);
        // The expected precision is the chosen size and the expected pitch is 100 more, so they
        // show that the LOGFONT was taken from the entry of that very size. For size 72 the pitch
        // is 172, which still fits a one-byte field.
        EXPECT_EQ(lf.lfOutPrecision, chosen);
        EXPECT_EQ(lf.lfPitchAndFamily, 100 + chosen);
    }

    // No face selected: nothing changes.
    w.face.SetCurSel(-1);
    w.size.ResetContent();
    w.size.AddString(CString(u"13"));
    LOGFONTW untouched{};
    FillSizeCombo(list.get(), &w.face, &w.size, &untouched);
    EXPECT_EQ(Items(w.size), std::vector<QString>{QStringLiteral("13")});
    EXPECT_EQ(untouched.lfFaceName[0], 0);
}

TEST(FontCombos, SelectedFontHeight)
{
    ListPtr list = HandList({{QStringLiteral("Alpha"), ANSI_CHARSET}});
    ComboWindow w;
    FillFaceCombo(list.get(), &w.face);
    struct Case {
        int faceSel;
        const char16_t* size; // the selected size item
        LONG expected;
    };
    // Only a selected face together with one of its own sizes gives a height, the negated size:
    // "14" gives -14. A size the face lacks, no face, or no size leaves the caller's value as it
    // was.
    const Case cases[] = {{0, u"14", -14}, {0, u"13", 7}, {-1, u"14", 7}, {0, nullptr, 7}};
    for (const Case& c : cases) {
        w.face.SetCurSel(c.faceSel);
        w.size.ResetContent();
        if (c.size) {
            w.size.AddString(CString(c.size));
            w.size.SetCurSel(0);
        }
        // A positive start value cannot be mistaken for an answer, since the heights written for
        // real sizes are negative.
        LONG height = 7;
        GetSelectedFontHeight(list.get(), &w.face, &w.size, &height);
        EXPECT_EQ(height, c.expected) << c.faceSel << " " << (c.size ? QString::fromUtf16(c.size).toStdString() : "-");
    }
}

TEST(FontCombos, NumbersAreReadAsTheirLeadingDigits)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that is not
    // a digit, so "  36pt" gives 36. Text without a leading number gives 0, and a value too large
    // for an int is held at INT_MAX.
    const std::pair<const char16_t*, int> cases[] = {
        {u"12", 12}, {u"  36pt", 36}, {u"abc", 0}, {u"", 0}, {u"-5", -5}, {u"+7", 7}, {u"2000", 2000},
        {u"99999999999999", INT_MAX},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseLeadingInt(QString::fromUtf16(text)), value) << QString::fromUtf16(text).toStdString();
}

// ---- the face combo -------------------------------------------------------------------------------

TEST(COVFontComboBox, ItemsAre21HighAndTheDropWidthFitsTheWidestName)
{
    ListPtr list = HandList({{QStringLiteral("Alpha"), ANSI_CHARSET},
                             {QStringLiteral("Wingish"), SYMBOL_CHARSET},
                             {QStringLiteral("新細明體"), CHINESEBIG5_CHARSET}});
    ComboWindow w;
    EXPECT_TRUE(w.face.SetFontList(list.get()));
    EXPECT_EQ(w.face.m_faces, *list);
    FillFaceCombo(list.get(), &w.face);
    EXPECT_EQ(w.face.GetItemHeight(0), 21);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    const int before = w.face.GetDroppedWidth();
    // Without a device context no text can be measured, so the dropped width must stay as it was.
    w.face.SetDroppedWidthToFit(nullptr);
    EXPECT_EQ(w.face.GetDroppedWidth(), before);
    w.face.SetDroppedWidthToFit(&dc);
    // A symbol face's name counts twice, because its row shows the name followed by a sample. The
    // width is only ever raised: if the widest row is narrower than the current width, the current
    // width stays.
    const int widest = std::max({dc.GetTextExtent(QStringLiteral("Alpha")).cx,
                                 2 * dc.GetTextExtent(QStringLiteral("Wingish")).cx,
                                 dc.GetTextExtent(QStringLiteral("新細明體")).cx});
    EXPECT_EQ(w.face.GetDroppedWidth(), std::max(widest, before));
}

TEST(COVFontComboBox, DrawsEachFaceInItselfAndASampleAfterASymbolFace)
{
    BuildFontList();
    // Frees the global list on every way out of the test, including the early return of a failed
    // ASSERT.
    struct Guard {
        ~Guard() { FreeFontList(); }
    } guard;
    ASSERT_NE(g_FontList, nullptr);
    // A Chinese face with the Big5 character set is installed and draws Chinese.
    const CFace* pChinese = nullptr;
    for (const CFace* f : *g_FontList)
        if (f->m_nCharSet == CHINESEBIG5_CHARSET && f->GetName() == u"新細明體")
            pChinese = f;
    ASSERT_NE(pChinese, nullptr);
    {
        CBitmap bmp;
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        bmp.CreateFromImage(QImage(120, 40, QImage::Format_RGB32));
        CBitmap* old = dc.SelectObject(&bmp);
        // The image was created without defined pixels, so the white fill must come before the
        // text for the dark-pixel count to mean anything.
        dc.FillSolidRect(0, 0, 120, 40, RGB(255, 255, 255));
        CFont font;
        LOGFONTW lf = pChinese->m_sizes.front()->m_logFont;
        // A negative height asks for the character height rather than the cell height, here 24
        // pixels, in place of the stored size.
        lf.lfHeight = -24;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        dc.SelectObject(&font);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(4, 4, QStringLiteral("中文字"));
        // The bitmap is taken out of the device context again before its image is read.
        dc.SelectObject(old);
        const QImage img = *bmp.GetImage();
        // Only pixels darker than mid grey are counted, which leaves out the faint edges of
        // smoothed strokes. The limit of 60 asks for real strokes across the three characters, not
        // a few stray dots.
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(ink, 60) << "中文字 drawn in " << pChinese->GetName().toStdString();
    }

    // The same name as an ordinary face and as a symbol face: the symbol face's row runs on
    // with the sample after the name.
    ListPtr list = HandList({{QStringLiteral("新細明體"), CHINESEBIG5_CHARSET}, {QStringLiteral("新細明體"), SYMBOL_CHARSET}});
    ComboWindow w;
    w.face.SetFontList(list.get());
    FillFaceCombo(list.get(), &w.face);
    // With no selection, neither row is painted in highlight colours, which InkColumns would take
    // for ink across the whole row.
    w.face.SetCurSel(-1);
    win::settle();
    const QImage shot(win::grabPng(w.face.GetListBox(), QStringLiteral("controls"), QStringLiteral("font-combo-symbol")));
    // Sampled near the bottom right corner, below the two rows, where the list shows only its
    // background.
    const QRgb bg = shot.pixel(shot.width() - 3, shot.height() - 3);
    // The area starts at x = 17, to the right of the face mark, and stops 23 pixels short of the
    // right edge. The second call looks 21 pixels lower, one item height, and so measures the
    // second row in the same way.
    const int plain = InkColumns(shot, QRect(17, 2, shot.width() - 40, 17), bg);
    const int symbol = InkColumns(shot, QRect(17, 23, shot.width() - 40, 17), bg);
    EXPECT_GT(plain, 17);
    EXPECT_GT(symbol, plain + 20);
    // The face mark sits at the left of each row, its mask colour left out.
    bool markInk = false;
    for (int y = 2; y < 14; ++y)
        for (int x = 0; x < 15; ++x) {
            // The mask colour has to be ruled out separately: qGray of 0xFF00FF is 127, below the
            // limit of 160, so an unmasked background would otherwise count as mark ink on the
            // next line.
            EXPECT_NE(shot.pixel(x, y) & 0xFFFFFF, 0xFF00FFu);
            markInk = markInk || qGray(shot.pixel(x, y)) < 160;
        }
    EXPECT_TRUE(markInk);
}

TEST(COVFontComboBox, PicturesClosedAndDroppedDown)
{
    BuildFontList();
    struct Guard {
        ~Guard() { FreeFontList(); }
    } guard;
    ASSERT_NE(g_FontList, nullptr);
    // Declared after the guard, so the window and its combos are destroyed before FreeFontList
    // releases the faces that the combo refers to.
    ComboWindow w(kDropFace);
    w.face.SetFontList(g_FontList);
    FillFaceCombo(g_FontList, &w.face);
    // The search starts before the first item when given -1. A negative result means the face is
    // not in the list, and the test stops there rather than clear the selection with it.
    const int chinese = w.face.FindStringExact(-1, CString(u"新細明體").GetString());
    ASSERT_GE(chinese, 0);
    w.face.SetCurSel(chinese);
    win::settle();
    const QString closed = win::grabPng(&w.face, QStringLiteral("controls"), QStringLiteral("font-combo-closed"));
    const QImage closedShot(closed);
    ASSERT_FALSE(closedShot.isNull());
    // The field behind and after the name is the window colour.
    EXPECT_EQ(closedShot.pixel(150, closedShot.height() / 2) & 0xFFFFFF, 0xFFFFFFu);

    // This style keeps its list hidden until it is dropped, so the list is opened and pending
    // messages are handled before it is captured.
    w.face.ShowDropDown(TRUE);
    win::settle();
    ASSERT_TRUE(w.face.GetDroppedState());
    const QString dropped =
        win::grabPng(w.face.GetListBox(), QStringLiteral("controls"), QStringLiteral("font-combo-dropped"));
    const QImage list(dropped);
    ASSERT_FALSE(list.isNull());
    // Room for at least two rows of 21 pixels, so the captured list is more than a single line.
    EXPECT_GE(list.height(), 2 * 21);
    w.face.ShowDropDown(FALSE);
}
