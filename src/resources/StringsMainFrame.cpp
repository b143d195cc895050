// Strings of the main window, its bars and menus, scanner messages.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {129, u" "},
    {130, u" "},
    {131, u" "},
    {133, u"100%"},
    {33051, u"日誌 %s: 第 %2d 頁"},
    {33052, u"月曆: 第 %2d 頁"},
    {33080, u"本頁為紙雕作品說明，按 PageDown 鍵可切換至線稿頁"},
    {33081, u"本頁為紙雕線稿，按 PageUp 鍵可切換至作品說明頁"},
    {33082, u"本頁為賀卡封面，按 PageDown 鍵可切換至賀卡內頁"},
    {33083, u"本頁為賀卡內頁，按 PageUp 鍵可至封面，按 PageDown 鍵可切換至封底"},
    {33084, u"本頁為賀卡封底，按 PageUp 鍵可切換至賀卡內頁"},
    {33092, u"第 %d 頁"},
    {33101, u"沒有影像檔！"},
    {33115, u"沒有支援此種檔案格式！"},
    {33237, u"工具盒"},
    {33238, u"圖形工具"},
    {33875, u"標題"},
    {33899, u"無法從裝置中擷取影像。請確認裝置連接妥當，然後再試一次。"},
    {33902, u"所設定的掃描解析度太高。請調降 dpi 值。"},
    {33923, u""},
    {33924, u""},
    {33925, u""},
    {33926, u""},
    {62450, u"Q 版人物屬性"},
    {62455, u"儲存為手機圖片(&M)..."},
    {62456, u"儲存為大頭照(&M)..."},
    {62497, u"選擇紙張與印刷資訊"},
    {62498, u"購買訊息"},
};

// Checked by the compiler, so a misplaced row, such as 33084 before 33083, breaks the build and
// not a running program.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

// Row 33051 takes a string and then an integer, in that order, while 33052 and 33092 take one
// integer. In printf terms %2d pads to two places, so page 3 gets an extra space in front.
StringTableSpan MainFrameStrings()
{
    // The view refers to the constant array above and remains usable for the life of the program.
    return {kRows, std::size(kRows)};
}
