// Strings of the client frame, page tabs and the banner frame panel.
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

StringTableSpan ClientFrameStrings()
{
    return {kRows, std::size(kRows)};
}
