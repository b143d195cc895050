// Strings of the file commands, opening, saving and the start screen's calls.
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    // the page preview's page (HtmlPreview/page1.htm)
    {33057,
     u"<html>\r\n<head>\r\n<title>Untitled Document</title>\r\n</head>\r\n"
     u"<body oncontextmenu=\"return false\" ondragstart=\"return false\" onselectstart=\"return false\" onbeforecopy=\"return false\" onselect=\"document.selection.empty()\" oncopy=\"document.selection.empty()\" onmouseup=\"document.selection.empty()\">\r\n"
     u"<div id=\"Layer1\" style=\"position:absolute; width:${{PAGEWIDTH}}px; height:${{PAGEHEIGHT}}px; z-index:1; left: ${{PAGELEFT}}px; top: ${{PAGETOP}}px\"><img src=\"${{BKPATH}}\" width=\"${{PAGEWIDTH}}\" height=\"${{PAGEHEIGHT}}\"></div>\r\n</body>\r\n</html>\r\n"},
    {33085, u"範例檔案找不到！\n\n請將彩箋坊9光碟片放入光碟機中"},
    {33105, u"檔案不存在！"},
    {33108, u"檔案格式不正確！"},
    {33153, u"所有Vellumetry檔案"},
    {33154, u"海報(*.KVSX)"},
    {33155, u"賀卡(*.KVGX)"},
    {33156, u"信紙(*.KVLX)"},
    {33157, u"信封(*.KVEX)"},
    {33158, u"月曆(*.KVCX)"},
    {33160, u"名片(*.KVBX)"},
    {33164, u"空白"},
    {33199, u"電子日誌(*.KVXX)"},
    {33201, u"貼紙(*.KVKX)"},
    {33202, u"課表(*.KVTX)"},
    {33247, u"紙雕(*.KVAX)"},
    {33255, u"CD圓標(*.KVDX)"},
    {33256, u"書籤(*.KVOX)"},
    {33257, u"大頭貼(*.KVIX)"},
    {33263, u"檔案名過長， 無法進行保存或打開操作"},
    {33273, u"海報橫幅 (*.KVNX)"},
    {33295, u"檔案路徑太長，無法開啟！"},
    {33841, u"說明"},
    {33931, u"生活小卡(*.KVKX)"},
    // page pictures, animated GIF and PDF exports: status texts
    {33952, u"將每一頁輸出為JPG圖片"},
    {33955, u"匯出PDF"},
    {33993, u"匯出動畫GIF"},
    {57593, u"立體名片(*.KVBX)"},
    {57594, u"喜帖(*.KVGX)"},
    {57595, u"CD封套(*.KVEX)"},
    {59395, u"產品名稱："},
    {59397, u"版本："},
    {59403, u"本範本類型不支援 GIF 影像！ "},
    {62457, u"Q 版人物圖片尺寸:"},
    {62479, u"Q版人物(*.KVKX)"},
    {62480, u"漫畫書 (*.KVKX)"},
    {62481, u"相片故事書 (*.KVKX)"},
    {62487, u"相片寫真書(*.KVHX)"},
    {62493, u"全部"},
    {62548, u"Vellumetry8兼容檔案"},
    {62549, u"Vellumetry7兼容檔案"},
    {62550, u"Vellumetry6兼容檔案"},
    {62551, u"簡報(*.KVRX)"},
    {62553, u"明信片(*.KVMX)"},
    {62554, u"網誌專區(*.KVKX)"},
    {62701, u"教學字卡(*.KVSX)"},
    {62703, u"修修圖(*.KVKX)"},
    {62704, u"活動傳單(*.KVSX)"},
};

// A new row has to go at the place its id gives it, not beside rows on the same subject: 33931
// sits far from 33201 although both name *.KVKX files. Otherwise this check fails while compiling.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

// The texts carry details that code may depend on. Row 33057 is one string joined from adjacent
// literals, and its ${{PAGEWIDTH}} and ${{PAGEHEIGHT}} marks occur twice, in the div's style and
// in the img tag, so filling them in has to reach both places. Several file kinds share an
// extension: *.KVKX stands in the rows for stickers, comic books and photo story books among
// others, so the extension alone does not tell the kind.
StringTableSpan FileStrings()
{
    // Hands out a pointer and a row count without copying; the array has static storage, so the
    // caller has nothing to release.
    return {kRows, std::size(kRows)};
}
