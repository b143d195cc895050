// Strings of the e-diary commands and dialogs.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {32887, u"初始密碼錯誤！"},
    {32903, u"列出全部日誌，可新增、修改或刪除\n日誌清單"},
    {32905, u"設定或變更日誌的密碼\n日誌密碼"},
    {32908, u"刪除目前選定的日誌？"},
    {32928, u"在日誌尾端新增一篇日誌\n新日誌"},
    {32929, u"設定目前日誌的日期、標題、天氣與心情\n日誌屬性"},
    {62453, u"漫畫頁"},
    {62454, u"單元格頁"},
};

// Moving a row out of id order stops the build here; two neighbouring rows with the same id would
// still pass.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan DiaryStrings()
{
    // The span points at static data, so it stays valid until the program ends.
    return {kRows, std::size(kRows)};
}
