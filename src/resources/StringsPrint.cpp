/*
 * Provides the names of the product kinds for the print options, with the instructions for
 * printing the second side by hand, as a constant table sorted by id.
 */
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    // Captions of the print options' kind group.
    {32902, u"電子日誌"},
    {33041, u"步驟 1： 等待頁面的第一頁列印完成。\n\n步驟 2： 將手中紙張欲列印的那一面朝上，\n然後調整紙張使頁首朝向自己。\n\n"
            u"步驟 3： 接著，將紙張放入印表機，現在已經列印完成的那面應該會向上。\n依照原始列印順序，依序插入每個頁面。\n\n"
            u"步驟 4： 按一下「確定」按鈕並開始列印紙張的第二面。"},
    {33212, u"賀卡"},
    {33213, u"海報"},
    {33215, u"月曆"},
    {33216, u"證照 && 貼紙"},
    {33248, u"紙雕"},
    {33249, u"信紙"},
    {33250, u"信封"},
    {33251, u"課表"},
    {33252, u"CD圓標"},
    {33253, u"書籤"},
    {33844, u"列印"},
    {33908, u"Q 版人物"},
    {33913, u"相片故事書"},
    {33930, u"生活小卡"},
    {62482, u"漫畫書"},
    {62555, u"網誌專區"},
    {62576, u"活動傳單"},
    {62700, u"教學字卡"},
};

// Stops the build when an id is smaller than the one before it.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

// The doubled && in row 33216 is how a Windows caption shows a single ampersand.
StringTableSpan PrintStrings()
{
    return {kRows, std::size(kRows)};
}
