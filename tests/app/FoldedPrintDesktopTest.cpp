// Every folded item whose sheet turns a half, made from its shipped template in the real program
// on an X server of its own as a user goes, and printed through File > 列印 to the PDF file
// printer: the greeting card upright and across, the wedding invitation upright and across (the
// start screen's card kind, then File > 範例檔案 for each further sub-kind and template) and the
// 3-D card (File > 開新檔案, the business-card kind's 立體名片). Each page of the printed sheet is
// held against the program's own picture of that page (File > 另存新檔 as a PNG): the pages folded
// to the outside (a card's cover and back, a 3-D card's back) turned round as a whole, the others
// upright; the words pdftotext finds on a turned page run right to left, on an upright page left
// to right. Each sheet's bold line comes back as text, its fonts are embedded as subsets and
// the file stays under 300 KB. (A CD sleeve folds its covers from one upright page, with
// nothing turned.)
// Screenshots, printed sheets and page pictures go to build/test-output/folded-print/.
#include "support/PdfPages.h"
#include "support/TurnedPages.h"
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRectF>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <optional>
#include <vector>

namespace {

namespace pdf = velmet::test::pdf;
namespace turned = velmet::test::turned;

// The printed sheets and the page pictures, at one resolution.
constexpr int kDpi = 150;

// In the template browser's client area: the open button, the middle of sub-kind row r in the
// list on the left, and the middle of grid cell c (cells of 105 x 121 from (281, 109), three to
// a column, the first the blank document).
constexpr QPoint kOpenButton(284, 30);
QPoint SubKind(int row) { return QPoint(63, 148 + 77 * row); }
QPoint Cell(int c) { return QPoint(281 + 52 + 105 * (c / 3), 109 + 60 + 121 * (c % 3)); }

// A page's place on the printed sheet, as a share of the box around the first page's ground
// (for the 3-D card, of both faces' grounds, which print one above the other).
struct Place {
    int page;
    QRectF share;
    bool turned;
};

struct FoldedItem {
    const char* name;
    int subKind; // the row of the browser's sub-kind list
    int cell;    // the template's cell in the browser's grid
    std::vector<Place> places;
    const char16_t* boldLine; // a line in a bold face
    int grounds = 1; // the areas of the first page's ground on the sheet (the 3-D card's faces share it)
};

// Folded upright from a portrait sheet: the cover and the back turned side by side on the top
// half, the inside upright below. Folded across from a landscape sheet: the back turned above the
// cover on the left half, the inside upright on the right.
const std::vector<Place> kUpright = {{0, {0, 0, 1, 1}, true}, {1, {0, 1, 2, 1}, false}, {2, {1, 0, 1, 1}, true}};
const std::vector<Place> kAcross = {{0, {0, 0, 1, 1}, true}, {1, {1, 0, 1, 2}, false}, {2, {0, 1, 1, 1}, false}};

const FoldedItem kItems[] = {
    {"card-upright", 0, 1, kUpright, u"Happy Birthday"},
    {"card-across", 1, 1, kAcross, u"Merry Christmas"},
    {"invitation-upright", 2, 1, kUpright, u"○○○ & ○○○ 結婚之喜"},
    {"invitation-across", 2, 3, kAcross, u"○○○ ♥ ○○○"},
    // The 3-D card's back turned in the band above its front.
    {"card-3d", 2, 1, {{1, {0, 0, 1, 0.5}, true}, {0, {0, 0.5, 1, 0.5}, false}}, u"王小明", 2},
};

// The picture of a page scaled to the size of its printed area, turned round when turned.
QImage Expected(const QImage& picture, const QSize& size, bool turned)
{
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return turned ? scaled.mirrored(true, true) : scaled;
}

// How far expected lies from the printed area moved by shift: the mean difference of the
// channels over every third pixel each way.
double Distance(const QImage& expected, const QImage& printed, const QRect& area, QPoint shift)
{
    const QRect r = area.translated(shift);
    if (!printed.rect().contains(r))
        return 1e9;
    long long sum = 0, n = 0;
    for (int y = 0; y < r.height(); y += 3) {
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* p = reinterpret_cast<const QRgb*>(printed.constScanLine(r.top() + y)) + r.left();
        for (int x = 0; x < r.width(); x += 3, ++n)
            sum += std::abs(qRed(e[x]) - qRed(p[x])) + std::abs(qGreen(e[x]) - qGreen(p[x])) +
                   std::abs(qBlue(e[x]) - qBlue(p[x]));
    }
    return n ? double(sum) / double(n) : 1e9;
}

// Where a page is not the same turned round, how far printed lies from the page one way (way)
// and the other (otherWay): the mean differences of the channels there, all three pictures a
// quarter of their size (so strokes a pixel bolder or apart count little).
std::pair<double, double> WayDistances(const QImage& way, const QImage& otherWay, const QImage& printed)
{
    const QSize small = printed.size() / 4;
    const auto shrink = [&](const QImage& i) {
        return i.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    };
    const QImage w = shrink(way), o = shrink(otherWay), p = shrink(printed);
    const auto channels = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    long long toWay = 0, toOther = 0, n = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            if (!pdf::differs(w.pixel(x, y), o.pixel(x, y), 40))
                continue;
            toWay += channels(w.pixel(x, y), p.pixel(x, y));
            toOther += channels(o.pixel(x, y), p.pixel(x, y));
            ++n;
        }
    return n ? std::pair<double, double>(double(toWay) / double(n), double(toOther) / double(n))
             : std::pair<double, double>(0, 0);
}

// The shift of up to two pixels each way at which expected lies nearest the printed area (a
// page turns about its centre in whole page units), and that distance.
std::pair<QPoint, double> BestShift(const QImage& expected, const QImage& printed, const QRect& area)
{
    std::pair<QPoint, double> best{QPoint(), 1e9};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const double d = Distance(expected, printed, area, QPoint(dx, dy));
            if (d < best.second)
                best = {QPoint(dx, dy), d};
        }
    return best;
}

// The words within area in pdftotext's order, cut into lines (a word whose middle lies within
// half a word's height of the previous word's goes on its line); the lines of two words or more.
std::vector<std::vector<QRectF>> LinesIn(const std::vector<turned::Word>& words, const QRect& area)
{
    std::vector<std::vector<QRectF>> lines;
    for (const auto& [text, box] : words) {
        if (!area.contains(box.center().toPoint()))
            continue;
        if (lines.empty() || std::abs(lines.back().back().center().y() - box.center().y()) > box.height() / 2)
            lines.emplace_back();
        lines.back().push_back(box);
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const auto& l) { return l.size() < 2; }), lines.end());
    return lines;
}

class FoldedPrintDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("folded-print"), {"pdfinfo", "pdftoppm", "pdftotext", "pdffonts"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pdf = m_root.filePath(QStringLiteral("printed/sheet.pdf"));
        QDir().mkpath(QFileInfo(m_pdf).path());
        ASSERT_TRUE(PrintInto(m_pdf));
        m_out = m_root.filePath(QStringLiteral("out"));
        QDir().mkpath(m_out);
        SetPictureSettings(kDpi, 24);
    }

    // In the open template browser: the sub-kind's row, the template's cell, then the open button
    // (Return when the click did not reach it). The main window on the template's document.
    std::optional<QString> OpenTemplate(const QString& browser, const FoldedItem& item)
    {
        const QString name = QString::fromLatin1(item.name);
        if (!WaitFor([&] { return ShowsTemplateBrowser(ScreenPicture()); })) {
            ADD_FAILURE() << "the template browser was not drawn";
            return std::nullopt;
        }
        ActivateWindow(browser);
        Settle();
        ClickIn(browser, SubKind(item.subKind));
        ClickIn(browser, Cell(item.cell));
        SettledShot(name + QStringLiteral("-1-browser"));
        ClickIn(browser, kOpenButton);
        if (!WaitFor([&] { return SearchWindows({QStringLiteral("--name"), QStringLiteral("^範本$")}).isEmpty(); }, 10000))
            Key(browser, "Return");
        if (!WaitWindowGone(QStringLiteral("^範本$"))) {
            ADD_FAILURE() << "the browser stayed open";
            return std::nullopt;
        }
        const std::optional<QString> main = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
        if (!main) {
            ADD_FAILURE() << "the template gave no main window";
            return std::nullopt;
        }
        WaitFor([&] { return Drawn(ScreenPicture()); });
        RestPointer();
        SettledShot(name + QStringLiteral("-2-document"));
        return main;
    }

    // The program's pictures of the document's pages 0 to count - 1, saved through File >
    // 另存新檔 as PNG files, Page Down between them; the first page shown when they start.
    std::vector<QImage> PagePictures(const QString& main, const QString& name, int count)
    {
        std::vector<QImage> pictures;
        for (int page = 0; page < count; ++page) {
            if (page > 0) {
                RestPointer();
                const QImage before = SettledShot(name + QStringLiteral("-page-%1").arg(page - 1));
                Key(main, "Next");
                ShotChangedFrom(before, name + QStringLiteral("-page-%1").arg(page));
            }
            const QString file = m_out + u'/' + name + QStringLiteral("-page-%1.png").arg(page);
            if (!SaveAsThroughDialog(main, file, name + QStringLiteral("-save-%1").arg(page)))
                return {};
            pictures.push_back(SavedPicture(file));
            WaitWindowGone(QStringLiteral("^另存新檔$"));
            if (pictures.back().isNull())
                return {};
        }
        return pictures;
    }

    // The item's sheet printed, each page held against its picture, and the sheet's words.
    void ExpectPrintedAsFolded(const QString& main, const FoldedItem& item)
    {
        SCOPED_TRACE(item.name);
        const QString name = QString::fromLatin1(item.name);
        const QImage sheet = PrintThroughDialog(main, m_pdf, kDpi, name + QStringLiteral("-3-printed"));
        ASSERT_FALSE(sheet.isNull());
        const std::vector<turned::Word> words = turned::Words(m_shots + u'/' + name + QStringLiteral("-3-printed.pdf"), kDpi);
        // The sheet's text is text, its bold line too, in fonts embedded as subsets, and the
        // file stays small.
        const QString file = m_shots + u'/' + name + QStringLiteral("-3-printed.pdf");
        const QString text = pdf::text(file).remove(QRegularExpression(QStringLiteral("\\s")));
        // (Words of a turned line may come in either order.)
        for (const QString& word : QString::fromUtf16(item.boldLine).split(u' '))
            EXPECT_TRUE(text.contains(word)) << "the bold line's " << word.toStdString() << " is not text: " << text.toStdString();
        const std::vector<pdf::Font> fonts = pdf::fonts(file);
        EXPECT_FALSE(fonts.empty());
        for (const pdf::Font& f : fonts)
            EXPECT_TRUE(f.embedded && f.subset && f.unicode && f.name.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+"))))
                << f.name.toStdString();
        EXPECT_LT(QFileInfo(file).size(), 300 * 1024);
        std::printf("%s: %lld bytes\n", item.name, QFileInfo(file).size());
        const std::vector<QImage> pictures = PagePictures(main, name, int(item.places.size()));
        ASSERT_EQ(pictures.size(), item.places.size());

        // The first page's ground: its picture's colour just inside its corner, the largest
        // areas of it on the sheet.
        const QRgb ground = pictures[0].pixel(3, 3);
        std::vector<QRect> areas = AreasOf(sheet, [&](QRgb c) { return !pdf::differs(c, ground, 6); }, 1000);
        ASSERT_GE(areas.size(), size_t(item.grounds)) << "the first page's ground is not on the printed sheet";
        std::sort(areas.begin(), areas.end(),
                  [](const QRect& a, const QRect& b) { return a.width() * a.height() > b.width() * b.height(); });
        QRect anchor;
        for (int i = 0; i < item.grounds; ++i)
            anchor |= areas[size_t(i)];
        int turnedLines = 0;
        for (const Place& place : item.places) {
            SCOPED_TRACE(place.page);
            const QRect area(QPoint(anchor.left() + int(std::lround(place.share.left() * anchor.width())),
                                    anchor.top() + int(std::lround(place.share.top() * anchor.height()))),
                             QSize(int(std::lround(place.share.width() * anchor.width())),
                                   int(std::lround(place.share.height() * anchor.height()))));
            // The page's picture, a few pixels inside its edges (where the printed sheet may be
            // cut by the next page), against the printed area.
            const QImage& picture = pictures[size_t(place.page)];
            const double scale = double(area.width()) / picture.width();
            const int inset = 4;
            const QRect inner = area.adjusted(inset, inset, -inset, -inset);
            const QRect pictureInner = QRect(QPoint(0, 0), picture.size())
                                           .adjusted(int(std::lround(inset / scale)), int(std::lround(inset / scale)),
                                                     -int(std::lround(inset / scale)), -int(std::lround(inset / scale)));
            const QImage expected = Expected(picture.copy(pictureInner), inner.size(), place.turned);
            const QImage otherWay = Expected(picture.copy(pictureInner), inner.size(), !place.turned);
            const QPoint shift = BestShift(expected, sheet, inner).first;
            const QImage printed = sheet.copy(inner.translated(shift));
            // Where the page is not the same turned round, the print follows the one way far more
            // closely than the other.
            const auto [distance, distanceOtherWay] = WayDistances(expected, otherWay, printed);
            const pdf::Agreement a = pdf::compare(expected, printed);
            a.diff.save(m_shots + u'/' + name + QStringLiteral("-4-page%1-diff.png").arg(place.page));
            sheet.copy(area).save(m_shots + u'/' + name + QStringLiteral("-4-page%1-printed.png").arg(place.page));
            EXPECT_LE(a.offEdge, a.pixels / 500) << "the printed page differs from its picture"
                                                 << (place.turned ? " turned round" : "");
            EXPECT_LT(a.edgeDiffs, a.pixels / 15);
            EXPECT_LT(distance * 3, distanceOtherWay) << "the page prints no more like its picture "
                                              << (place.turned ? "turned round" : "upright") << " than the other way";
            std::printf("%s page %d: %lld of %lld pixels differ off edges, %lld along edges; distance %.2f, the other way %.2f\n",
                        item.name, place.page, a.offEdge, a.pixels, a.edgeDiffs, distance, distanceOtherWay);
            // Words along a line run right to left on a turned page, left to right on an upright one.
            for (const auto& line : LinesIn(words, area)) {
                (place.turned ? turnedLines : m_uprightLines) += 1;
                for (size_t k = 1; k < line.size(); ++k) {
                    if (place.turned)
                        EXPECT_LT(line[k].center().x(), line[k - 1].center().x()) << "a word does not run right to left";
                    else
                        EXPECT_GT(line[k].center().x(), line[k - 1].center().x()) << "a word does not run left to right";
                }
            }
        }
        EXPECT_GT(turnedLines, 0) << "no line of words on the turned pages";
    }

    // The items one after another in one run of the program: the first from the start screen's
    // kind at chooser point kind, each further one from File > 範例檔案; each printed and held
    // against its pages' pictures. Some line of the upright pages' words has been seen.
    void PrintEach(QPoint kind, std::initializer_list<FoldedItem> items)
    {
        std::optional<QString> browser = OpenTemplateBrowser(kind);
        ASSERT_TRUE(browser) << "the kind opened no template browser";
        std::optional<QString> main;
        for (const FoldedItem& item : items) {
            if (main) {
                Key(*main, "ctrl+r");
                browser = WaitWindow(QStringLiteral("^範本$"));
                ASSERT_TRUE(browser) << item.name << ": File > 範例檔案 showed no template browser";
            }
            main = OpenTemplate(*browser, item);
            ASSERT_TRUE(main) << item.name;
            ExpectPrintedAsFolded(*main, item);
            if (HasFatalFailure())
                return;
        }
        EXPECT_GT(m_uprightLines, 0) << "no line of words on the upright pages";
    }

    QString m_pdf;
    QString m_out;
    int m_uprightLines = 0;
};

} // namespace

// The card kind's sub-kinds: the greeting card upright and across, the wedding invitation
// upright and across.
TEST_F(FoldedPrintDesktop, CardsAndInvitationsPrintTheirOuterPagesTurnedAsAWhole)
{
    PrintEach(kCardKind, {kItems[0], kItems[1], kItems[2], kItems[3]});
}

// The business-card kind's 立體名片: the back turned above the front.
TEST_F(FoldedPrintDesktop, TheThreeDCardPrintsItsBackTurnedAsAWhole)
{
    PrintEach(kBusinessCardKind, {kItems[4]});
}
