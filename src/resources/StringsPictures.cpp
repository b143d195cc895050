#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    // a pack index that cannot be held in memory
    {33245, u"記憶體不足，無法開啟圖檔！"},
    {33246, u"記憶體不足"},
    {62458, u"請輸入用戶資訊"},
    {62459, u"建立 QR Code 條碼失敗!"},
    {62483, u"手機："},
    // names of the artistic filters
    {62556, u"印象派"},
    {62557, u"高斯模糊"},
    {62558, u"擴散亮光"},
    {62559, u"風"},
    {62560, u"查找邊緣"},
    {62561, u"浮雕"},
    {62562, u"發光"},
    {62563, u"自由光"},
    {62564, u"玻璃"},
    {62565, u"像素化"},
    {62566, u"磚塊"},
    {62567, u"銳化"},
    {62568, u"乾筆畫"},
    {62569, u"點畫"},
    {62570, u"陰影"},
    {62571, u"磁磚"},
    {62572, u"水波紋"},
    {62573, u"扭曲"},
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

StringTableSpan PicturesStrings()
{
    return {kRows, std::size(kRows)};
}
