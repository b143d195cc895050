/*
 * Supplies the texts for picture work: memory errors, effect and filter names, animation choices
 * and the warnings given before a web print. PicturesStrings exposes them as a view of one
 * constant table whose id order is verified during compilation.
 */
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    // a pack index that cannot be held in memory
    {33245, u"記憶體不足，無法開啟圖檔！"},
    {33246, u"記憶體不足"},
    // The colour-effect dialogs and the filter gallery.
    {33832, u"外框模式"},
    {33863, u"清除效果"},
    {33865, u"請輸入一個整數."},
    {62458, u"請輸入用戶資訊"},
    {62459, u"建立 QR Code 條碼失敗!"},
    {62483, u"手機："},
    // Web-print pre-check messages.
    {62500, u"印刷文稿製作時, 文字編排請離裁切線3mm以外, 以避免裁切時裁到字樣。\r\n"},
    {62501, u"印刷文件必須使用本軟體所搭配的文鼎字型或系統字型。請重新確認!\r\n"},
    {62502, u"影像圖檔解析度不足，印刷成品可能出現「馬賽克」或「模糊不清」的情形。建議圖檔大小至少為 1000x1000 Pixels 以上。"},
    {62511, u"線上印刷不支援的圖檔格式(.ICA/*.MAC/*.MSP/*.PCT/*.RAS/*.WPG/*.CAL/*.CMP)。"},
    {62516, u"圖形四周的空白在印刷輸出時會有不同，建議更換其他圖檔。"},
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
    {62705, u"無 "},
    {62706, u"上下位移 "},
    {62707, u"水平位移 "},
    {62708, u"立體旋轉 "},
    {62709, u"平面旋轉"},
    {62710, u"縮放 "},
    {62711, u"閃爍"},
    {62712, u"淡入淡出 "},
    {62713, u"蹺蹺板"},
    {62714, u"播放一次"},
    {62715, u"循環播放"},
    {62717, u"秒"},
    {62718, u"圖片裁切/遮罩與去背無法同時並存，\n如要恢復原遮罩效果請選擇圖像重置。"},
};

// Inserting a filter name means choosing an id that fits between its neighbours; an id lower than
// the row before it fails here.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

// The names of the artistic filters fill the unbroken run 62556 to 62573, eighteen rows, whereas
// the animation texts skip 62716.
StringTableSpan PicturesStrings()
{
    // std::size works on the array type, so it has to be applied here, where kRows is still an
    // array and not a pointer.
    return {kRows, std::size(kRows)};
}
