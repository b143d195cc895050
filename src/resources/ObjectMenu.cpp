/*
 * Builds the two context menus of the editing view, one for selected objects and one for the bare
 * page, and registers them together as a single menu. The view picks one by position, using the
 * constants in the header. A small local function builds the insert popup, which is then nested in
 * the bare-page menu. Many command ids are the same as in the main menu, so a choice here sends
 * the same command as there.
 */
#include "resources/ObjectMenu.h"

#include "framework/menu/MenuConst.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/wnd/AfxIds.h"

// Can be called on its own, though RegisterMainMenu calls it as its last step. It builds the whole
// tree on each call and keeps nothing between calls besides what the registry stores.
void RegisterObjectMenu()
{
    using M = MenuTemplate;
    // The insert pop-up as the main menu has it, without the tables, calendars and cards.
    auto insertPopup = [] {
        // Text 32771, clip art 32772, picture file 32776, background 32783 and border 32774 share
        // their ids with the insert popup of the main menu. The shapes, the title 32773 and the
        // OLE object 57856 are offered here and not in that popup. Shape ids do not run in menu
        // order, for instance 32923, 32925, 32948, 32924, so an id cannot be worked out from an
        // item's position.
        return M::Popup(u"加入(&I)", {
            M::Command(u"矩形(&R)", 32850),
            M::Command(u"圓角矩形(&U)", 32851),
            M::Command(u"橢圓形(&E)", 32852),
            M::Command(u"弧線(&A)", 32860),
            M::Command(u"三角形(&T)", 32916),
            M::Command(u"梯形(&Z)", 32917),
            M::Command(u"平行四邊形(&P)", 32918),
            M::Command(u"菱形(&D)", 32919),
            M::Command(u"六邊形(&H)", 32920),
            M::Command(u"八邊形(&O)", 32921),
            M::Command(u"十字形(&C)", 32922),
            M::Command(u"立體形(&B)", 32923),
            M::Command(u"五邊形(&N)", 32925),
            M::Command(u"箭號(&W)", 32948),
            M::Command(u"汽球形(&L)", 32924),
            M::Command(u"星形(&S)", 32936),
            M::Command(u"心形(&I)", 32932),
            M::Command(u"四角星形(&F)", 32933),
            // The curve tool: a curve drawn click by click, finished by a double click.
            M::Command(u"曲線(&C)", 32915),
            M::Separator(),
            M::Command(u"文字(&T)...", 32771),
            M::Command(u"標題(&C)...", 32773),
            M::Separator(),
            M::Command(u"插畫(&I)...", 32772),
            M::Command(u"影像檔(&I)...", 32776),
            M::Command(u"背景(&B)...", 32783),
            M::Command(u"花邊(&B)...", 32774),
            M::Separator(),
            M::Command(u"OLE物件(&O)...", 57856),
        });
    };
    // The order of the two popups must match kObjectMenuSelection (0) and kObjectMenuNoSelection
    // (1); swapping them would show the wrong menu. Their titles "Object" and "None" are not seen
    // when a sub-menu is shown as a context menu. Separators count as positions: in the first
    // popup the picture sub-menu is at 31, and in the second the insert popup is at 3 and the
    // wallpaper popup at 7. A new item above these moves them down. Paste and the unlock-all
    // command 32858 are in both popups.
    MenuTemplate::Register(IDR_OBJECT_MENU, {{
        M::Popup(u"Object", {
            M::Command(u"剪下(&T)\tCtrl+X", ID_EDIT_CUT),
            M::Command(u"複製(&C)\tCtrl+C", ID_EDIT_COPY),
            M::Command(u"貼上(&P)\tCtrl+V", ID_EDIT_PASTE),
            M::Command(u"刪除(&D)\tDel", ID_EDIT_CLEAR),
            M::Separator(),
            M::Command(u"開啟物件(&O)...\tEnter", 32795),
            M::Command(u"網底/邊線(&P)...\tAlt+Enter", 32788),
            M::Command(u"超連結(&W)...", 32945),
            M::Command(u"印章(&T)", 62491),
            M::Separator(),
            M::Command(u"移至頂層(&F)\tCtrl+Plus", 32838),
            M::Command(u"移至底層(&B)\tCtrl+Minus", 32839),
            M::Command(u"上移一層(&U)\tPlus", 32859),
            M::Command(u"下移一層(&D)\tMinus", 32857),
            M::Separator(),
            M::Command(u"物件對齊(&A)...", 32867),
            M::Command(u"上下均分對齊(&H)", 32865),
            M::Command(u"左右均分對齊(&L)", 32866),
            M::Command(u"設定相同大小(&Z)", 33099),
            M::Command(u"重設大小以符合頁面(&Y)", 33262),
            M::Separator(),
            M::Command(u"組合物件(&G)\tCtrl+G", 32844),
            M::Command(u"取消物件組合(&U)\tCtrl+U", 32845),
            M::Command(u"水平鏡射(&H)", 32940),
            M::Command(u"垂直鏡射(&V)", 32942),
            M::Command(u"向左旋轉90度(&L)", 32938),
            M::Command(u"向右旋轉90度(&R)", 32939),
            // The rotate tool: the selected object turns by its rotation handle.
            M::Command(u"旋轉(&R)", 32937),
            M::Command(u"新增錨點(&+)", 32910),
            M::Command(u"刪除錨點(&-)", 32911),
            M::Separator(),
            M::Popup(u"圖像", {
                M::Command(u"動畫設定(&A)...\t", 32796),
                M::Command(u"圖像效果(&N)...", 32893),
                M::Command(u"顏色轉換(&C)...", 2040),
                M::Command(u"顏色刷淡(&F)...", 2041),
                M::Command(u"明暗/對比調整(&B)...", 2042),
                M::Command(u"色調/飽和度調整(&U)...", 2043),
                M::Command(u"濾鏡(&S)...\t", 33979),
                M::Command(u"去背(&T)...\t", 33980),
                M::Command(u"圖片裁切/遮罩(&M)...", 33912),
                M::Command(u"恢復原圖比例(&I)", 1008),
                M::Command(u"貼紙格線對齊(&K)...", 32891),
            }),
            M::Separator(),
            M::Command(u"物件上鎖(&L)\tCtrl+L", 32856),
            M::Command(u"解除所有上鎖物件(&U)", 32858),
        }),
        M::Popup(u"None", {
            M::Command(u"貼上(&P)\tCtrl+V", ID_EDIT_PASTE),
            M::Command(u"選擇全部(&A)\tCtrl+A", ID_EDIT_SELECT_ALL),
            M::Separator(),
            insertPopup(),
            M::Separator(),
            M::Command(u"解除所有上鎖物件(&U)", 32858),
            M::Command(u"複製頁面(&C)", 32878),
            M::Popup(u"設定為桌面圖案(&B)", {
                M::Command(u"置中(&C)", 32899),
                M::Command(u"並排顯示(&V)", 32900),
                M::Command(u"延展(&S)", 32901),
                M::Separator(),
                M::Command(u"還原(&R)", 32943),
            }),
        }),
    }});
}
