#include "resources/StringResources.h"

#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    UINT id;
    const char16_t* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {StringResources::IDR_MAINFRAME,
     u"彩箋坊 Vellumetry\n\nVelmet\n\n\nVelmet.Document\nVellumetry 文件"},
    {AFX_IDS_APP_TITLE, u"彩箋坊 Vellumetry"},
    {AFX_IDS_IDLEMESSAGE, u"就緒"},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

const char16_t* StringResources::Lookup(UINT id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const Entry& e, UINT v) { return e.id < v; });
    return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}

void StringResources::Install()
{
    StringTable::Install(&StringResources::Lookup);
}
