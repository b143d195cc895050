#pragma once
// The document/view layer's own texts, shown to the user.
namespace FrameworkText {
inline constexpr char16_t kUntitled[] = u"未命名";
// %1 is the document's title.
inline constexpr char16_t kSavePrompt[] = u"是否儲存變更至 %1?";
inline constexpr char16_t kOpenFailed[] = u"無法開啟文件。";
inline constexpr char16_t kSaveFailed[] = u"無法儲存文件。";
// Between the document's name and the program's name in the frame's title.
inline constexpr char16_t kTitleSeparator[] = u" - ";
} // namespace FrameworkText

namespace FrameworkText {
// The last entry of the file dialog's type list.
inline constexpr char16_t kAllFilesFilter[] = u"所有檔案 (*.*)|*.*|";
} // namespace FrameworkText
