// What a new user sees of the program's output, tried on the real program on an X server of its
// own and driven as the user did (the template browser, Insert > 影像檔, File > 另存新檔 with a
// picture's name, File > 列印 to the PDF file printer):
// - the template browser's sub-kind names are drawn in their full navy, not faded;
// - a photo laid on a shipped template page and saved as an 8-bit PNG keeps the photo's brown
//   and the page's cream close to the same page saved at 24 bits (a palette fitted to the page),
//   and the pointer shows the wait cursor while the picture is written;
// - the shipped business card's contact lines (電話, 信箱, 地址) keep their ink apart on the
//   screen and on the printed sheet;
// - a word-art title's outline takes the same share of the title on the screen, in a saved
//   picture and on the printed page; a full-width comma never starts a line of a text box, on
//   the screen and on paper; bold 新細明體 is the Ming face thickened, on the screen and on paper;
// - a folded greeting card's back and cover print turned round as a whole, their text as text.
// Screenshots, printed pages and saved pictures go to build/test-output/new-user-output/.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "settings/CurrentDocumentKind.h"
#include "framework/dc/CFont.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"
#include "support/BlankPage.h"
#include "support/CakePhoto.h"
#include "support/ColourDifference.h"
#include "support/InkBands.h"
#include "support/TurnedPages.h"
#include "DesktopEditor.h"
#include "PointerCursor.h"
#include "ScreenGrab.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The template browser's client area: the second cell of the grid (the kind's first shipped
// template) and the open button; the sub-kind list's panel on the left.
constexpr QPoint kSecondCell(281 + 52, 109 + 121 + 60);
constexpr QPoint kOpenButton(284, 30);
constexpr QRect kSubKindPanel(10, 90, 185, 425);
// The name of a sub-kind that is not the selected one.
constexpr QRgb kSubKindNavy = qRgb(65, 73, 170);

// The marks in two corners of a test page that tell where the page lies in a picture of it.
constexpr QRgb kMarkColour = 0xFF00FF;
constexpr int kMarkInset = 10;
constexpr int kMarkSide = 24;

// The page of the title, comma and bold-Ming checks (page units, a hundredth of an inch).
constexpr int kPageW = 600;
constexpr int kPageH = 760;
const CRect kTitleFrame(40, 50, 560, 300);
const CRect kCommaFrame(40, 330, 560, 520);
constexpr int kCommaPoints = 28;
const CRect kRegularMingFrame(60, 560, 260, 720);
const CRect kBoldMingFrame(340, 560, 540, 720);
constexpr int kMingPoints = 72;
// The title's face colour under its black outline.
constexpr COLORREF kTitleFace = RGB(255, 200, 0);

// The shipped business card with the contact lines, and where its parts lie in the card.
constexpr const char* kBusinessCard = "B101.KVBX";
constexpr QSize kCardUnits(354, 213); // 90 x 54 mm
constexpr int kContactPoints = 7;

double Luma(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }
bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Where a page lies in a picture: pixels per page unit and the page's origin.
struct PageMap {
    double scale = 0;
    QPointF origin;
    QRect Pixels(const CRect& units) const
    {
        return QRect(QPoint(int(std::lround(origin.x() + units.left * scale)), int(std::lround(origin.y() + units.top * scale))),
                     QPoint(int(std::lround(origin.x() + units.right * scale)) - 1,
                            int(std::lround(origin.y() + units.bottom * scale)) - 1));
    }
};

// The page found by its two corner marks (the box around the mark colour), or nullopt.
std::optional<PageMap> FindPage(const QImage& image, const QRect& area = QRect())
{
    int count = 0;
    const QRect box = DesktopEditor::ColourBox(image, kMarkColour, area.isEmpty() ? image.rect() : area, &count);
    if (box.isEmpty() || count < 20)
        return std::nullopt;
    PageMap map;
    map.scale = double(box.width()) / (kPageW - 2 * kMarkInset);
    map.origin = QPointF(box.left() - kMarkInset * map.scale, box.top() - kMarkInset * map.scale);
    return map;
}

// Grey or black text (not the card's coloured band, line and picture).
bool GreyInk(QRgb c)
{
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi < 180 && hi - lo < 30;
}
bool BlackInk(QRgb c) { return Luma(c) < 128; }

// The contact lines of the card whose top band is band: one band of ink per line, none taller
// than a line's glyphs (an em and a little); lines whose ink runs together give one band
// nearly twice as tall.
void ExpectContactLinesApart(const QImage& image, const QRect& band, const std::string& where)
{
    SCOPED_TRACE(where);
    const double scale = double(band.width()) / kCardUnits.width();
    const int cardH = int(std::lround(kCardUnits.height() * scale));
    const QRect contact(band.left() + band.width() * 6 / 100, band.top() + cardH * 66 / 100, band.width() * 88 / 100,
                        cardH * 30 / 100);
    const double em = kContactPoints * 100.0 / 72.0 * scale;
    const auto bands = velmet::test::InkBands(image, contact, GreyInk);
    EXPECT_GE(bands.size(), 3u) << "not three contact lines";
    for (const auto& [top, bottom] : bands)
        EXPECT_LE(bottom - top + 1, 1.4 * em) << "the ink of two lines runs together at rows " << top << "-" << bottom;
}

// The share of the title's box (around all its ink) that its dark outline covers: the outline
// pen's width for the title's size, whatever the resolution (a hairline gives a small share).
double OutlineShare(const QImage& image, const QRect& title)
{
    long long dark = 0;
    QRect box;
    const QRect r = title.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (Luma(c) > 235)
                continue; // the page
            box |= QRect(x, y, 1, 1);
            dark += Luma(c) < 96 ? 1 : 0;
        }
    return box.isEmpty() ? 0.0 : double(dark) / (double(box.width()) * box.height());
}

// The first character of each text line after the first in area is no comma: its first em of
// ink, from where the first line's ink starts, reaches over half the line's em in height (a
// full-width comma sits low in a quarter of it).
void ExpectNoLineStartsWithAComma(const QImage& image, const QRect& area, double em, const std::string& where)
{
    SCOPED_TRACE(where);
    const auto bands = velmet::test::InkBands(image, area, BlackInk);
    ASSERT_GE(bands.size(), 2u) << "the text did not wrap";
    int left = area.right();
    for (int y = bands[0].first; y <= bands[0].second; ++y)
        for (int x = area.left(); x < left; ++x)
            if (BlackInk(image.pixel(x, y)))
                left = x;
    for (size_t i = 1; i < bands.size(); ++i) {
        int top = -1, bottom = -1;
        for (int y = bands[i].first; y <= bands[i].second; ++y)
            for (int x = std::max(0, left - 2); x <= left + int(em * 0.9); ++x)
                if (BlackInk(image.pixel(x, y))) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
        EXPECT_GE(bottom - top + 1, em * 0.5) << "line " << i + 1 << " starts with a comma (its first character's ink is "
                                              << bottom - top + 1 << " pixels high, the em " << em << ")";
    }
}

// Ink (darker than mid grey) of area as a mask of its size.
std::vector<bool> MaskOf(const QImage& image, const QRect& area)
{
    std::vector<bool> mask(size_t(area.width()) * area.height());
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QPoint p(area.left() + x, area.top() + y);
            mask[size_t(y) * area.width() + x] = image.rect().contains(p) && BlackInk(image.pixel(p));
        }
    return mask;
}

// The mask grown by reach pixels every way (a square around each inked pixel).
std::vector<bool> Grown(const std::vector<bool>& mask, int w, int h, int reach)
{
    std::vector<bool> out(mask.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask[size_t(y) * w + x])
                continue;
            for (int yy = std::max(0, y - reach); yy <= std::min(h - 1, y + reach); ++yy)
                for (int xx = std::max(0, x - reach); xx <= std::min(w - 1, x + reach); ++xx)
                    out[size_t(yy) * w + xx] = true;
        }
    return out;
}

// The share of a's ink at p for which b holds at p + (dx, dy) (two masks of w x h).
double Within(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h, int dx, int dy)
{
    long long inA = 0, inBoth = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[size_t(y) * w + x])
                continue;
            ++inA;
            const int bx = x + dx, by = y + dy;
            inBoth += bx >= 0 && by >= 0 && bx < w && by < h && b[size_t(by) * w + bx] ? 1 : 0;
        }
    return inA ? double(inBoth) / double(inA) : 0.0;
}

// Bold Ming against regular Ming, the same character in frames of one size: at the best small
// shift between the two, the bold ink covers the regular strokes and stays within reach of
// them, with clearly more ink. Another face, bold, misses one or the other by far.
void ExpectBoldMingIsMingThickened(const QImage& image, const QRect& regularArea, const QRect& boldArea, double em,
                                   const std::string& where)
{
    SCOPED_TRACE(where);
    const int w = std::min(regularArea.width(), boldArea.width()), h = std::min(regularArea.height(), boldArea.height());
    const std::vector<bool> regular = MaskOf(image, QRect(regularArea.topLeft(), QSize(w, h)));
    const std::vector<bool> bold = MaskOf(image, QRect(boldArea.topLeft(), QSize(w, h)));
    const long long regularInk = std::count(regular.begin(), regular.end(), true);
    const long long boldInk = std::count(bold.begin(), bold.end(), true);
    ASSERT_GT(regularInk, 300) << "no regular Ming character drawn";
    EXPECT_GT(boldInk, regularInk * 11 / 10) << "bold Ming is not bolder than regular";
    // Bold thickens each edge by about em / 60 and moves the right edges by twice that; the
    // two characters may lie a few pixels apart in their frames.
    const int reach = std::max(4, int(std::ceil(em / 20)));
    const int slack = std::max(3, int(std::ceil(em / 25)));
    const std::vector<bool> boldGrown = Grown(bold, w, h, 1);
    const std::vector<bool> regularGrown = Grown(regular, w, h, reach);
    double bestCovers = 0, bestNear = 0;
    for (int dy = -slack; dy <= slack; ++dy)
        for (int dx = -slack; dx <= slack; ++dx) {
            // The bold character lying (dx, dy) from the regular one.
            const double covers = Within(regular, boldGrown, w, h, dx, dy);
            if (covers <= bestCovers)
                continue;
            bestCovers = covers;
            bestNear = Within(bold, regularGrown, w, h, -dx, -dy);
        }
    EXPECT_GT(bestCovers, 0.95) << "bold Ming leaves regular Ming strokes uncovered";
    EXPECT_GT(bestNear, 0.95) << "bold Ming has ink away from the Ming strokes";
}

CDrawRect* AddMark(CDtpDocument& doc, CDtpPage* page, const CRect& rc)
{
    auto* mark = new CDrawRect(rc);
    mark->m_pDocument = &doc;
    mark->m_fill = FillBlock{0, RGB(255, 0, 255), 0, 0, 1110};
    mark->m_ptCenter = rc.CenterPoint();
    page->AddObject(mark);
    return mark;
}

CDrawText* AddText(CDtpDocument& doc, CDtpPage* page, const CRect& rc, const QString& text, int points, bool bold)
{
    auto* box = new CDrawText(rc);
    box->m_pDocument = &doc;
    box->m_ptCenter = rc.CenterPoint();
    box->m_strText = CString(text);
    box->m_strDisplay = box->m_strText;
    box->m_logFont.lfHeight = -points;
    box->m_logFont.lfWeight = bold ? 700 : 400;
    CFont::SetFaceName(box->m_logFont, QStringLiteral(u"新細明體"));
    box->m_crText = RGB(0, 0, 0);
    box->m_nAlign = TEXT_HALIGN_LEFT;
    box->m_nVAlign = TEXT_VALIGN_TOP;
    page->AddObject(box);
    return box;
}

// The poster of the title, comma and bold-Ming checks saved at path: a hollow word-art title
// with a black outline, a text box whose full-width comma falls just past the end of its first
// line, and 國 in regular and in bold 新細明體, with the corner marks.
bool SaveTitleCommaMingPoster(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    doc.m_nPageWidth = kPageW;
    doc.m_nPageHeight = kPageH;
    CDtpPage* page = velmet::test::AddBlankPage(doc, kPageW, kPageH);
    AddMark(doc, page, CRect(kMarkInset, kMarkInset, kMarkInset + kMarkSide, kMarkInset + kMarkSide));
    AddMark(doc, page, CRect(kPageW - kMarkInset - kMarkSide, kPageH - kMarkInset - kMarkSide, kPageW - kMarkInset,
                             kPageH - kMarkInset));

    auto* title = new CDrawTitle(kTitleFrame);
    title->m_pDocument = &doc;
    title->m_ptCenter = kTitleFrame.CenterPoint();
    title->m_strText = CString(u"快樂");
    title->m_nPreset = 1; // 中空: the face colour inside a black outline
    title->m_effect = kTitleEffectPresets[1];
    title->m_effect.nSteps = CDrawTitle::ScreenStepCount();
    title->m_crFill = kTitleFace;
    title->m_logFont.lfWeight = 700;
    CFont::SetFaceName(title->m_logFont, QStringLiteral(u"新細明體"));
    title->BuildOutline();
    page->AddObject(title);

    // How many full-width characters the comma box's first line holds, found by laying out a
    // line of them; the comma then comes right after that many, where a plain break would put
    // it at the start of the second line.
    CDrawText* comma = AddText(doc, page, kCommaFrame, QString(40, u'國'), kCommaPoints, false);
    doc.ReformatTexts(nullptr);
    if (comma->m_lines.size() < 2)
        return false;
    const int perLine = comma->m_lines.front().m_nLength;
    comma->m_strText = CString(QString(perLine, u'國') + QStringLiteral(u"，國國國國。"));
    comma->m_strDisplay = comma->m_strText;

    AddText(doc, page, kRegularMingFrame, QStringLiteral(u"國"), kMingPoints, false);
    AddText(doc, page, kBoldMingFrame, QStringLiteral(u"國"), kMingPoints, true);
    doc.ReformatTexts(nullptr);
    return doc.OnSaveDocument(CString(path));
}

// The grounds of a folded card's three pages: its back, its inside and its cover.
constexpr COLORREF kFoldGrounds[3] = {RGB(255, 236, 200), RGB(214, 236, 255), RGB(236, 214, 255)};

// A greeting card folded from a portrait sheet (its back and cover side by side upside down on
// the sheet's top half, its inside on the bottom half) saved at path, each page filled as a
// card's page; with bTurned off the same card with every page upright.
bool SaveFoldedCard(const QString& path, bool bTurned)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_nPageWidth = 760;
    doc.m_nPageHeight = 1060;
    doc.m_nMarginX = doc.m_nMarginY = 0;
    g_nDocType = CDtpDocument::kindGreetingCard;
    g_nLayoutVariant = 1;
    doc.BuildInitialPages(FALSE, 3);
    if (doc.GetPageCount() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        velmet::test::turned::FillPage(doc, doc.GetPage(i), kFoldGrounds[i]);
        if (!bTurned)
            doc.GetPage(i)->m_bUpsideDown = FALSE;
    }
    doc.ReformatTexts(nullptr);
    return doc.OnSaveDocument(CString(path));
}

class NewUserOutputDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("new-user-output"), {"pdfinfo", "pdftoppm", "pdftotext"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pdf = m_root.filePath(QStringLiteral("printed/page.pdf"));
        QDir().mkpath(QFileInfo(m_pdf).path());
        ASSERT_TRUE(PrintInto(m_pdf));
        m_out = m_root.filePath(QStringLiteral("out"));
        QDir().mkpath(m_out);
    }

    QString m_pdf;
    QString m_out;
};

} // namespace

// The poster kind's template browser: the sub-kind names in their navy; its first template
// with a photo laid on it, saved as a PNG picture at 8 and at 24 bits a pixel through File >
// 另存新檔: the two agree closely, in the photo and on the template's cream, while the pointer
// shows the wait cursor during the writing.
TEST_F(NewUserOutputDesktop, APhotoOnATemplatePageKeepsItsColoursAtEightBits)
{
    const std::optional<QString> browser = OpenTemplateBrowser(kPosterKind);
    ASSERT_TRUE(browser) << "the poster kind opened no template browser";
    ActivateWindow(*browser);
    SettledShot(QStringLiteral("palette-1-browser"));
    // The browser's own pixels, whatever its place on the screen.
    const QImage shown = ScreenGrab(m_display, browser->toUInt()).Picture();
    ASSERT_FALSE(shown.isNull()) << "no picture of the browser";
    KeepShot(shown.copy(kSubKindPanel), QStringLiteral("palette-1-sub-kinds"));
    // The names of the sub-kinds shown but the selected one (white on its navy relief), each in
    // full navy: faded strokes would be far lighter. One band of rows a name.
    const auto navy = [](QRgb c) { return Near(c, kSubKindNavy, 40); };
    const QRect names(kSubKindPanel.left() + 80, kSubKindPanel.top(), 100, kSubKindPanel.height());
    int darkNames = 0;
    for (const auto& [top, bottom] : velmet::test::InkBands(shown, names, navy))
        darkNames += MatchingPixels(shown, QRect(names.left(), top, names.width(), bottom - top + 1), navy) >= 30 ? 1 : 0;
    EXPECT_GE(darkNames, 4) << "the sub-kind names are pale: " << darkNames << " drawn in navy";

    // The first template: a cream and orange poster.
    ClickIn(*browser, kSecondCell);
    ClickIn(*browser, kOpenButton);
    if (!WaitFor([&] { return SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")}).isEmpty(); }, 10000))
        Key(*browser, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^範本$"))) << "the browser did not open the template";
    const std::optional<QString> main = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
    ASSERT_TRUE(main) << "the template gave no main window";

    // A photo of a brown cake on a cream cloth, inserted as the user does.
    const QString photo = m_root.filePath(QStringLiteral("cake.jpg"));
    ASSERT_TRUE(velmet::test::CakePhoto(QSize(480, 360)).save(photo, "JPG", 92));
    ASSERT_TRUE(InsertPictureFile(*main, photo)) << "Insert > 影像檔 took no picture";
    RestPointer();
    SettledShot(QStringLiteral("palette-2-template-with-photo"));

    // Each picture written with the pointer resting on the main window's status bar: its cursor
    // there at rest, and every other one it shows while the picture is written.
    PointerCursor cursor(m_display);
    ASSERT_TRUE(cursor.IsValid()) << "the X server's cursor cannot be read";
    const std::optional<PointerCursor::Shape> rest = cursor.Current();
    ASSERT_TRUE(rest);
    rest->picture.save(m_shots + QStringLiteral("/palette-cursor-at-rest.png"));
    std::vector<PointerCursor::Shape> seen;
    QImage written[2];
    for (int i = 0; i < 2; ++i) {
        const int bits = i == 0 ? 8 : 24;
        SCOPED_TRACE(bits);
        SetPictureSettings(150, bits);
        const QString file = m_out + QStringLiteral("/page-%1.png").arg(bits);
        ASSERT_TRUE(SaveAsThroughDialog(*main, file, QStringLiteral("palette-3-save-%1").arg(bits)));
        // The cursor looked at until the picture is there and the pointer is back at rest.
        QElapsedTimer t;
        t.start();
        bool back = false;
        while (t.elapsed() < Scaled(120000)) {
            const std::optional<PointerCursor::Shape> now = cursor.Current();
            // The first few looks kept (the theme's wait cursor turns, a new look each frame).
            if (now && !PointerCursor::SameLook(*now, *rest) &&
                std::none_of(seen.begin(), seen.end(), [&](const PointerCursor::Shape& s) { return PointerCursor::SameLook(s, *now); })) {
                if (seen.size() < 4)
                    now->picture.save(m_shots + QStringLiteral("/palette-cursor-while-writing-%1.png").arg(seen.size() + 1));
                seen.push_back(*now);
            }
            const bool there = QFileInfo(file).size() > 0;
            if (there && now && PointerCursor::SameLook(*now, *rest) && SearchWindows({QStringLiteral("--name"), QStringLiteral("^另存新檔$")}).isEmpty()) {
                back = true;
                break;
            }
            QThread::msleep(2);
        }
        EXPECT_TRUE(back) << "the pointer did not come back to its cursor at rest";
        written[i] = SavedPicture(file);
        ASSERT_FALSE(written[i].isNull());
    }
    // The cursor theme names its wait cursor; a cursor without a name (no theme) counts when it
    // differs from the one at rest.
    const bool named = std::any_of(seen.begin(), seen.end(), [](const PointerCursor::Shape& s) { return !s.name.isEmpty(); });
    const bool wait = std::any_of(seen.begin(), seen.end(), [](const PointerCursor::Shape& s) {
        return s.name == QLatin1String("wait") || s.name == QLatin1String("watch") || s.name == QLatin1String("progress");
    });
    EXPECT_TRUE(named ? wait : !seen.empty()) << "the pointer showed no wait cursor while the pictures were written ("
                                              << seen.size() << " other cursors)";
    ASSERT_EQ(written[0].size(), written[1].size());
    SettledShot(QStringLiteral("palette-4-after-saving"));

    // The photo: its brown cake found on the true-colour picture; the template's cream: the
    // page's left edge between the headline and the pictures, where only its ground shows.
    const QImage& deep = written[1];
    const QRect cake = DesktopEditor::MatchingBox(deep, deep.rect(), [](QRgb c) {
        return qRed(c) > 95 && qRed(c) < 165 && qGreen(c) > 45 && qGreen(c) < 110 && qBlue(c) < 70 &&
               qRed(c) - qBlue(c) > 60;
    });
    ASSERT_FALSE(cake.isEmpty()) << "no brown cake on the saved page";
    const int W = deep.width(), H = deep.height();
    const struct {
        const char* name;
        QRect area;
    } areas[] = {{"cake", cake.adjusted(cake.width() / 8, cake.height() / 8, -cake.width() / 8, -cake.height() / 8)},
                 {"cream", QRect(W / 100, H * 26 / 100, W * 9 / 100, H * 30 / 100)},
                 {"page", deep.rect()}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        const auto palette = velmet::test::MeanColour(written[0], a.area);
        const auto truth = velmet::test::MeanColour(deep, a.area);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(palette[c], truth[c], 2.5) << "channel " << c;
    }
    EXPECT_LT(velmet::test::MeanColourDifference(written[0], deep), 5.0);
}

// The shipped business card with 電話, 信箱 and 地址 lines: on the screen and on each card of
// the printed sheet, the three lines stand clear of each other.
TEST_F(NewUserOutputDesktop, BusinessCardContactLinesStandApartOnScreenAndOnPaper)
{
    const QString file = m_root.filePath(QStringLiteral("card.kvbx"));
    ASSERT_TRUE(QFile::copy(m_prog + QStringLiteral("/Ready/") + QLatin1String(kBusinessCard), file));
    // The band along the card's top, the colour only it has.
    const QRgb bandColour = qRgb(255, 224, 178);
    const auto isBand = [&](QRgb c) { return Near(c, bandColour, 6); };

    const std::optional<QString> main = StartOn(file);
    ASSERT_TRUE(main) << "the program did not open the card";
    RestPointer();
    // The band is far wider than high, unlike any patch of the workspace around the page.
    QImage screen;
    std::vector<QRect> onScreen;
    WaitFor([&] {
        screen = SettledShot(QStringLiteral("card-1-screen"));
        onScreen = DesktopEditor::AreasOf(screen, isBand, 2000);
        onScreen.erase(std::remove_if(onScreen.begin(), onScreen.end(), [](const QRect& r) { return r.width() < 4 * r.height(); }),
                       onScreen.end());
        return onScreen.size() == 1;
    });
    ASSERT_EQ(onScreen.size(), 1u) << "the card's band is not on the screen";
    ExpectContactLinesApart(screen, onScreen.front(), "screen");

    const QImage printed = PrintThroughDialog(*main, m_pdf, 300, QStringLiteral("card-2-printed"));
    ASSERT_FALSE(printed.isNull());
    const std::vector<QRect> cards = DesktopEditor::AreasOf(printed, isBand, 20000);
    ASSERT_FALSE(cards.empty()) << "no card on the printed sheet";
    for (size_t i = 0; i < cards.size(); ++i)
        ExpectContactLinesApart(printed, cards[i], "printed card " + std::to_string(i + 1));
}

// A poster with a hollow word-art title, a text box whose comma falls at a line's end and 國 in
// regular and bold 新細明體: on the screen, printed, and saved as a picture, the title's outline
// takes the same share of the title, no line starts with the comma, and the bold 國 is the
// regular one thickened.
TEST_F(NewUserOutputDesktop, TitleOutlineCommaAndBoldMingAgreeOnScreenPaperAndPicture)
{
    const QString file = m_root.filePath(QStringLiteral("poster.kvsx"));
    ASSERT_TRUE(SaveTitleCommaMingPoster(file)) << "the test poster could not be made";
    const std::optional<QString> main = StartOn(file);
    ASSERT_TRUE(main) << "the program did not open the poster";
    RestPointer();
    QImage screen;
    std::optional<PageMap> onScreen;
    WaitFor([&] {
        screen = SettledShot(QStringLiteral("page-1-screen"));
        onScreen = FindPage(screen, QRect(0, 90, 1280, 880));
        return onScreen.has_value();
    });
    ASSERT_TRUE(onScreen) << "the page's corner marks are not on the screen";

    const QImage printed = PrintThroughDialog(*main, m_pdf, 150, QStringLiteral("page-2-printed"));
    ASSERT_FALSE(printed.isNull());
    const std::optional<PageMap> onPaper = FindPage(printed);
    ASSERT_TRUE(onPaper) << "the page's corner marks are not on the printed page";
    const std::optional<QString> text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_pdf, QStringLiteral("-")});
    ASSERT_TRUE(text) << "pdftotext did not read the printed page";
    for (const QString& line : text->split(u'\n'))
        EXPECT_FALSE(line.trimmed().startsWith(u'，')) << "a printed line starts with the comma: " << line.toStdString();

    SetPictureSettings(100, 24);
    const QString pictureFile = m_out + QStringLiteral("/poster.png");
    ASSERT_TRUE(SaveAsThroughDialog(*main, pictureFile, QStringLiteral("page-3-save")));
    const QImage picture = SavedPicture(pictureFile);
    ASSERT_FALSE(picture.isNull());
    const std::optional<PageMap> inPicture = FindPage(picture);
    ASSERT_TRUE(inPicture) << "the page's corner marks are not in the saved picture";

    const struct {
        const char* where;
        const QImage& image;
        PageMap map;
    } views[] = {{"screen", screen, *onScreen}, {"print", printed, *onPaper}, {"picture", picture, *inPicture}};
    double screenShare = 0;
    for (const auto& v : views) {
        SCOPED_TRACE(v.where);
        // Inside the frames, clear of any frame the screen draws round them.
        const auto inside = [&](const CRect& frame) { return v.map.Pixels(frame).adjusted(3, 3, -3, -3); };
        const double share = OutlineShare(v.image, inside(kTitleFrame));
        if (screenShare == 0)
            screenShare = share;
        EXPECT_GT(share, 0.05) << "the title's outline is a hairline";
        EXPECT_NEAR(share, screenShare, screenShare * 0.3) << "the outline takes another share of the title than on the screen";
        ExpectNoLineStartsWithAComma(v.image, inside(kCommaFrame), kCommaPoints * 100.0 / 72.0 * v.map.scale, v.where);
        ExpectBoldMingIsMingThickened(v.image, inside(kRegularMingFrame), inside(kBoldMingFrame),
                                      kMingPoints * 100.0 / 72.0 * v.map.scale, v.where);
    }
}

// A greeting card folded from a portrait sheet, printed through File > 列印 to the PDF file
// printer: its back and cover, upside down on the sheet, are each the page printed upright
// turned round (ground, marker, bold title, lines, word art, table); their digits are text
// running right to left, and every page's bold 標楷體 title comes back as text.
TEST_F(NewUserOutputDesktop, AFoldedCardsBackAndCoverPrintTurnedAsAWhole)
{
    namespace turned = velmet::test::turned;
    constexpr int kDpi = 150;
    const QString files[2] = {m_root.filePath(QStringLiteral("card.kvgx")), m_root.filePath(QStringLiteral("upright.kvgx"))};
    ASSERT_TRUE(SaveFoldedCard(files[0], true)) << "the test card could not be made";
    ASSERT_TRUE(SaveFoldedCard(files[1], false));
    const QString names[2] = {QStringLiteral("fold-1-printed"), QStringLiteral("fold-2-upright")};
    QImage sheets[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const std::optional<QString> main = StartOn(files[i]);
        ASSERT_TRUE(main) << "the program did not open the card";
        sheets[i] = PrintThroughDialog(*main, m_pdf, kDpi, names[i]);
        ASSERT_FALSE(sheets[i].isNull());
        ASSERT_TRUE(ExitFromMenu(*main));
    }
    const std::vector<turned::Word> words = turned::Words(m_shots + QStringLiteral("/fold-1-printed.pdf"), kDpi);
    for (int page : {0, 2}) {
        SCOPED_TRACE(page);
        const QRect area = turned::ColourBox(sheets[0], turned::Pixel(kFoldGrounds[page]));
        ASSERT_FALSE(area.isEmpty()) << "the page is not on the printed sheet";
        EXPECT_LT(area.bottom(), sheets[0].height() / 2) << "a turned page lies on the sheet's top half";
        const velmet::test::pdf::Agreement a = turned::TurnedAgreement(sheets[0], sheets[1], area);
        a.diff.save(m_shots + QStringLiteral("/fold-3-page%1-diff.png").arg(page));
        EXPECT_LE(a.offEdge, a.pixels / 2000);
        EXPECT_LT(a.edgeDiffs, a.pixels / 30);
        const std::vector<QPointF> digits = turned::DigitsIn(words, area);
        ASSERT_EQ(digits.size(), 4u) << "the turned page's digits are not text";
        for (size_t k = 1; k < digits.size(); ++k)
            EXPECT_LT(digits[k].x(), digits[k - 1].x()) << "digit " << k + 1 << " does not run right to left";
    }
    const std::optional<QString> text =
        RunTool(QStringLiteral("pdftotext"), {m_shots + QStringLiteral("/fold-1-printed.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(text);
    EXPECT_EQ(QString(*text).remove(QLatin1Char(' ')).count(QStringLiteral("生日快樂")), 3) << "the bold titles are not text";
}
