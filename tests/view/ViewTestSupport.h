#pragma once
// Shared pieces of the view tests: a record that logs what it is asked to do, a frame
// window whose menu bar holds the Undo and Redo items, and a frame showing a document's view.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/wnd/CWndT.h"
#include "framework/wnd/WndStructs.h"
#include "resources/StringResources.h"
#include "support/BlankPage.h"
#include "document/CCommand.h"
#include "view/CDtpView.h"

#include <QMainWindow>

#include <string>
#include <vector>

namespace viewtest {

using velmet::test::AddBlankPage;

constexpr UINT kUndoId = 57643;
constexpr UINT kRedoId = 57644;

// Logs "u<tag>" for every exchange into a shared journal and counts its destruction.
class LogCommand : public CCommand {
public:
    LogCommand(std::vector<std::string>* pJournal, std::string tag, const CString& name = CString(),
               int* pDeleted = nullptr)
        : CCommand(name), m_pJournal(pJournal), m_tag(std::move(tag)), m_pDeleted(pDeleted)
    {
    }
    ~LogCommand() override
    {
        if (m_pDeleted)
            ++*m_pDeleted;
    }
    BOOL Do() override { return m_bDo; }
    BOOL Undo() override
    {
        if (m_pJournal)
            m_pJournal->push_back(m_tag);
        return m_bUndo;
    }
    BOOL CanUndo() override { return m_bCanUndoNow; }

    BOOL m_bDo = TRUE;
    BOOL m_bUndo = TRUE;
    BOOL m_bCanUndoNow = TRUE;

private:
    std::vector<std::string>* m_pJournal;
    std::string m_tag;
    int* m_pDeleted;
};

// A menu bar with an "編輯" popup holding the Undo and Redo items.
class EditMenu {
public:
    void Build()
    {
        m_menu.CreateMenu();
        CMenu popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, kUndoId, CString(u"復原(&U)\tCtrl+Z"));
        popup.AppendMenu(MF_STRING, kRedoId, CString(u"重複(&R)\tShift+Ctrl+Z"));
        m_menu.AppendMenu(MF_POPUP, UINT_PTR(popup.Detach()), CString(u"編輯(&E)"));
    }
    CString ItemText(UINT nId)
    {
        CString text;
        m_menu.GetMenuString(nId, text, MF_BYCOMMAND);
        return text;
    }
    bool ItemEnabled(UINT nId) { return (m_menu.GetMenuState(nId, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0; }

    CMenu m_menu;
};

// A top-level frame showing an EditMenu.
class MenuFrame : public CWndT<QMainWindow>, public EditMenu {
public:
    BOOL CreateWithMenu()
    {
        if (!CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, HWND(), 0))
            return FALSE;
        Build();
        return SetMenu(this, &m_menu);
    }
};

// Creates pFrame's window with an editing view of doc as its client; the view, or null when
// the frame could not be made.
inline CDtpView* LoadViewFrame(CFrameWnd* pFrame, CDtpDocument& doc)
{
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CDtpView);
    context.m_pCurrentDoc = &doc;
    if (!pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context))
        return nullptr;
    return static_cast<CDtpView*>(CWnd::FromWidget(pFrame->GetQtWidget()->centralWidget()));
}

inline void InstallStrings()
{
    StringResources::Install();
}

} // namespace viewtest
