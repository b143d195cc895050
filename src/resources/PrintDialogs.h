#pragma once
// Dialog template of the print options dialog (188 "列印選項").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_PRINT_OPTIONS = 188;

// Control ids of template 188.
constexpr UINT IDC_PRTOPT_AUTOSCALE = 1021;      // "自動列印縮放" (kept hidden)
constexpr UINT IDC_PRTOPT_CUTLINES = 1022;       // "列印裁切線"
constexpr UINT IDC_PRTOPT_MERGE_ORDER = 1024;    // "依序代換(&I)"
constexpr UINT IDC_PRTOPT_ONE_ONLY = 1026;       // "只印一張(&O)"
constexpr UINT IDC_PRTOPT_TILES = 1032;          // tile count combo
constexpr UINT IDC_PRTOPT_INSIDE = 1033;         // folded card: "內頁"
constexpr UINT IDC_PRTOPT_OUTSIDE = 1034;        // folded card: "封面和封底"
constexpr UINT IDC_PRTOPT_ROWS = 1036;           // name-list rows (multiple selection)
constexpr UINT IDC_PRTOPT_KIND_GROUP = 1077;     // poster-like kinds, captioned by kind
constexpr UINT IDC_PRTOPT_CARD_GROUP = 1078;     // "名片"
constexpr UINT IDC_PRTOPT_FOLDED_GROUP = 1079;   // folded cards
constexpr UINT IDC_PRTOPT_TILES_LABEL = 1088;    // "分割張數:"
constexpr UINT IDC_PRTOPT_MERGE_GROUP = 1111;    // "欄位代換"
constexpr UINT IDC_PRTOPT_SCULPT_GROUP = 1112;   // "紙雕"
constexpr UINT IDC_PRTOPT_SCULPT_BOTH = 1113;    // "列印兩頁"
constexpr UINT IDC_PRTOPT_SCULPT_FIRST = 1114;   // "只印說明頁"
constexpr UINT IDC_PRTOPT_SCULPT_SECOND = 1115;  // "只印線稿頁"
constexpr UINT IDC_PRTOPT_CARD_FRONT = 1141;     // "正面"
constexpr UINT IDC_PRTOPT_CARD_BACK = 1142;      // "背面"
constexpr UINT IDC_PRTOPT_MARGIN_GROUP = 1288;
constexpr UINT IDC_PRTOPT_LEFT_LABEL = 1289;     // "左邊距 :"
constexpr UINT IDC_PRTOPT_LEFT_MM = 1290;        // "mm"
constexpr UINT IDC_PRTOPT_TOP_MM = 1291;         // "mm"
constexpr UINT IDC_PRTOPT_TOP_LABEL = 1292;      // "上邊距 :"
constexpr UINT IDC_PRTOPT_LEFT = 1293;           // left margin edit
constexpr UINT IDC_PRTOPT_TOP = 1294;            // top margin edit
constexpr UINT IDC_PRTOPT_MARGIN_PLACE = 1295;   // where the margins go under a kind's group
constexpr UINT IDC_PRTOPT_TWO_SIDED = 1341;      // folded card: "雙面列印"
constexpr UINT IDC_PRTOPT_ONE_SIDED = 1342;      // folded card: "單面列印"
constexpr UINT IDC_PRTOPT_CARD_BOTH = 1350;      // business card: "雙面列印"
constexpr UINT IDC_PRTOPT_BORDERLESS = 1369;     // "無邊列印"
constexpr UINT IDC_PRTOPT_JOIN_NUMBERS = 1392;   // "列印銜接標號"
constexpr UINT IDC_PRTOPT_HINT_PICTURE = 1396;
constexpr UINT IDC_PRTOPT_HINT_TEXT = 1397;
constexpr UINT IDC_PRTOPT_PREVIEW = 1457;        // the frame the sheet preview is fitted into
constexpr UINT IDC_PRTOPT_POSTCARD_BOTH = 1801;  // "列印兩頁"
constexpr UINT IDC_PRTOPT_POSTCARD_FRONT = 1802; // "只印正面"
constexpr UINT IDC_PRTOPT_POSTCARD_BACK = 1803;  // "只印背面"
constexpr UINT IDC_PRTOPT_POSTCARD_GROUP = 1804; // "明信片"
constexpr UINT IDC_PRTOPT_MODE_NORMAL = 62577;   // calendar: "普通模式"
constexpr UINT IDC_PRTOPT_MODE_TILES = 62578;    // calendar: "分割模式"
constexpr UINT IDC_PRTOPT_FLYER_BOTH = 62600;    // event flyer: "列印兩頁"
constexpr UINT IDC_PRTOPT_FLYER_FRONT = 62601;   // event flyer: "只印正面"
constexpr UINT IDC_PRTOPT_FLYER_BACK = 62602;    // event flyer: "只印背面"
constexpr UINT IDC_PRTOPT_PRINT = 3;             // placeholder of the "列印" button

// "列印選項": the sheet preview on the left with the cut-line and one-item checks under it; on
// the right the margins group at the top and, below it, the groups of every kind one over the
// other (the dialog shows those of the current kind), the place the margins move to under them,
// and the hidden placeholders of the "確定" and "列印" buttons. Everything a kind does not use
// starts hidden.
const DialogTemplate& PrintOptionsDialogTemplate();

// Registers the template above (again: replaced).
void RegisterPrintDialogs();
