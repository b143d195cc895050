#pragma once
// The area a file dialog adds below its standard part: a child dialog made from a template,
// whose colour queries, paints and destruction are handed to the dialog that owns it.
#include "framework/dialog/CDialog.h"

#include <functional>

class CDC;
class CFileDialog;
class CWnd;
class QWidget;

class CFileDialogPanel : public CDialog {
public:
    std::function<HBRUSH(CDC*, CWnd*, UINT)> onCtlColor;
    std::function<bool()> onPaint;     // false: the usual painting
    std::function<void()> onDestroy;

    // The brush of the added areas: the dialog itself gets the button-face brush, static
    // controls the button-face colour behind their text; null for every other control.
    static HBRUSH CtlColorButtonFace(CDC* pDC, UINT nCtlColor);
    // Destroys a file dialog's panel and its container and takes the container off the dialog.
    static void DestroyCustomPanel(CFileDialog& dialog, QWidget*& pHost, CWnd*& pHostWnd, CFileDialogPanel*& pPanel);

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnPaint() override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()
};
