// Strings of the all-kinds chooser and the kind chooser's tool buttons: their tooltips (the
// kind names are the print options' table).
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {33258, u"更換主畫面"},
    {33260, u"我的範例"},
    {33777, u"往左按鈕"},
    {33778, u"往右按鈕"},
    {33779, u"回前畫面"},
    {33915, u"搜尋範本"},
    {33939, u"簡報"},
    {62478, u"全部"},
    {62552, u"明信片"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan SearchStrings()
{
    return {kRows, std::size(kRows)};
}
