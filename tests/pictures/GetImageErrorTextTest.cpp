// The imaging kit's error codes turned into the user's messages.
#include "pictures/GetImageErrorText.h"

#include "adapters/imaging/ImageKitError.h"
#include "resources/StringResources.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pins the exact wording per code through a table of code and text pairs, so rewording a message
// means changing its row here too. Different codes may share one text: kNoMemory and kMemoryTooLow
// both expect the same out-of-memory message.
TEST(GetImageErrorText, EveryCodeGivesItsMessage)
{
    // Both tests are plain TESTs without a fixture, so each installs the strings itself and can
    // run alone or in either order.
    StringResources::Install();
    // The code is a plain int, so a row can also hold numbers that have no named constant, such as
    // -20 or 2147483647.
    struct Case {
        int code;
        const char16_t* text;
    };
    // Rows with a bare negative number, such as -20 or -47, lie among the named codes yet expect
    // the generic text. The closing rows try both ends of int; the smallest is written -2147483647
    // - 1 because 2147483648 does not fit an int before the minus is applied.
    const std::vector<Case> cases = {
        {ImageKitError::kNoMemory, u"記憶體不足！"},
        {ImageKitError::kNoBitmap, u"沒有影像檔！"},
        {ImageKitError::kMemoryTooLow, u"記憶體不足！"},
        {ImageKitError::kFileSeek, u"檔案定位錯誤！"},
        {ImageKitError::kFileWrite, u"寫檔錯誤！"},
        {ImageKitError::kFileGone, u"檔案不存在！"},
        {ImageKitError::kFileRead, u"讀檔錯誤！"},
        {ImageKitError::kInvalidFileName, u"檔名不正確！"},
        {ImageKitError::kFileFormat, u"檔案格式不正確！"},
        {ImageKitError::kFileNotFound, u"檔案找不到！"},
        {ImageKitError::kInvalidSize, u"寬高不正確！"},
        {ImageKitError::kUnknownImageType, u"不認得這種影像檔案格式！"},
        {ImageKitError::kInvalidParameter, u"參數不正確！"},
        {ImageKitError::kFileOpen, u"無法開啟檔案！"},
        {ImageKitError::kUnknownCompression, u"壓縮格式不認得！"},
        {ImageKitError::kFormatNotSupported, u"沒有支援此種檔案格式！"},
        {ImageKitError::kNot256Colours, u"顯示卡只支援256色！"},
        {ImageKitError::kPrinter, u"印表機錯誤！"},
        {ImageKitError::kCrcCheck, u"CRC 檢查錯誤！"},
        {-20, u"內部或無法辨識的錯誤！"},
        {ImageKitError::kQFactor, u"QFactor 不正確！"},
        {ImageKitError::kTargaNotInstalled, u"沒有安裝TARGA！"},
        {ImageKitError::kOutputType, u"輸出格式不正確！"},
        {ImageKitError::kInvalidX, u"X 不正確！"},
        {ImageKitError::kInvalidY, u"Y 不正確！"},
        {ImageKitError::kVideoMode, u"顯示器模式不正確！"},
        {ImageKitError::kBitsPerPixel, u"bits/pixel 不正確！"},
        {ImageKitError::kWindowSize, u"視窗大小不正確！"},
        {ImageKitError::kUserAbort, u"Escape 按鍵已按下！"},
        {-30, u"內部或無法辨識的錯誤！"},
        {-47, u"內部或無法辨識的錯誤！"},
        {-64, u"內部或無法辨識的錯誤！"},
        {ImageKitError::kNoStamp, u"找不到 Stamp！"},
        {-66, u"內部或無法辨識的錯誤！"},
        {-69, u"內部或無法辨識的錯誤！"},
        {ImageKitError::kG3Data, u"group 3 的資料不正確！"},
        {ImageKitError::kG3EndOfLine, u"Group3 資料結尾不正確！"},
        {ImageKitError::kG3EndOfData, u"Group3 資料結尾不正確！"},
        {ImageKitError::kPrematureEndOfFile, u"檔案結尾不正常！"},
        {ImageKitError::kPrematureEndOfData1, u"資料結尾不正常！"},
        {ImageKitError::kPrematureEndOfData2, u"資料結尾不正常！"},
        {ImageKitError::kPrematureEndOfData3, u"資料結尾不正常！"},
        {ImageKitError::kPrematureEndOfData4, u"資料結尾不正常！"},
        {ImageKitError::kVersion, u"版本號碼不和或錯誤！"},
        {ImageKitError::kNoScanManager, u"找不到 DSM！"},
        {ImageKitError::kUnknownReason, u"不明原因錯誤！"},
        {ImageKitError::kScanLowMemory, u"記憶體不足，無法執行！"},
        {ImageKitError::kNoScanDriver1, u"沒有TWAIN驅動程式，無法掃描！"},
        {ImageKitError::kNoScanDriver2, u"沒有TWAIN驅動程式，無法掃描！"},
        {ImageKitError::kScanSourceError, u"DS 或 DSM 回報錯誤！"},
        {ImageKitError::kScanUnknownCapability, u"不知道的功能！"},
        {ImageKitError::kScanBadProtocol, u"無法認得MSG DG DAT 的組合！"},
        {ImageKitError::kScanBadValue, u"資料參數超過範圍！"},
        {ImageKitError::kScanSequence, u"DG DAT MSG 順序不正確！"},
        {ImageKitError::kScanBadSource, u"不認得的 DS 選項！"},
        {ImageKitError::kCancelled, u"取消執行！"},
        // Outside the kit's range: the generic text.
        {-91, u"內部或無法辨識的錯誤！"},
        {0, u"內部或無法辨識的錯誤！"},
        {1, u"內部或無法辨識的錯誤！"},
        {-100000, u"內部或無法辨識的錯誤！"},
        {2147483647, u"內部或無法辨識的錯誤！"},
        {-2147483647 - 1, u"內部或無法辨識的錯誤！"},
    };
    for (const Case& c : cases) {
        // Many rows expect the same text, so the compared strings alone would not tell which code
        // failed; the trace adds it.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(QString(GetImageErrorText(c.code)), QString::fromUtf16(c.text));
    }
}

// Sweeps the codes by number instead of by name, so a code missing from the table above is still
// visited. The generic text ends in the same mark, so a code that falls back to it passes here;
// only the table tells the two apart.
TEST(GetImageErrorText, EveryKitCodeHasAMessageEndingInAFullWidthExclamationMark)
{
    StringResources::Install();
    // Runs upwards from the lowest code and includes -1; zero is left out, being outside the kit's
    // range.
    for (int code = ImageKitError::kLowest; code <= -1; ++code) {
        SCOPED_TRACE(code);
        const QString text = GetImageErrorText(code);
        // An empty text ends the whole test at that code, while a wrong ending is only recorded
        // and the sweep goes on.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.endsWith(u'！'));
    }
}

} // namespace
