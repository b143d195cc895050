#pragma once
// The texts the print loop and the print preview show, kept together.
namespace PrintLoopText {

inline constexpr const char* kNoPrinter = "沒有安裝印表機。\n請先安裝印表機,再列印或預覽列印。";
inline constexpr const char* kFailedToStart = "無法開始列印工作。";
inline constexpr const char* kPrintFailed = "列印時發生錯誤,文件沒有印完。";
// The printing dialog: caption, the line above the document's name, the page line, the button.
inline constexpr const char* kPrintingCaption = "列印";
inline constexpr const char* kPrinting = "正在列印";
inline constexpr const char* kPrintingPage = "第 %1 頁";
inline constexpr const char* kCancel = "取消";
// The preview's page description: one page, then two pages.
inline constexpr const char* kPageDesc = "第 %1 頁\n第 %1-%2 頁\n";

// The preview toolbar.
inline constexpr const char* kPrint = "列印(&P)...";
inline constexpr const char* kNext = "下一頁(&N)";
inline constexpr const char* kPrev = "上一頁(&V)";
inline constexpr const char* kOnePage = "單頁(&O)";
inline constexpr const char* kTwoPage = "雙頁(&T)";
inline constexpr const char* kZoomIn = "放大(&I)";
inline constexpr const char* kZoomOut = "縮小(&O)";
inline constexpr const char* kClose = "關閉(&C)";

} // namespace PrintLoopText
