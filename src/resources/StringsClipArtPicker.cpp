// Strings of the clip-art picker: its button captions and tooltips and the message for a
// picture missing from the library.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {32907, u"刪除"},
    {33086, u"圖庫檔案找不到！\n\n請將彩箋坊9光碟片放入光碟機中"},
    {33219, u"確定"},
    {33220, u"取消"},
    {33221, u"說明"},
    {33232, u"讀取圖檔"},
    {33842, u"讀檔"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan ClipArtPickerStrings()
{
    return {kRows, std::size(kRows)};
}
