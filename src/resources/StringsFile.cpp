// Strings of the file commands, opening, saving and the start screen's calls.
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

StringTableSpan FileStrings()
{
    return {kRows, std::size(kRows)};
}
