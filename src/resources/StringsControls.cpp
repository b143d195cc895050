// Strings of the skins and skinned controls.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id; the row with id 0 only keeps the table from being empty.
constexpr StringEntry kRows[] = {
    {0, u""},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan ControlsStrings()
{
    return {kRows, std::size(kRows)};
}
