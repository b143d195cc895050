// The row a navigation key leads to in the drawn lists (list box, list view, tree view): steps
// stay inside the rows, keys a list does not take lead nowhere.
#include "framework/listctrl/CItemListWnd.h"
#include "framework/wnd/WinMessages.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char* what;
    UINT key;
    int cur;
    int count;
    int down;
    int across;
    int page;
    int expected;
};

const KeyCase kCases[] = {
    {"down one", VK_DOWN, 3, 10, 1, 0, 0, 4},
    {"down stops at the last row", VK_DOWN, 9, 10, 1, 0, 0, 9},
    {"down a grid row of four", VK_DOWN, 2, 10, 4, 1, 0, 6},
    {"down a grid row past the end", VK_DOWN, 8, 10, 4, 1, 0, 9},
    {"up stops at the first row", VK_UP, 0, 10, 1, 0, 0, 0},
    {"up from no row", VK_UP, -1, 10, 1, 0, 0, 0},
    {"down from no row", VK_DOWN, -1, 10, 1, 0, 0, 0},
    {"right not taken", VK_RIGHT, 3, 10, 1, 0, 0, -1},
    {"left not taken", VK_LEFT, 3, 10, 1, 0, 0, -1},
    {"right a column of three", VK_RIGHT, 3, 10, 1, 3, 0, 6},
    {"left a column of three, clamped", VK_LEFT, 1, 10, 1, 3, 0, 0},
    {"page down", VK_NEXT, 2, 20, 1, 1, 5, 6},
    {"page down clamped", VK_NEXT, 18, 20, 1, 1, 5, 19},
    {"page up clamped", VK_PRIOR, 2, 20, 1, 1, 5, 0},
    {"page keys not taken", VK_NEXT, 2, 20, 1, 1, 0, -1},
    {"home", VK_HOME, 7, 10, 1, 0, 0, 0},
    {"end", VK_END, 2, 10, 1, 0, 0, 9},
    {"another key", VK_SPACE, 2, 10, 1, 1, 5, -1},
};

TEST(ItemListKeys, KeyRowStepsWithinTheRows)
{
    for (const KeyCase& c : kCases)
        EXPECT_EQ(CItemListWnd::KeyRow(c.key, c.cur, c.count, c.down, c.across, c.page), c.expected) << c.what;
}

} // namespace
