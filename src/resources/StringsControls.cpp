// Strings of the skins and skinned controls.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {134, u"新細明體"},
    {33165, u"其他顏色"},
    {33781, u"其他"},
    {33817, u"套用至全部的儲存格"},
    {62489, u"釘圖釘"},
    {62490, u"拔除圖釘"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan ControlsStrings()
{
    return {kRows, std::size(kRows)};
}
