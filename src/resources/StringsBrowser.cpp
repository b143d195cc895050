// Strings of the template browser: the tooltips of its buttons and the delete question (its
// Help tooltip, 33221, is the clip-art picker's).
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {33272, u"刪除選定的範本？"},
    {33780, u"確定開啟所選取的範例"},
    {33835, u"預覽範例"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan BrowserStrings()
{
    return {kRows, std::size(kRows)};
}
