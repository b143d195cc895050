// Strings of the e-diary commands and dialogs.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {32887, u"初始密碼錯誤！"},
    {32908, u"刪除目前選定的日誌？"},
    {62453, u"漫畫頁"},
    {62454, u"單元格頁"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan DiaryStrings()
{
    return {kRows, std::size(kRows)};
}
