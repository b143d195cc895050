/*
 * Holds the document's own texts: password prompts, page and print-area messages, label-sheet
 * questions and name-list file errors. DocumentStrings returns a view of one constant table, which
 * the compiler checks for id order, so nothing is built or freed at run time. The rows follow
 * their ids and not their subject, which is why the label-sheet texts appear in two separate runs.
 */
#include "resources/StringEntry.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kRows[] = {
    // name-list commands' status prompts
    {32816, u"載入欄位代換檔案，文字中的欄位會顯示名單的資料\n載入欄位代換檔"},
    {32818, u"編輯欄位代換檔案的名單與欄位名稱\n編輯欄位代換檔"},
    {32876, u"收件者名稱,收件者Email,寄件者名稱,寄件者Email,寄件者電話,寄件者傳真\n"},
    {32878, u"密碼"},
    {32879, u"確認"},
    {32880, u"舊密碼"},
    {32881, u"新密碼"},
    {32882, u"設定密碼"},
    {32883, u"重設密碼"},
    {32884, u"密碼確認"},
    {32885, u"密碼錯誤！請重新輸入"},
    {32886, u"確認密碼與新密碼不和"},
    {32906, u"無法刪除本頁面，\n該頁面是第一頁！"},
    {32909, u"刪除目前選定的頁面？"},
    {33049, u"請輸入一個在 %1 到 %2 之間的整數."},
    {33053, u"列印區域大小： %d mm x %d mm"},
    {33056, u"左上邊距大小： %.2f mm x %.2f mm"},
    {33088, u"這是一個組合物件，無法更改其內容，\n若要更改，請先取消組合！"},
    {33151, u"開新檔案失敗。\n您必須結束 Windows、在 DOS 環境下載入\nSHARE.EXE 之後，才能執行本程式。\n並且請確定 TEMP 所指的路徑可以寫入檔案。"},
    // name-list file dialogs
    {33162, u"開啟欄位代換檔案"},
    {33163, u"儲存欄位代換檔案"},
    {33200, u"這個檔案版本不合,無法讀取."},
    // The label-sheet dialog's questions and messages.
    {33203, u"本樣式將會被刪除.\n是否繼續?"},
    {33204, u"舊樣式將會被覆蓋.\n是否繼續?"},
    {33206, u"目前設定"},
    {33207, u"名稱無效."},
    {33208, u"名稱已存在."},
    {33209, u"沒有樣式名稱可刪除."},
    {33210, u"沒有樣式名稱可儲存."},
    {33211, u"檔案 %s 是空的."},
    {33214, u"名片"},
    {33218, u"透明"},
    {33222, u"靠左"},
    {33223, u"靠中"},
    {33224, u"靠右"},
    {33225, u"靠上"},
    {33226, u"靠中"},
    {33227, u"靠下"},
    // name-list file messages
    {33235, u"欄位代換檔案格式不正確."},
    {33241, u"檔案無法開啟."},
    // The label-sheet dialog's own buttons and their tips.
    {33821, u"刪除目前的紙張樣式"},
    {33822, u"儲存紙張樣式"},
    {33823, u"另存紙張樣式"},
    {33838, u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"},
    {33839, u"確定"},
    {33840, u"取消"},
    {33857, u"刪除"},
    {33858, u"保存"},
    {33859, u"另存"},
    {57859, u"方格超出紙張範圍，可能影響列印結果，是否要繼續？"},
    {59399, u"沒有預設的印表機"},
    // OLE objects: opening one, and the web-print check
    {62503, u"此版本不支援OLE物件。\r\n"},
};

// The comparison is strict, so it rejects a smaller id after a larger one but lets an equal id
// through.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

} // namespace

// Placeholders differ between rows and must survive a change of wording: 33049 has the numbered
// marks %1 and %2, 33053 two %d, 33056 two %.2f and 33211 one %s.
StringTableSpan DocumentStrings()
{
    // The count comes from the array itself, so a new row needs no second edit.
    return {kRows, std::size(kRows)};
}
