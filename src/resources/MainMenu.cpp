/*
 * Builds the program's menu bar and the zoom menu as nested templates and files each under its
 * resource number, then has the view's context menu filed too. A template holds texts, command ids
 * and starting states, and nothing here says what a command does. Other code reaches an item
 * through its id, or through its position inside its popup. Several ids occur in more than one
 * menu, so that one command can be chosen from different places. One call to the registering
 * function has to come before a menu is looked up by number.
 */
#include "resources/MainMenu.h"

#include "resources/ObjectMenu.h"

#include "framework/menu/MenuConst.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/wnd/AfxIds.h"

// Works through three registrations that do not depend on one another's results. A repeated call
// builds the same templates again and puts them in place of the earlier ones, so it leaves no
// second copy behind.
void RegisterMainMenu()
{
    using M = MenuTemplate;
    // The bar's popups stand at positions 0 to 4: file, edit, view, insert and help. Separators
    // take up a position as well, so in the edit popup the selection sub-menu is at 4, after undo,
    // redo, a separator and delete. In a text, & marks the access key and \t sets off the
    // shortcut, which is a label and does not make the key work. Ids written as plain numbers,
    // such as 32838 and 32844, are repeated in ObjectMenu.cpp and must be changed in both. The
    // recent-file entry starts greyed.
    MenuTemplate::Register(IDR_MAINMENU, {{
        M::Popup(u"檔案(&F)", {
            M::Command(u"開新檔案(&N)...\tCtrl+N", ID_FILE_NEW),
            M::Command(u"開啟舊檔(&O)...\tCtrl+O", ID_FILE_OPEN),
            M::Command(u"範例檔案(&R)...\tCtrl+R", ID_FILE_SAMPLES),
            M::Command(u"關閉檔案(&C)", ID_FILE_CLOSE),
            M::Separator(),
            M::Command(u"存檔(&S)\tCtrl+S", ID_FILE_SAVE),
            M::Command(u"另存新檔(&A)...", ID_FILE_SAVE_AS),
            M::Command(u"儲存為手機圖片(&M)...", ID_FILE_PHONE_PICTURE),
            M::Separator(),
            M::Command(u"擷取影像(&A)...", ID_FILE_CAPTURE),
            M::Command(u"載入相片(&G)...", 33264),
            M::Separator(),
            M::Command(u"列印(&P)...\tCtrl+P", ID_FILE_PRINT),
            M::Command(u"列印預視(&V)", ID_FILE_PRINT_PREVIEW),
            M::Command(u"列印選項(&O)...", 32817),
            M::Command(u"設定印表機(&R)...", ID_FILE_PRINT_SETUP),
            M::Separator(),
            M::Command(u"線上印刷(W)…", ID_FILE_WEBPRINT),
            M::Command(u"我的印刷清單(L)…", ID_FILE_WEBPRINT_LIST),
            M::Command(u"Parse WP Document", ID_FILE_PARSE_WP),
            M::Command(u"傳送文件(&E)...", ID_FILE_SEND),
            M::Separator(),
            M::Command(u"最近使用的檔案", ID_FILE_MRU_FILE1, MF_GRAYED),
            M::Separator(),
            M::Command(u"結束(&X)", ID_APP_EXIT),
        }),
        M::Popup(u"編輯(&E)", {
            M::Command(u"復原(&U)\tCtrl+Z", ID_EDIT_UNDO),
            M::Command(u"重做(&R)\tCtrl+Y", ID_EDIT_REDO),
            M::Separator(),
            M::Command(u"刪除(&D)\tDel", ID_EDIT_CLEAR),
            M::Popup(u"選擇(&S)", {
                M::Command(u"全部(&A)\tCtrl+A", ID_EDIT_SELECT_ALL),
                M::Command(u"標題(&C)", 32782),
                M::Command(u"文字(&T)", 32784),
                M::Command(u"月曆(&C)", 32797),
            }),
            M::Separator(),
            M::Popup(u"改變模式(&M)", {
                M::Command(u"普通模式(&N)", 32931),
                M::Command(u"著色畫板模式(&P)", 32935),
            }),
            M::Separator(),
            M::Command(u"網底/邊線(&P)...\tAlt+Enter", 32788),
            M::Command(u"對齊(&A)...", 32867),
            M::Separator(),
            M::Command(u"移至頂層(&F)\tCtrl+Plus", 32838),
            M::Command(u"移至底層(&B)\tCtrl+Minus", 32839),
            M::Command(u"上移一層(&U)\tPlus", 32859),
            M::Command(u"下移一層(&D)\tMinus", 32857),
            M::Separator(),
            M::Command(u"組合物件(&G)\tCtrl+G", 32844),
            M::Command(u"取消物件組合(&U)\tCtrl+U", 32845),
            M::Command(u"水平鏡射(&H)", 32940),
            M::Command(u"垂直鏡射(&V)", 32942),
            M::Command(u"向左旋轉90度(&L)", 32938),
            M::Command(u"向右旋轉90度(&R)", 32939),
            M::Separator(),
            M::Command(u"設定相同大小(&Z)", 33099),
            M::Command(u"重設大小以符合頁面(&Y)", 33262),
            M::Separator(),
            // The document's page commands; each is enabled only where its kind allows pages
            // to be added, inserted or deleted.
            M::Command(u"新增頁面於尾端(&N)", 32897),
            M::Command(u"插入頁面於本頁之後(&I)", 32941),
            M::Command(u"刪除目前頁面(&D)", 32898),
        }),
        M::Popup(u"顯示(&V)", {
            M::Command(u"工具列(&T)", ID_VIEW_TOOLBAR),
            M::Command(u"狀態列(&S)", ID_VIEW_STATUS_BAR),
            M::Command(u"工具盒(&B)", ID_VIEW_TOOLBOX),
            M::Command(u"Q 版人物屬性(&Q)", ID_VIEW_PARTS_BAR),
            M::Command(u"GIF影格面板(&G)", ID_VIEW_GIF_FRAMES),
            M::Command(u"選擇驅動程式(&D)...", ID_SCAN_SELECT_SOURCE),
            M::Separator(),
            M::Command(u"25%(&2)", 32780),
            M::Command(u"50%(&5)", 32777),
            M::Command(u"75%(&7)", 32778),
            M::Command(u"100%(&1)", 32779),
            M::Command(u"200%(&2)", 32781),
            M::Command(u"全版(&A)", 32958),
            M::Command(u"顯示尺規", 32876),
            M::Separator(),
            M::Command(u"物件控制項(&O)", 32913),
            M::Command(u"頁面控制項(&P)", 32927),
            M::Command(u"預覽頁面(&V)...", 32926),
            M::Command(u"更換主畫面(&C)...", 32950),
        }),
        M::Popup(u"加入(&I)", {
            M::Command(u"文字(&T)...", 32771),
            M::Command(u"表格(&T)...", 32825),
            M::Command(u"課表(&T)...", 32875),
            // Pictures: clip art, picture files, the page's background and border.
            M::Separator(),
            M::Command(u"插畫(&I)...", 32772),
            M::Command(u"影像檔(&I)...", 32776),
            M::Command(u"背景(&B)...", 32783),
            M::Command(u"花邊(&B)...", 32774),
        }),
        M::Popup(u"輔助說明(&H)", {
            M::Command(u"說明主題(&H)", ID_HELP_FINDER),
            M::Command(u"澄岳網頁(&W)", 32895),
            M::Separator(),
            M::Command(u"關於彩箋坊(&A)...", ID_APP_ABOUT),
        }),
    }});
    // The six scales lie inside one popup at position 0, not at the top level of the registered
    // menu, so code that shows them has to take that sub-menu first. Their ids are those of the
    // view popup above, 32958 and 32777 to 32781, so both menus send the same commands. Whole page
    // comes first here but last among the scales in the view popup.
    MenuTemplate::Register(IDR_ZOOM_MENU, {{
        M::Popup(u"顯示比例", {
            M::Command(u"全版", 32958),
            M::Command(u"25%", 32780),
            M::Command(u"50%", 32777),
            M::Command(u"75%", 32778),
            M::Command(u"100%", 32779),
            M::Command(u"200%", 32781),
        }),
    }});
    // Registered from here so that a caller needs one call for the bar, the zoom menu and the
    // context menu.
    RegisterObjectMenu();
}
