// Strings of the all-kinds chooser: its tabs' and buttons' tooltips.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {32902, u"電子日誌"},
    {33212, u"賀卡"},
    {33213, u"海報"},
    {33215, u"月曆"},
    {33216, u"證照 && 貼紙"},
    {33248, u"紙雕"},
    {33249, u"信紙"},
    {33250, u"信封"},
    {33251, u"課表"},
    {33252, u"CD圓標"},
    {33253, u"書籤"},
    {33777, u"往左按鈕"},
    {33778, u"往右按鈕"},
    {33779, u"回前畫面"},
    {33908, u"Q 版人物"},
    {33913, u"相片故事書"},
    {33930, u"生活小卡"},
    {33939, u"簡報"},
    {62478, u"全部"},
    {62482, u"漫畫書"},
    {62552, u"明信片"},
    {62555, u"網誌專區"},
    {62700, u"教學字卡"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan SearchStrings()
{
    return {kRows, std::size(kRows)};
}
