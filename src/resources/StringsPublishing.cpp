// Strings of the HTML export, the mail commands and the EPUB export.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {32904, u"匯出為網頁\n匯出 Html"},
    {32947, u"儲存為手機圖片或大頭照"},
    {33054, u"請選擇匯出路徑"},
    {33265, u"以 Html 郵件傳送頁面\n傳送 Html 郵件"},
    {33271, u"另存為範本"},
    {33932, u"FaceBook"},
    {33933, u"Flickr"},
    {33934, u"匯出幻燈片"},
    {33935, u"設成螢幕保護程式"},
    {33958, u"匯出Epub\nEPub"},
    {57590, u"Vellumetry"},
    {57591, u"無法建立 %s。"},
    {57592, u"無法執行 %s。"},
    {59400, u"至少要選取一個項目！"},
    {59401, u"找不到路徑 %s"},
    {59405, u"傳送文件..."},
    {59406, u"傳送 Html 郵件"},
    {59407, u"播放"},
    {59408, u"停止"},
    {62484, u"%s檔案已存在，您要取代它嗎？"},
};

// Ids must not decrease from row to row, which is tested while compiling.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

// Rows 57591, 57592, 59401 and 62484 have one %s each and need a string argument. In 32904, 33265
// and 33958 a line break parts the longer text from a short name, so it must be kept.
StringTableSpan PublishingStrings()
{
    // No copy is made; the rows live as long as the program.
    return {kRows, std::size(kRows)};
}
