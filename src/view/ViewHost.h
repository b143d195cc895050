#pragma once
// What the editing view and its panels ask of the main window round them: stamp mode, the
// banner panel's playing state, the scanner, the toolbar and tool boxes, the status bar's page
// buttons, the workspace picture and the client frame. The main window implements it; the view
// room reaches it through AfxGetMainWnd and names no class above it.
#include "controls/DibHelpers.h"
#include "framework/core/WinTypes.h"

class CControlBar;
class ViewFrame;

class ViewHost {
public:
    virtual ~ViewHost() = default;

    // The main window as a host; null without one or when it is another kind of window.
    static ViewHost* Main();
    // The same, only while the main window's window exists.
    static ViewHost* LiveMain();

    // Stamp mode, shown on the main toolbar's stamp button.
    virtual int SetStampMode(int on) = 0;
    virtual int GetStampMode() const = 0;
    // Set by the banner frame panel while it plays; the view takes no mouse input meanwhile.
    virtual void SetFramesPlaying(BOOL bPlaying) = 0;
    virtual BOOL IsFramesPlaying() const = 0;
    // Starts a scan; each scanned page comes back to the view (TRUE without a scanner).
    virtual BOOL StartScan() = 0;
    // The bars the view shows, hides or disables along with itself.
    virtual CControlBar& GetMainToolbar() = 0;
    virtual CControlBar& GetToolBox() = 0;
    virtual CControlBar& GetShapeToolBox() = 0;
    // Shows or hides the status bar's page buttons (nothing before the bar exists).
    virtual void ShowPageButtons(BOOL bShow) = 0;
    // The current skin's workspace picture, owned by the main window; none leaves the
    // workspace grey. The view loads and replaces it.
    virtual HDIB& WorkspaceDib() = 0;
    // The client frame round the view, or null.
    virtual ViewFrame* GetViewFrame() const = 0;
};
