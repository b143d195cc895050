/*
 * Turns mouse, wheel, key, character and focus input into caret moves, selection changes and
 * scrolling. A press sets m_captured, mouse moves track while it is set, and the release clears it
 * and reports the result, so a selection made by dragging is announced once, at the end. The
 * helpers moveCaret, setSingleSel and mouseSelect are called so that they send nothing, and the
 * handlers call Notify themselves. With m_pCombo set the list acts as the combo box's drop-down:
 * the release goes to the combo box, and focus changes are not reported.
 */
#include "framework/listctrl/CListBox.h"

#include "framework/listctrl/CComboBox.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/WinApi.h"

#include <algorithm>

namespace {

// Longest pause in milliseconds after which a typed letter still extends the search text in
// m_typed.
constexpr qint64 kTypeAheadMs = 1000;

// GetKeyState sets the top bit of its short result while the key is down, which makes the value
// negative.
bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }

} // namespace

// ---- input -----------------------------------------------------------------------------------------------

void CListBox::onLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pCombo) {
        // In a drop-down list, the item under the mouse is chosen on release.
        bool outside = false;
        const int index = itemAtPoint(point, &outside);
        if (!outside && !m_items.empty())
            setSingleSel(index, false);
        // Tracking starts even when the press hit no item, so the release still reaches
        // ListChosen.
        m_captured = true;
        SetCapture();
        return;
    }
    // Focus is taken before the test for items, so clicking an empty list focuses it too.
    if (!m_hasFocus)
        SetFocus();
    if (m_items.empty())
        return;
    bool outside = false;
    const int index = itemAtPoint(point, &outside);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    m_captured = true;
    SetCapture();
    mouseSelect(index, nFlags, true);
}

void CListBox::onMouseMove(UINT nFlags, CPoint point)
{
    if (m_pCombo && !m_captured && !m_items.empty() && !(GetStyle() & WS_CHILD)) {
        // A dropped list follows the mouse with its selection.
        CRect client;
        GetClientRect(&client);
        bool outside = false;
        const int index = itemAtPoint(point, &outside);
        if (client.PtInRect(point) && !outside)
            setSingleSel(index, false);
        return;
    }
    if (!m_captured || m_items.empty())
        return;
    CRect client;
    GetClientRect(&client);
    int index;
    // Beyond the top or bottom edge the target is just past the visible page, so each mouse move
    // scrolls a little. With equal heights, m_top 10 and a page of 5, the target below is 15, and
    // ensureVisible then makes 11 the top item.
    if (point.y < client.top && !(GetStyle() & LBS_MULTICOLUMN)) {
        index = std::max(0, m_top - 1);
    } else if (point.y >= client.bottom && !(GetStyle() & LBS_MULTICOLUMN)) {
        index = std::min(int(m_items.size()) - 1, m_top + pageSize());
    } else {
        bool outside = false;
        index = itemAtPoint(point, &outside);
        if (m_pCombo && outside)
            return;
    }
    if (m_pCombo) {
        setSingleSel(index, false);
        ensureVisible(index);
        return;
    }
    const DWORD style = GetStyle();
    // The press has already toggled its item; dragging must not toggle others, so only the caret
    // follows the mouse.
    if (style & LBS_MULTIPLESEL) {
        moveCaret(index);
        return;
    }
    // Passing false for bFirst keeps the anchor of the press, so the range grows and shrinks with
    // the mouse.
    mouseSelect(index, nFlags | ((style & LBS_EXTENDEDSEL) ? MK_SHIFT : 0), false);
}

void CListBox::onLButtonUp()
{
    // A derived list that called StopMouseTracking has cleared the flag, so its release ends here
    // without a notification.
    if (!m_captured)
        return;
    m_captured = false;
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_pCombo) {
        m_pCombo->ListChosen(true);
        return;
    }
    if (!m_items.empty())
        Notify(LBN_SELCHANGE);
}

void CListBox::onWheel(short zDelta)
{
    // The division comes first, so less than a full notch gives 0 and is dropped. One notch
    // forward (120) gives -3, three items up; two notches back (-240) give 6 down.
    const int lines = -zDelta / WHEEL_DELTA * 3;
    if (lines == 0 || m_items.empty())
        return;
    // A multicolumn list moves one whole column per message, however many notches it carries.
    const int step = (GetStyle() & LBS_MULTICOLUMN) ? rowsPerColumn() * (lines > 0 ? 1 : -1) : lines;
    SetTopIndex(std::clamp(m_top + step, 0, maxTop()));
}

void CListBox::onKeyDown(UINT nChar)
{
    if (m_pCombo && m_pCombo->ListKey(nChar))
        return;
    const int count = int(m_items.size());
    int caret = -1;
    bool forceSel = false;
    const DWORD style = GetStyle();
    if ((style & LBS_WANTKEYBOARDINPUT) && !m_pCombo) {
        // A reply of -2 means the owner dealt with the key, a valid index becomes the new caret
        // item, and other values leave the key to the default handling below.
        const LRESULT r = sendToOwner(WM_VKEYTOITEM, MAKEWPARAM(nChar, m_caret), LPARAM(m_hWnd.toParam()));
        if (r == -2)
            return;
        if (r >= 0 && r < count)
            caret = int(r);
    }
    if (caret < 0 && count > 0) {
        const bool multi = (style & LBS_MULTICOLUMN) != 0;
        switch (nChar) {
        case VK_SPACE:
            if (style & LBS_MULTIPLESEL) {
                m_items[size_t(m_caret)].selected = !m_items[size_t(m_caret)].selected;
                RedrawItemNow(m_caret, ODA_SELECT);
                Notify(LBN_SELCHANGE);
                return;
            }
            // Ctrl+Space toggles one item and leaves the rest alone. The anchor moves here too, so
            // a later Shift range starts from this item.
            if ((style & LBS_EXTENDEDSEL) && ctrlDown()) {
                m_anchor = m_caret;
                m_items[size_t(m_caret)].selected = !m_items[size_t(m_caret)].selected;
                RedrawItemNow(m_caret, ODA_SELECT);
                Notify(LBN_SELCHANGE);
                return;
            }
            forceSel = true;
            break;
        default:
            // Left and right step a column in a multicolumn list.
            caret = KeyRow(nChar, m_caret, count, 1, multi ? rowsPerColumn() : 1, pageSize());
            if (caret < 0)
                return;
            break;
        }
    }
    if (forceSel)
        caret = m_caret;
    if (caret < 0)
        return;
    if ((style & LBS_MULTIPLESEL) || ((style & LBS_EXTENDEDSEL) && ctrlDown() && !shiftDown())) {
        // Only the caret moves (Space selects); the owner still hears of it, as from Windows.
        moveCaret(caret);
        Notify(LBN_SELCHANGE);
        return;
    }
    if (style & LBS_EXTENDEDSEL) {
        // Keys reuse the mouse rules as a first click. With the anchor at 3 and the caret moving
        // from 5 to 6, Shift selects 3 to 6; without Shift only 6 is selected and becomes the
        // anchor.
        mouseSelect(caret, shiftDown() ? MK_SHIFT : 0, true);
        Notify(LBN_SELCHANGE);
        return;
    }
    m_anchor = caret;
    moveCaret(caret);
    setSingleSel(caret, false);
    Notify(LBN_SELCHANGE);
}

void CListBox::onChar(UINT nChar)
{
    const int count = int(m_items.size());
    int caret = -1;
    if ((GetStyle() & LBS_WANTKEYBOARDINPUT) && !m_pCombo) {
        const LRESULT r = sendToOwner(WM_CHARTOITEM, MAKEWPARAM(nChar, m_caret), LPARAM(m_hWnd.toParam()));
        if (r == -2)
            return;
        if (r >= 0 && r < count)
            caret = int(r);
    }
    if (caret < 0) {
        if (!HasStrings() || count == 0 || nChar < 0x20)
            return;
        // Letters typed in quick succession search for their run; a lone letter steps to the
        // next item that starts with it.
        const QString ch = QString(QChar(char16_t(nChar)));
        if (!m_typedTimer.isValid() || m_typedTimer.elapsed() > kTypeAheadMs)
            m_typed.clear();
        m_typedTimer.restart();
        // A second press of the same single letter is not added to m_typed, so "b", "b" steps
        // through the items starting with "b" instead of looking for "bb".
        const bool repeatOne = m_typed.size() == 1 && compareText(m_typed, ch) == 0;
        if (!repeatOne)
            m_typed += ch;
        const bool fromCaret = m_typed.size() > 1;
        // The loop starts at start + 1. With the caret on 4, a lone letter tests 5 first and item
        // 4 last, while a longer run tests 4 first, so the caret stays put as long as its item
        // still matches.
        const int start = fromCaret ? m_caret - 1 : m_caret;
        const QString& key = repeatOne ? ch : m_typed;
        for (int n = 1; n <= count; ++n) {
            const int i = ((start + n) % count + count) % count;
            if (m_items[size_t(i)].text.startsWith(key, Qt::CaseInsensitive)) {
                caret = i;
                break;
            }
        }
        if (caret < 0)
            return;
    }
    const DWORD style = GetStyle();
    if (style & LBS_MULTIPLESEL) {
        moveCaret(caret);
        return;
    }
    if (style & LBS_EXTENDEDSEL) {
        mouseSelect(caret, 0, true);
    } else {
        m_anchor = caret;
        moveCaret(caret);
        setSingleSel(caret, false);
    }
    Notify(LBN_SELCHANGE);
}

void CListBox::onFocus(bool bIn)
{
    // Set before the redraw, so that the caret item is drawn for the new focus state.
    m_hasFocus = bIn;
    if (m_items.empty()) {
        if (IsWindowVisible())
            Invalidate();
    } else {
        RedrawItemNow(m_caret, ODA_FOCUS);
    }
    if (!m_pCombo)
        Notify(bIn ? LBN_SETFOCUS : LBN_KILLFOCUS, true);
}
