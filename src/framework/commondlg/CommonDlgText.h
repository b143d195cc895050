#pragma once
// Every message the common dialogs show themselves, kept together.
// Texts taking a file name carry "%1" for it.
namespace CommonDlgText {

inline constexpr const char* kOverwritePrompt = "%1 已經存在。\n要取代嗎?";
inline constexpr const char* kFileNotFound = "%1\n找不到檔案。\n請確認檔案名稱是否正確。";
inline constexpr const char* kPathNotFound = "%1\n路徑不存在。\n請確認路徑是否正確。";
inline constexpr const char* kOpenTitle = "開啟舊檔";
inline constexpr const char* kSaveTitle = "另存新檔";
inline constexpr const char* kFolderTitle = "選擇資料夾";
inline constexpr const char* kColorTitle = "色彩";

// Labels of the file dialog.
inline constexpr const char* kLookIn = "查詢(&I):";
inline constexpr const char* kFileName = "檔案名稱(&N):";
inline constexpr const char* kOpenFileType = "檔案類型(&T):";
inline constexpr const char* kSaveFileType = "存檔類型(&T):";
inline constexpr const char* kOpenButton = "開啟(&O)";
inline constexpr const char* kSaveButton = "儲存(&S)";
inline constexpr const char* kCancelButton = "取消";
inline constexpr const char* kChooseFolderButton = "選擇";

} // namespace CommonDlgText
