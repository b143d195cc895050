#pragma once
// The program's help: HTML pages in the "help" folder of the program folder, one a menu command
// (cmdN.html, N the command id), one a dialog (dlgN.html, N the dialog's template id), one for
// the main window (main.html) and the contents (index.html), which links to every page. The
// help window shows a page and follows its links; a page that is missing gives the contents.
//
// Which page a help request opens is decided by the main window's help commands: F1 gives the
// open dialog's page (or the highlighted menu item's, or the main window's), a dialog's help
// button its own page, 說明主題 the contents. Shift+F1 starts help mode: the next command chosen
// from a menu or a toolbar is not carried out but its page shown, a click on the page shows the
// main window's page, Esc ends help mode.
#include "framework/core/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QTextBrowser;

class CHelpWindow : public QWidget {
public:
    static constexpr const char* kContentsPage = "index.html";
    static constexpr const char* kMainWindowPage = "main.html";

    // The help folder of the program folder, with a trailing slash.
    static QString HelpFolder();
    static QString CommandPage(UINT nID);
    static QString DialogPage(UINT nIDTemplate);
    // The page's file; the contents page's when the page is missing; empty when that is missing too.
    static QString ResolvePage(const QString& page);

    // Shows the page (the contents when it is missing) in the help window, made or raised above
    // pOwner (the open modal dialog, whose own input must not block the help; or the main
    // window). Without any page, a message says so. The window shown, or null.
    static CHelpWindow* ShowPage(const QString& page, QWidget* pOwner);
    // The help window while it is open, or null.
    static CHelpWindow* Instance();
    // The file shown.
    QString CurrentFile() const { return m_file; }

    // Help mode (Shift+F1).
    static void EnterHelpMode();
    static void LeaveHelpMode();
    static bool InHelpMode();

    // F1 on a highlighted menu item shows the item's page; installed once by the main window.
    static void InstallMenuHelp();

protected:
    // Esc closes the window.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    explicit CHelpWindow(QWidget* pOwner);
    void Show(const QString& file);

    QTextBrowser* m_pBrowser = nullptr;
    QString m_file;
};
