/*
 * Finds the text of a resource id across the program's string tables. Install makes Lookup the
 * source that StringTable reads; Lookup walks the tables in order and runs a binary search in
 * each. The rows are constant data and only pointers to them are passed around, so nothing is
 * copied or freed.
 */
#include "resources/StringResources.h"

#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kProgramRows[] = {
    {StringResources::IDR_MAINFRAME,
     u"彩箋坊 Vellumetry\n\nVelmet\n\n\nVelmet.Document\nVellumetry 文件"},
    {AFX_IDS_APP_TITLE, u"彩箋坊 Vellumetry"},
    {AFX_IDS_IDLEMESSAGE, u"如需說明，請按 F1。"},
};

// Stops the build when a row is out of order, which the binary search could not cope with. Equal
// ids still pass, and the first of them is the one found.
static_assert(std::is_sorted(std::begin(kProgramRows), std::end(kProgramRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

// lower_bound gives the first row whose id is not below the wanted one, so the id must still be
// compared. In the AppStrings table, 33100 lands on the row of 33104 and yields null.
const char16_t* Find(StringTableSpan table, UINT id)
{
    const StringEntry* end = table.rows + table.count;
    const StringEntry* it = std::lower_bound(table.rows, end, id,
                                             [](const StringEntry& e, UINT v) { return e.id < v; });
    return it != end && it->id == id ? it->text : nullptr;
}

} // namespace

std::span<const StringTableSpan> AllStringTables()
{
    // Filled on the first call and kept, so the returned span stays valid. A table missing from
    // this list is never searched.
    static const StringTableSpan tables[] = {ProgramStrings(),  DocumentStrings(),  AppStrings(),
                                             ViewStrings(),     PicturesStrings(),  MainFrameStrings(),
                                             FileStrings(),     ControlsStrings(),  ClientFrameStrings(),
                                             ObjectPropsStrings(),
                                             // HTML export, mail and EPUB export
                                             PublishingStrings(),
                                             // Print options and the print commands.
                                             PrintStrings(),
                                             // the all-kinds chooser
                                             SearchStrings(),
                                             // the clip-art picker
                                             ClipArtPickerStrings(),
                                             // the e-diary commands and dialogs
                                             DiaryStrings(),
                                             // the template browser
                                             BrowserStrings()};
    return tables;
}

StringTableSpan ProgramStrings()
{
    return {kProgramRows, std::size(kProgramRows)};
}

const char16_t* StringResources::Lookup(UINT id)
{
    // Id 0 counts as no string and skips the search.
    if (id == 0)
        return nullptr;
    // The first table with a match wins, so an id repeated in a later table would be hidden.
    for (StringTableSpan table : AllStringTables()) {
        if (const char16_t* text = Find(table, id))
            return text;
    }
    return nullptr;
}

void StringResources::Install()
{
    StringTable::Install(&StringResources::Lookup);
}
