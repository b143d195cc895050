// CThumbListBox with a parent that records its notifications: what reaches the parent and in
// which order, pictures asked for at paint time or on demand, hit testing, the numbers shown for
// entries without a label, fields cut at their size, in-place editing through CLabelEdit, the
// right button, rounding to whole cells, the arrow-button strip, and a filled grid as a PNG.
#include "adapters/imaging/KitBitmap.h"
#include "catalogue/CThumbListBox.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/cursor/CursorApi.h"
#include "resources/ProgramCursors.h"
#include "framework/wnd/WinMessages.h"
#include "support/WinTestKit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace win = velmet::test::win;

namespace {

// What the parent saw of one WM_NOTIFY.
struct Note {
    UINT code;
    int item;
    bool hasText;
    QString text;
    UINT_PTR idFrom;

    bool operator==(const Note& o) const
    {
        return code == o.code && item == o.item && hasText == o.hasText && text == o.text;
    }
};

std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{" << n.code << ", " << n.item << ", " << (n.hasText ? n.text.toStdString() : "null") << "}";
}

class FakeParent : public CWnd {
public:
    std::vector<Note> notes;
    std::vector<WPARAM> commands;
    // The parent's answer to a notification (after it was recorded).
    std::function<LRESULT(const NMTHUMBLIST&)> answer;

    BOOL CreateTop()
    {
        return CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), 0);
    }

    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NMTHUMBLIST*>(l);
            Note note{nm->hdr.code, nm->iItem, nm->lParam != 0, QString(), nm->hdr.idFrom};
            if (nm->lParam && (nm->hdr.code == TLN_ENDLABELEDIT || nm->hdr.code == TLN_GETIMAGE))
                note.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(nm->lParam));
            notes.push_back(note);
            return answer ? answer(*nm) : 0;
        }
        if (m == WM_COMMAND)
            commands.push_back(w);
        return CWnd::WindowProc(m, w, l);
    }

    // The editing notifications (the picture requests of painting left out).
    std::vector<Note> edits() const
    {
        std::vector<Note> out;
        for (const Note& n : notes)
            if (n.code != TLN_GETIMAGE)
                out.push_back(n);
        return out;
    }
    std::vector<UINT> codes() const
    {
        std::vector<UINT> out;
        for (const Note& n : edits())
            out.push_back(n.code);
        return out;
    }
};

// A list that remembers the label line each entry was last painted with.
class RecordingThumbList : public CThumbListBox {
public:
    std::map<int, QString> labels;
    std::vector<std::pair<int, UINT>> draws;

    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        CThumbListBox::DrawItem(d);
        labels[int(d->itemID)] = GetCell().GetLabel();
        draws.emplace_back(int(d->itemID), d->itemAction);
    }
};

constexpr UINT kListId = 1816;
constexpr DWORD kGridStyle = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_MULTICOLUMN | LBS_NOTIFY;

KitBitmap* newPicture(QRgb colour, int w = 60, int h = 40)
{
    auto* bmp = new KitBitmap;
    bmp->image = QImage(w, h, QImage::Format_RGB32);
    bmp->image.fill(colour);
    QPainter p(&bmp->image);
    p.setPen(Qt::white);
    p.drawLine(0, 0, w - 1, h - 1);
    bmp->nBitsPerPixel = 24;
    return bmp;
}

THUMBITEMDATA record(const QString& text, const QString& path, KitBitmap* pImage = nullptr)
{
    THUMBITEMDATA r;
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), std::min<qsizetype>(text.size(), 259), r.szText);
    std::copy_n(reinterpret_cast<const char16_t*>(path.utf16()), std::min<qsizetype>(path.size(), 259), r.szPath);
    r.pImage = pImage;
    return r;
}

// A parent and a 3 x 2 grid of 100 x 120 cells (300 x 240 client pixels).
struct Grid {
    FakeParent parent;
    RecordingThumbList list;
    KitBitmap picture; // the picture the parent hands out when asked

    explicit Grid(DWORD style = kGridStyle)
    {
        picture.image = QImage(50, 30, QImage::Format_RGB32);
        picture.image.fill(0xFF3070C0);
        EXPECT_TRUE(parent.CreateTop());
        EXPECT_TRUE(list.Create(style, CRect(10, 10, 310, 250), &parent, kListId));
        list.SetCellSize(100, 120, FALSE, FALSE);
        list.SetWindowPos(nullptr, 0, 0, 300, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rc;
        list.GetClientRect(&rc);
        EXPECT_EQ(rc, CRect(0, 0, 300, 240));
    }
    // Entries with a path and no picture.
    void fill(int n)
    {
        for (int i = 0; i < n; ++i) {
            THUMBITEMDATA r = record(QStringLiteral("濾鏡%1").arg(i), QStringLiteral("/pictures/%1.png").arg(i));
            EXPECT_EQ(list.AddItem(&r, TRUE, TRUE), i);
        }
    }
    // The parent answers TLN_GETIMAGE by giving the entry a copy of picture.
    void giveImages()
    {
        parent.answer = [this](const NMTHUMBLIST& nm) -> LRESULT {
            if (nm.hdr.code == TLN_GETIMAGE)
                list.SetItemImageAt(nm.iItem, &picture, TRUE, FALSE);
            return 0;
        };
    }
    void paint()
    {
        list.Invalidate();
        list.UpdateWindow();
    }
};

} // namespace

TEST(CThumbListBox, AddItemRefusesEmptyRecordsAndOwnsWhatItCopies)
{
    Grid g;
    EXPECT_EQ(g.list.AddItem(nullptr, TRUE, TRUE), -1);
    THUMBITEMDATA empty = record(QStringLiteral("無"), QString());
    EXPECT_EQ(g.list.AddItem(&empty, TRUE, TRUE), -1) << "neither picture nor path";

    // Copies of record and picture: the caller keeps both.
    KitBitmap* mine = newPicture(0xFFFF0000);
    THUMBITEMDATA withPicture = record(QStringLiteral("紅"), QString(), mine);
    withPicture.nUserData = 42;
    ASSERT_EQ(g.list.AddItem(&withPicture, TRUE, TRUE), 0);
    KitBitmap* held = g.list.GetItemImage(0);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, mine);
    EXPECT_EQ(held->image.pixel(5, 3), mine->image.pixel(5, 3));
    EXPECT_EQ(g.list.GetItemUserData(0), 42);
    EXPECT_NE(g.list.GetItemRecord(0), &withPicture);
    EXPECT_EQ(g.list.GetItemRecord(0)->bOwnImage, 1);

    // The record itself, taken over with the caller's picture (not owned).
    auto* taken = new THUMBITEMDATA(record(QStringLiteral("藍"), QStringLiteral("/p/b.png"), mine));
    taken->bOwnImage = 1; // ignored: the list owns only what it copied
    ASSERT_EQ(g.list.AddItem(taken, FALSE, FALSE), 1);
    EXPECT_EQ(g.list.GetItemRecord(1), taken);
    EXPECT_EQ(g.list.GetItemImage(1), mine);
    EXPECT_EQ(taken->bOwnImage, 0);

    // The display picture is a copy held and freed with the entry; painting uses the picture.
    EXPECT_EQ(g.list.SetItemDisplayImage(0, mine, 0, FALSE), 1);
    ASSERT_NE(g.list.GetItemRecord(0)->pDisplayImage, nullptr);
    EXPECT_NE(g.list.GetItemRecord(0)->pDisplayImage, mine);
    EXPECT_EQ(g.list.GetItemDisplayImage(0), held);
    EXPECT_EQ(g.list.SetItemDisplayImage(9, mine, 0, FALSE), -1);

    // Inserting in front shifts the rest.
    THUMBITEMDATA first = record(QStringLiteral("首"), QStringLiteral("/p/a.png"));
    ASSERT_EQ(g.list.InsertItem(0, &first, TRUE, TRUE), 0);
    EXPECT_EQ(g.list.GetItemText(1), CString(u"紅"));
    EXPECT_EQ(g.list.GetItemPath(0), CString(u"/p/a.png"));

    // Deleting frees the list's records; the caller's picture survives.
    EXPECT_EQ(g.list.DeleteString(2), 2);
    EXPECT_EQ(mine->image.width(), 60);
    EXPECT_EQ(g.list.GetItemImage(5), nullptr);
    EXPECT_EQ(g.list.GetItemUserData(5), -1) << "an index without a record";
    delete mine;
}

TEST(CThumbListBox, PaintingAsksTheParentForMissingPicturesInOrder)
{
    Grid g;
    g.fill(8);
    g.giveImages();
    g.parent.notes.clear();
    g.paint();
    // Six cells are visible; each is asked for once, with its path, in painting order.
    ASSERT_EQ(g.parent.notes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.parent.notes[size_t(i)].code, TLN_GETIMAGE);
        EXPECT_EQ(g.parent.notes[size_t(i)].item, i);
        EXPECT_EQ(g.parent.notes[size_t(i)].text, QStringLiteral("/pictures/%1.png").arg(i));
        EXPECT_EQ(g.parent.notes[size_t(i)].idFrom, UINT_PTR(kListId));
        EXPECT_NE(g.list.GetItemImage(i), nullptr);
    }
    EXPECT_EQ(g.list.GetItemImage(6), nullptr) << "not shown, not asked for";
    // Painted again: nothing more to ask.
    g.parent.notes.clear();
    g.paint();
    EXPECT_TRUE(g.parent.notes.empty());

    // Picture painted in the cell's picture area.
    CRect rc;
    ASSERT_EQ(g.list.GetItemPartRect(4, &rc, CThumbListBox::kItemImage), 1);
    const QImage* surface = g.list.GetSurfaceImage();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixel(rc.CenterPoint().x, rc.CenterPoint().y) & 0xFFFFFF, QRgb(0x3070C0));
}

TEST(CThumbListBox, LoadOnDemandAsksOneVisibleEntryPerCall)
{
    Grid g;
    g.list.SetLoadOnDemand(TRUE);
    g.fill(10);
    g.giveImages();
    g.parent.notes.clear();
    g.paint();
    EXPECT_TRUE(g.parent.notes.empty()) << "painting asks nothing";
    int first = 0, last = 0;
    g.list.GetPendingRange(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 5);

    std::vector<int> asked;
    int calls = 0;
    while (g.list.LoadVisibleItems() && calls < 20) {
        ++calls;
        ASSERT_EQ(g.parent.notes.size(), size_t(calls)) << "one request per call";
        asked.push_back(g.parent.notes.back().item);
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    g.list.GetPendingRange(&first, &last);
    EXPECT_EQ(first, -1);

    // The picture came in reduced to fit, painted at once.
    CRect rc;
    ASSERT_EQ(g.list.GetItemPartRect(2, &rc, CThumbListBox::kItemImage), 1);
    EXPECT_EQ(g.list.GetSurfaceImage()->pixel(rc.CenterPoint().x, rc.CenterPoint().y) & 0xFFFFFF, QRgb(0x3070C0));

    // A picture larger than the area comes in reduced keeping its proportions; painted again
    // with the cell it fills the area (zoom 1 squeezes it direction by direction).
    KitBitmap wide;
    wide.image = QImage(400, 100, QImage::Format_RGB32);
    wide.image.fill(0xFF20C020);
    g.list.SetItemImageAt(1, nullptr, FALSE, FALSE);
    g.parent.answer = [&](const NMTHUMBLIST& nm) -> LRESULT {
        if (nm.hdr.code == TLN_GETIMAGE)
            g.list.SetItemImageAt(nm.iItem, &wide, TRUE, FALSE);
        return 0;
    };
    g.list.Invalidate();
    g.list.UpdateWindow();
    while (g.list.LoadVisibleItems()) {
    }
    ASSERT_EQ(g.list.GetItemPartRect(1, &rc, CThumbListBox::kItemImage), 1);
    const QPoint nearTop(rc.CenterPoint().x, rc.top + 2);
    EXPECT_NE(g.list.GetSurfaceImage()->pixel(nearTop) & 0xFFFFFF, QRgb(0x20C020)) << "reduced to fit";
    EXPECT_EQ(g.list.GetSurfaceImage()->pixel(rc.CenterPoint().x, rc.CenterPoint().y) & 0xFFFFFF, QRgb(0x20C020));
    g.list.Invalidate();
    g.list.UpdateWindow();
    EXPECT_EQ(g.list.GetSurfaceImage()->pixel(nearTop) & 0xFFFFFF, QRgb(0x20C020)) << "zoom 1 fills the area";
    g.giveImages();

    // A selection change of an entry without picture asks at once.
    g.list.SetTopIndex(4);
    g.list.UpdateWindow();
    g.parent.notes.clear();
    g.list.SetCurSel(8);
    ASSERT_FALSE(g.parent.notes.empty());
    EXPECT_EQ(g.parent.notes.front().code, TLN_GETIMAGE);
    EXPECT_EQ(g.parent.notes.front().item, 8);
}

TEST(CThumbListBox, HitTestFindsTheEntryUnderThePartAndNothingPastTheEnd)
{
    Grid g;
    g.fill(4); // columns: 0 1 | 2 3 | (empty)
    struct Case {
        int x, y, code, expected;
    };
    CRect sub0, img3;
    g.list.GetItemPartRect(0, &sub0, CThumbListBox::kItemSubLine);
    g.list.GetItemPartRect(3, &img3, CThumbListBox::kItemImage);
    const Case cases[] = {
        {50, 60, CThumbListBox::kItemCell, 0},
        {50, 180, CThumbListBox::kItemCell, 1},
        {150, 180, CThumbListBox::kItemCell, 3},
        {250, 60, CThumbListBox::kItemCell, -1},  // the empty column after the last entry
        {250, 180, CThumbListBox::kItemCell, -1},
        {img3.CenterPoint().x, img3.CenterPoint().y, CThumbListBox::kItemImage, 3},
        {img3.CenterPoint().x, img3.CenterPoint().y, CThumbListBox::kItemSubLine, -1},
        {sub0.CenterPoint().x, sub0.CenterPoint().y, CThumbListBox::kItemSubLine, 0},
        {310, 60, CThumbListBox::kItemCell, -1},  // outside the client area
        {-1, 60, CThumbListBox::kItemCell, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.list.HitTest(c.x, c.y, c.code), c.expected) << c.x << ", " << c.y << " code " << c.code;

    EXPECT_EQ(g.list.GetItemPartRect(4, nullptr, CThumbListBox::kItemCell), -1) << "no such entry";
    CRect origin;
    EXPECT_EQ(g.list.GetItemPartRect(-1, &origin, CThumbListBox::kItemCell), 1);
    EXPECT_EQ(origin, CRect(0, 0, 100, 120));

    g.list.ResetContent();
    EXPECT_EQ(g.list.HitTest(50, 60, CThumbListBox::kItemCell), -1) << "an empty list";
}

TEST(CThumbListBox, EntriesWithoutLabelShowTheirPositionAfterDeletion)
{
    Grid g;
    g.fill(5);
    g.list.SetItemLabel(3, u"封面");
    g.paint();
    EXPECT_EQ(g.list.labels[0], QStringLiteral("1"));
    EXPECT_EQ(g.list.labels[2], QStringLiteral("3"));
    EXPECT_EQ(g.list.labels[3], QStringLiteral("封面"));
    EXPECT_EQ(g.list.labels[4], QStringLiteral("5"));

    g.list.DeleteString(1);
    g.list.labels.clear();
    g.paint();
    EXPECT_EQ(g.list.labels[0], QStringLiteral("1"));
    EXPECT_EQ(g.list.labels[1], QStringLiteral("2")) << "the former third entry";
    EXPECT_EQ(g.list.labels[2], QStringLiteral("封面"));
    EXPECT_EQ(g.list.labels[3], QStringLiteral("4"));
    EXPECT_EQ(g.list.GetItemText(1), CString(u"濾鏡2"));
}

TEST(CThumbListBox, LongFieldsAreCutAtTheirSize)
{
    Grid g;
    g.fill(1);
    struct Case {
        const char* what;
        std::function<int(const QString&)> set;
        std::function<int()> length;
        int limit;
    };
    const Case cases[] = {
        {"text", [&](const QString& s) { return g.list.SetItemText(0, reinterpret_cast<LPCTSTR>(s.utf16())); },
         [&] { return g.list.GetItemTextLength(0); }, 259},
        {"label", [&](const QString& s) { return g.list.SetItemLabel(0, reinterpret_cast<LPCTSTR>(s.utf16())); },
         [&] { return int(g.list.GetItemLabel(0).size()); }, 31},
        {"path", [&](const QString& s) { return g.list.SetItemPath(0, reinterpret_cast<LPCTSTR>(s.utf16())); },
         [&] { return int(g.list.GetItemPath(0).size()); }, 259},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.set(QString(400, QLatin1Char('x'))), 1);
        EXPECT_EQ(c.length(), c.limit);
        // A pair of surrogates across the end is left out whole.
        EXPECT_EQ(c.set(QString(c.limit - 1, QLatin1Char('y')) + QStringLiteral("😀")), 1);
        EXPECT_EQ(c.length(), c.limit - 1);
        EXPECT_EQ(c.set(QString(c.limit - 2, QLatin1Char('z')) + QStringLiteral("😀")), 1);
        EXPECT_EQ(c.length(), c.limit) << "a pair that fits stays";
    }
    // Buffers get at most their size, terminated.
    char16_t buffer[THUMBITEMDATA::kTextSize + 8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    g.list.SetItemText(0, reinterpret_cast<LPCTSTR>(QString(400, QLatin1Char('x')).utf16()));
    EXPECT_EQ(g.list.GetItemTextBuf(0, buffer), 259);
    EXPECT_EQ(buffer[259], u'\0');
    EXPECT_EQ(buffer[260], u'#') << "nothing written past the buffer";
    EXPECT_EQ(g.list.GetItemTextBuf(0, nullptr), -1);

    // A caller's record whose fields fill their whole size is terminated inside them.
    THUMBITEMDATA full;
    std::fill(std::begin(full.szText), std::end(full.szText), u'a');
    std::fill(std::begin(full.szLabel), std::end(full.szLabel), u'b');
    std::fill(std::begin(full.szPath), std::end(full.szPath), u'c');
    const int i = g.list.AddItem(&full, TRUE, TRUE);
    ASSERT_GE(i, 0);
    EXPECT_EQ(g.list.GetItemTextLength(i), 259);
    EXPECT_EQ(g.list.GetItemLabel(i).size(), 31);
    EXPECT_EQ(g.list.GetItemPath(i).size(), 259);
}

TEST(CThumbListBox, LabelEditingThroughTheEditReportsToTheParent)
{
    Grid g;
    g.fill(3);
    g.parent.answer = [&](const NMTHUMBLIST& nm) -> LRESULT {
        if (nm.hdr.code == TLN_ENDLABELEDIT && nm.iItem >= 0 && nm.lParam)
            g.list.SetItemText(nm.iItem, reinterpret_cast<LPCTSTR>(nm.lParam));
        return 0;
    };
    ASSERT_TRUE(g.list.IsLabelEditEnabled());
    CLabelEdit* edit = g.list.GetLabelEdit();
    ASSERT_NE(edit->m_hWnd, HWND());

    // Enter with a new text: begin, then end with the text; the parent applies it.
    g.list.BeginLabelEdit(1);
    EXPECT_TRUE(edit->IsWindowVisible());
    EXPECT_EQ(edit->GetWindowText(), CString(u"濾鏡1"));
    CRect sub, er;
    g.list.GetItemPartRect(1, &sub, CThumbListBox::kItemSubLine);
    edit->GetWindowRect(&er);
    g.list.ScreenToClient(&er);
    EXPECT_EQ(er, sub) << "the edit covers the entry's second line";
    edit->SetWindowText(CString(u"油畫"));
    win::keyUp(edit, VK_RETURN);
    EXPECT_FALSE(edit->IsWindowVisible());
    const std::vector<Note> expectEnter = {{TLN_BEGINLABELEDIT, 1, false, {}, 0},
                                           {TLN_ENDLABELEDIT, 1, true, QStringLiteral("油畫"), 0}};
    EXPECT_EQ(g.parent.edits(), expectEnter);
    EXPECT_EQ(g.list.GetItemText(1), CString(u"油畫"));

    // Enter with the text unchanged: the entry and no text.
    g.parent.notes.clear();
    g.list.BeginLabelEdit(2);
    win::keyUp(edit, VK_RETURN);
    const std::vector<Note> expectSame = {{TLN_BEGINLABELEDIT, 2, false, {}, 0}, {TLN_ENDLABELEDIT, 2, false, {}, 0}};
    EXPECT_EQ(g.parent.edits(), expectSame);

    // Esc: entry -1 and no text, whatever was typed.
    g.parent.notes.clear();
    g.list.BeginLabelEdit(0);
    edit->SetWindowText(CString(u"不要"));
    win::keyUp(edit, VK_ESCAPE);
    const std::vector<Note> expectEsc = {{TLN_BEGINLABELEDIT, 0, false, {}, 0}, {TLN_ENDLABELEDIT, -1, false, {}, 0}};
    EXPECT_EQ(g.parent.edits(), expectEsc);
    EXPECT_EQ(g.list.GetItemText(0), CString(u"濾鏡0"));

    // The parent refuses: the edit hides again and no end follows.
    g.parent.notes.clear();
    g.parent.answer = [](const NMTHUMBLIST& nm) -> LRESULT { return nm.hdr.code == TLN_BEGINLABELEDIT ? 1 : 0; };
    g.list.BeginLabelEdit(0);
    EXPECT_FALSE(edit->IsWindowVisible());
    g.list.EndLabelEdit();
    EXPECT_EQ(g.parent.codes(), (std::vector<UINT>{TLN_BEGINLABELEDIT}));
}

TEST(CThumbListBox, ClickOnTheSelectedEntrysSecondLineStartsEditing)
{
    Grid g;
    g.fill(3);
    g.list.SetCurSel(1);
    CRect sub;
    g.list.GetItemPartRect(1, &sub, CThumbListBox::kItemSubLine);
    const QPoint pt(sub.CenterPoint().x, sub.CenterPoint().y);
    win::click(&g.list, pt);
    EXPECT_EQ(g.parent.codes(), (std::vector<UINT>{TLN_BEGINLABELEDIT}));
    EXPECT_EQ(g.list.GetEditItem(), 1);
    EXPECT_TRUE(g.list.GetLabelEdit()->IsWindowVisible());

    // A click on another entry ends the editing and only selects.
    g.parent.notes.clear();
    CRect cell;
    g.list.GetItemPartRect(2, &cell, CThumbListBox::kItemCell);
    win::click(&g.list, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    EXPECT_EQ(g.parent.codes(), (std::vector<UINT>{TLN_ENDLABELEDIT}));
    EXPECT_EQ(g.list.GetCurSel(), 2);
    EXPECT_FALSE(g.list.GetLabelEdit()->IsWindowVisible());

    // Without the second line label editing cannot be switched on.
    g.list.SetStyle(0x10202, FALSE, FALSE);
    EXPECT_FALSE(g.list.IsLabelEditEnabled());
    g.list.EnableLabelEdit(TRUE);
    EXPECT_FALSE(g.list.IsLabelEditEnabled());
    g.parent.notes.clear();
    g.list.BeginLabelEdit(0);
    EXPECT_TRUE(g.parent.edits().empty());
}

TEST(CThumbListBox, RightButtonSelectsAndNotifies)
{
    {
        Grid g; // single selection, nothing selected: a right click selects nothing
        g.fill(3);
        win::click(&g.list, QPoint(50, 60), Qt::RightButton);
        EXPECT_EQ(g.list.GetCurSel(), LB_ERR);
        g.list.SetCurSel(0);
        win::click(&g.list, QPoint(150, 60), Qt::RightButton);
        EXPECT_EQ(g.list.GetCurSel(), 2);
        ASSERT_FALSE(g.parent.commands.empty());
        EXPECT_EQ(g.parent.commands.back(), MAKEWPARAM(kListId, LBN_SELCHANGE));
    }
    {
        Grid g(kGridStyle | LBS_MULTIPLESEL);
        g.fill(5);
        win::click(&g.list, QPoint(50, 180), Qt::RightButton); // entry 1 alone
        EXPECT_EQ(g.list.GetSelCount(), 1);
        EXPECT_GT(g.list.GetSel(1), 0);
        win::click(&g.list, QPoint(150, 180), Qt::RightButton, Qt::ShiftModifier); // 1 to 3
        EXPECT_EQ(g.list.GetSelCount(), 3);
        win::click(&g.list, QPoint(150, 60), Qt::RightButton, Qt::ControlModifier); // toggles 2 off
        EXPECT_EQ(g.list.GetSel(2), 0);
        EXPECT_EQ(g.list.GetSelCount(), 2);
        // On a selected entry: the others go on release.
        win::click(&g.list, QPoint(150, 180), Qt::RightButton);
        EXPECT_EQ(g.list.GetSelCount(), 1);
        EXPECT_GT(g.list.GetSel(3), 0);
    }
}

TEST(CThumbListBox, SizesAreRoundedToWholeCells)
{
    struct Case {
        DWORD style;
        int cx, cy, round;
        int ex, ey;
    };
    const Case cases[] = {
        {kGridStyle, 250, 300, 1, 200, 240},
        {kGridStyle, 260, 300, 0, 300, 240}, // 60 of 100 rounds up, 60 of 120 does not
        {kGridStyle, 240, 370, 0, 200, 360},
        {kGridStyle, 40, 50, 1, 100, 120},
        {kGridStyle, 300, 360, 1, 300, 360},
        {kGridStyle & ~LBS_MULTICOLUMN, 250, 300, 1, 100, 240}, // one column
        {kGridStyle & ~LBS_MULTICOLUMN, 300, 240, 1, 300, 240},
    };
    for (const Case& c : cases) {
        Grid g(c.style);
        int w = c.cx, h = c.cy;
        EXPECT_EQ(g.list.CalcWindowSize(&w, &h, TRUE, c.round), 1);
        EXPECT_EQ(CSize(w, h), CSize(c.ex, c.ey)) << c.cx << " x " << c.cy << " mode " << c.round;
    }
    Grid g;
    g.list.SetAutoSize(FALSE);
    int w = 250, h = 300;
    EXPECT_EQ(g.list.CalcWindowSize(&w, &h, TRUE, 1), 0);
    EXPECT_EQ(CSize(w, h), CSize(250, 300));
    g.list.SetAutoSize(TRUE);

    // A resize keeps whole cells (rounded down).
    g.list.SetWindowPos(nullptr, 0, 0, 350, 300, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    win::settle();
    g.list.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 300, 240));
    // The image size sets the cell size and the window follows.
    g.list.SetImageSize(120, 80, FALSE, TRUE);
    g.list.GetClientRect(&rc);
    const CRect cell = g.list.GetCell().GetPartRect(CDrawThumb::kPartCell, nullptr);
    EXPECT_EQ(rc.Width() % cell.Width(), 0);
    EXPECT_EQ(rc.Height() % cell.Height(), 0);
    EXPECT_EQ(g.list.GetItemHeight(0), cell.Height());
}

TEST(CThumbListBox, ListModeReAddsEveryEntryInOrder)
{
    Grid g;
    g.fill(4);
    KitBitmap* pic = newPicture(0xFF00FF00);
    g.list.SetItemImageAt(2, pic, TRUE, FALSE);
    delete pic;
    THUMBITEMDATA* rec2 = g.list.GetItemRecord(2);
    g.list.SetListMode(3);
    EXPECT_EQ(g.list.GetListMode(), 3);
    ASSERT_EQ(g.list.GetCount(), 4);
    EXPECT_EQ(g.list.GetItemRecord(2), rec2) << "the same records";
    EXPECT_EQ(g.list.GetItemText(3), CString(u"濾鏡3"));
    EXPECT_EQ(rec2->bOwnImage, 1) << "an owned picture stays owned (and is freed with its entry)";
}

TEST(CThumbListBox, ArrowButtonsOfTheStripMoveTheSelection)
{
    Grid g;
    g.fill(6);
    g.list.SetButtonStripSize(24, 16);
    g.list.SetButtonStripMode(TRUE);
    EXPECT_TRUE(g.list.IsButtonStripOn());
    CRect rc;
    g.list.GetClientRect(&rc);
    for (UINT id = CThumbListBox::kButtonLeft; id <= CThumbListBox::kButtonRight; ++id) {
        CScrollButton* b = g.list.GetScrollButton(id);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->m_hWnd, HWND());
        EXPECT_TRUE(b->IsWindowVisible());
        CRect br;
        b->GetWindowRect(&br);
        g.list.ScreenToClient(&br);
        EXPECT_EQ(br, CRect(int(id - 101) * 24, rc.bottom - 16, int(id - 100) * 24, rc.bottom)) << "button " << id;
    }
    win::grabPng(&g.list, QStringLiteral("catalogue"), QStringLiteral("thumb-grid-strip"));

    g.list.SetCurSel(0);
    auto press = [&](UINT id) {
        win::click(g.list.GetScrollButton(id), QPoint(5, 5));
        return g.list.GetCurSel();
    };
    EXPECT_EQ(press(CThumbListBox::kButtonDown), 1);
    EXPECT_EQ(press(CThumbListBox::kButtonRight), 3) << "a column is two rows";
    EXPECT_EQ(press(CThumbListBox::kButtonUp), 2);
    EXPECT_EQ(press(CThumbListBox::kButtonLeft), 0);

    g.list.SetButtonStripMode(FALSE);
    EXPECT_FALSE(g.list.IsButtonStripOn());
    EXPECT_FALSE(g.list.GetScrollButton(CThumbListBox::kButtonLeft)->IsWindowVisible());
    EXPECT_EQ(g.list.GetScrollButton(99), nullptr);
}

TEST(CThumbListBox, FilledGridScreenshot)
{
    Grid g;
    g.list.SetFontFace(u"新細明體", 13);
    g.list.SetCellSize(100, 120, FALSE, TRUE);
    const QRgb colours[] = {0xFFD04040, 0xFF40A040, 0xFF4060D0, 0xFFD0A020, 0xFF8040C0, 0xFF20A0A0};
    const char16_t* names[] = {u"油畫", u"水彩", u"素描", u"浮雕", u"馬賽克", u"一個很長很長的濾鏡名稱"};
    for (int i = 0; i < 6; ++i) {
        KitBitmap* pic = newPicture(colours[i], i == 2 ? 40 : 120, i == 2 ? 60 : 80);
        THUMBITEMDATA r = record(QString::fromUtf16(names[i]), QString(), pic);
        ASSERT_EQ(g.list.AddItem(&r, TRUE, TRUE), i);
        delete pic;
    }
    g.list.SetItemLabel(0, u"封面");
    g.list.SetCurSel(4);
    g.list.UpdateWindow();
    const QString path = win::grabPng(&g.list, QStringLiteral("catalogue"), QStringLiteral("thumb-grid"));
    QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(300, 240));
    // Every cell shows its picture in the middle of its picture area.
    for (int i = 0; i < 6; ++i) {
        CRect rc;
        ASSERT_EQ(g.list.GetItemPartRect(i, &rc, CThumbListBox::kItemImage), 1);
        EXPECT_EQ(shot.pixel(rc.CenterPoint().x + 3, rc.CenterPoint().y - 8) & 0xFFFFFF, colours[i] & 0xFFFFFF) << i;
    }
}

TEST(CThumbListBox, SortedListMovesAnEntryWhoseTextChanged)
{
    Grid g(kGridStyle | LBS_SORT | LBS_HASSTRINGS);
    for (const char16_t* t : {u"c", u"a", u"b"}) {
        THUMBITEMDATA r = record(QString::fromUtf16(t), QStringLiteral("/p.png"));
        r.nUserData = int(t[0]);
        ASSERT_GE(g.list.AddItem(&r, TRUE, TRUE), 0);
    }
    EXPECT_EQ(g.list.GetItemText(0), CString(u"a"));
    EXPECT_EQ(g.list.GetText(2), CString(u"c")) << "the record is the list box's string";
    THUMBITEMDATA* recA = g.list.GetItemRecord(0);
    g.list.SetCurSel(0);
    EXPECT_EQ(g.list.SetItemText(0, u"z"), 1);
    EXPECT_EQ(g.list.GetItemText(0), CString(u"b"));
    EXPECT_EQ(g.list.GetItemText(2), CString(u"z"));
    EXPECT_EQ(g.list.GetItemRecord(2), recA) << "the same record, at its new place";
    EXPECT_EQ(g.list.GetItemUserData(2), int(u'a'));
    EXPECT_EQ(g.list.GetCurSel(), 2);
    EXPECT_EQ(g.list.SetItemText(-1, u"q"), 1);
    EXPECT_EQ(g.list.SetItemText(7, u"q"), -1);
}

TEST(CThumbListBox, CellsStretchToFillTheWindowWhenTheScrollBarAppears)
{
    Grid g(kGridStyle | WS_HSCROLL);
    g.fill(12); // more columns than fit: the horizontal bar takes its height from the client area
    win::settle();
    CRect rc;
    g.list.GetClientRect(&rc);
    ASSERT_LT(rc.Height(), 240) << "the bar is shown";
    EXPECT_EQ(rc.Width(), 300);
    const CRect cell = g.list.GetCell().GetPartRect(CDrawThumb::kPartCell, nullptr);
    EXPECT_EQ(cell.Width(), 100);
    EXPECT_EQ(cell.Height(), rc.Height() / 2) << "two rows fill the smaller client area";
    EXPECT_EQ(g.list.GetItemHeight(0), cell.Height());
}

TEST(CThumbListBox, ScrollButtonShowsItsPressedCursorWhileHeldDown)
{
    auto cursorBytes = [](QRgb colour) {
        QImage img(ProgramCursors::kSide, ProgramCursors::kSide, QImage::Format_ARGB32);
        img.fill(colour);
        return ProgramCursors::CursorFileBytes(img, QPoint(1, 1));
    };
    RegisterCursorResource(QStringLiteral("ThumbStripNormal"), cursorBytes(0xFF0000FF));
    RegisterCursorResource(QStringLiteral("ThumbStripPressed"), cursorBytes(0xFFFF0000));

    Grid g;
    g.fill(4);
    g.list.SetButtonStripSize(24, 16);
    g.list.SetButtonStripMode(TRUE);
    CScrollButton* b = g.list.GetScrollButton(CThumbListBox::kButtonDown);
    b->SetCursors(u"ThumbStripNormal", u"ThumbStripPressed");
    ASSERT_NE(b->GetNormalCursor(), nullptr);
    ASSERT_NE(b->GetPressedCursor(), nullptr);
    EXPECT_NE(b->GetNormalCursor(), b->GetPressedCursor());

    win::move(b, QPoint(5, 5));
    EXPECT_EQ(GetCursor(), b->GetNormalCursor());
    win::press(b, QPoint(5, 5));
    EXPECT_EQ(GetCursor(), b->GetPressedCursor());
    win::move(b, QPoint(6, 5), Qt::LeftButton);
    EXPECT_EQ(GetCursor(), b->GetPressedCursor()) << "still held down";
    win::release(b, QPoint(6, 5));
    EXPECT_EQ(GetCursor(), b->GetNormalCursor());

    // Unknown names and null give no cursor.
    b->SetCursors(u"NoSuchCursor", nullptr);
    EXPECT_EQ(b->GetNormalCursor(), nullptr);
    EXPECT_EQ(b->GetPressedCursor(), nullptr);
}

TEST(CThumbListBox, ClickOnASelectedEntryOfAMultipleSelectionKeepsTheSelectionUntilRelease)
{
    Grid g(kGridStyle | LBS_MULTIPLESEL);
    g.fill(5);
    g.list.SetSel(1, TRUE);
    g.list.SetSel(3, TRUE);
    CRect sub;
    g.list.GetItemPartRect(3, &sub, CThumbListBox::kItemSubLine);
    const QPoint pt(sub.CenterPoint().x, sub.CenterPoint().y);
    win::press(&g.list, pt);
    EXPECT_EQ(g.list.GetSelCount(), 2) << "the press leaves the selection";
    EXPECT_EQ(g.list.GetCaretIndex(), 3);
    win::release(&g.list, pt);
    EXPECT_EQ(g.list.GetSelCount(), 1) << "the release keeps only the entry";
    EXPECT_GT(g.list.GetSel(3), 0);
    EXPECT_EQ(g.parent.codes(), (std::vector<UINT>{TLN_BEGINLABELEDIT}));
    EXPECT_EQ(g.list.GetEditItem(), 3);

    // A press with Ctrl is the list box's own: it toggles.
    g.parent.notes.clear();
    CRect cell;
    g.list.GetItemPartRect(0, &cell, CThumbListBox::kItemCell);
    win::click(&g.list, QPoint(cell.CenterPoint().x, cell.CenterPoint().y), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_GT(g.list.GetSel(0), 0);
    EXPECT_EQ(g.parent.codes(), (std::vector<UINT>{TLN_ENDLABELEDIT})) << "the press ended the editing";
}

TEST(CThumbListBox, ANewLabelRepaintsTheLabelLineAtOnce)
{
    Grid g;
    g.fill(3);
    g.paint();
    g.list.draws.clear();
    g.list.SetItemLabel(2, u"封底");
    ASSERT_FALSE(g.list.draws.empty());
    EXPECT_EQ(g.list.draws.back().first, 2);
    EXPECT_EQ(g.list.labels[2], QStringLiteral("封底"));
    EXPECT_EQ(g.list.GetItemLabel(2), CString(u"封底"));

    // Without the label line nothing is repainted.
    g.list.SetStyle(0x10204, FALSE, FALSE);
    g.list.draws.clear();
    g.list.SetItemLabel(2, u"三");
    EXPECT_TRUE(g.list.draws.empty());
    EXPECT_EQ(g.list.SetItemLabel(9, u"x"), -1);
}

TEST(CThumbListBox, RecordsAreFreedWhenTheParentGoesFirst)
{
    RecordingThumbList list;
    {
        FakeParent parent;
        ASSERT_TRUE(parent.CreateTop());
        ASSERT_TRUE(list.Create(kGridStyle, CRect(0, 0, 300, 240), &parent, kListId));
        KitBitmap* pic = newPicture(0xFF808000);
        for (int i = 0; i < 3; ++i) {
            THUMBITEMDATA r = record(QStringLiteral("項目"), QString(), pic);
            ASSERT_EQ(list.AddItem(&r, TRUE, TRUE), i);
        }
        list.SetItemDisplayImage(1, pic, 0, FALSE);
        delete pic;
    }
    // The list's window went with its parent; its records and their pictures went with it
    // (the leak checker of the sanitizer run would report them otherwise).
    EXPECT_EQ(list.m_hWnd, HWND());
    EXPECT_EQ(list.GetItemRecord(0), nullptr);
}
