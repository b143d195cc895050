#pragma once
// An icon static that draws only its icon (at the client area's top-left), leaving the dialog's
// background around it.
#include "framework/ctrl/CStatic.h"

class CDtpIcon : public CStatic {
    DECLARE_DYNAMIC(CDtpIcon)
public:
    CDtpIcon() = default;

protected:
    void OnPaint() override;

    DECLARE_MESSAGE_MAP()
};
