// Strings of the client frame, page tabs and the banner frame panel.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {33042, u"名片正面"},
    {33043, u"名片背面"},
    {33044, u"賀卡封面"},
    {33045, u"賀卡內頁"},
    {33046, u"賀卡封底"},
    {33047, u"說明頁"},
    {33048, u"線稿頁"},
    {33239, u"細明體"},
    {33898, u"第 %d 頁"},
    {33906, u"單元格第 %d 頁"},
    {33907, u"漫畫第 %d 頁"},
    {33910, u"封底|封面"},
    {33911, u"第 %d 頁|第 %d 頁"},
    {62574, u"明信片正面"},
    {62575, u"明信片背面"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan ClientFrameStrings()
{
    return {kRows, std::size(kRows)};
}
