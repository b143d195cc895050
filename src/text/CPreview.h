#pragma once
// The font sample of the text-box dialog: a white framed box showing "ABC" (or "中文字" for a
// Chinese or Japanese character set) in the dialog's current font and text colour, centred.
// It keeps nothing itself and reads the dialog's settings at every paint.
#include "framework/ctrl/CStatic.h"
#include "framework/core/GdiRecords.h"

class CStatic;

class CPreview : public CStatic {
    DECLARE_DYNAMIC(CPreview)
public:
    static constexpr UINT IDS_CHINESE_SAMPLE = 33217;

    CPreview();
    ~CPreview() override;

    // The sample text for a font of the character set: string 33217 for character sets 128,
    // 134 and 136, else "ABC".
    static CString SampleText(BYTE nCharSet);

protected:
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()
};
