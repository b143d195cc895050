/*
 * Names the editing steps of the view, such as moving, rotating, grouping or pasting, along with
 * the Undo and Redo labels. ViewStrings returns them as a view of a constant table kept in id
 * order.
 */
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    {32912, u"新增錨點"},
    {33152, u"全版"},
    {33166, u"復原(&U)"},
    {33167, u"重覆(&R)"},
    {33168, u"改變物件前後位置"},
    {33169, u"調整大小"},
    {33170, u"移動或調整大小"},
    {33171, u"旋轉"},
    {33172, u"鏡射"},
    {33173, u"網底或邊線"},
    {33174, u"改變年月"},
    {33175, u"讀入影像檔"},
    {33176, u"背景"},
    {33177, u"圖庫選取"},
    {33178, u"行程表屬性"},
    {33179, u"月曆屬性"},
    {33180, u"文字屬性"},
    {33181, u"標題屬性"},
    {33182, u"移動"},
    {33183, u"加入線段"},
    {33184, u"加入連續線段"},
    {33185, u"加入多邊形"},
    {33186, u"加入曲線"},
    {33187, u"加入OLE物件"},
    {33188, u"貼上"},
    {33189, u"加入背景"},
    {33190, u"加入花邊"},
    {33191, u"刪除物件"},
    {33192, u"物件對齊"},
    {33193, u"物件組合"},
    {33194, u"物件取消組合"},
    {33195, u"加入物件"},
    {33196, u"表格屬性"},
    {33197, u"課表屬性"},
    {33198, u"圖像效果"},
    {62460, u"裁剪圖片"},
};

// Swapping 33179 and 33180, for instance, would make this condition false and end the compilation.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

// The & in 33166 and 33167 marks the access key.
StringTableSpan ViewStrings()
{
    // Pointer and length both come from kRows, so they cannot disagree.
    return {kRows, std::size(kRows)};
}
