/*
 * Holds the start-up and file error messages as one table for StringResources to search.
 */
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {100, u"OLE 初始化失敗.  請確定OLE程式庫是正確版本."},
    {101, u"Vellumetry9"},
    {33089, u"本程式的螢幕解析度必須在 800x600 以上才可執行，\n請先將螢幕解析度切換至 800x600 以上，再重新執行"},
    {33090, u"彩箋坊正忙碌中，無法開啟檔案。\n請稍後再試一次。"},
    {33104, u"寫檔錯誤！"},
    {33205, u"無法開啟 %s 檔案."},
};

// Lookup uses a binary search, so a row in the wrong place must fail the build.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan AppStrings()
{
    return {kRows, std::size(kRows)};
}
