#include "mainframe/CHelpWindow.h"

#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CWnd.h"
#include "view/CDtpView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPointer<CHelpWindow>& TheWindow()
{
    static QPointer<CHelpWindow> window;
    return window;
}

QWidget* MainWidget()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetWidget() : nullptr;
}

// Ends help mode on Esc and turns a click on the editing view into the main window's page;
// menus and toolbars are left alone: their commands are caught as they are given.
class HelpModeFilter : public QObject {
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Escape) {
            CHelpWindow::LeaveHelpMode();
            return true;
        }
        if (pEvent->type() == QEvent::MouseButtonPress) {
            auto* pWidget = qobject_cast<QWidget*>(pObject);
            if (pWidget && pWidget->isWindow() == false && dynamic_cast<CDtpView*>(CWnd::FromWidget(pWidget, true))) {
                CHelpWindow::LeaveHelpMode();
                CHelpWindow::ShowPage(QString::fromLatin1(CHelpWindow::kMainWindowPage), MainWidget());
                return true;
            }
        }
        return false;
    }
};

HelpModeFilter* g_pModeFilter = nullptr;

// F1 on an open menu: the page of its highlighted command.
class MenuHelpFilter : public QObject {
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(pEvent)->key() != Qt::Key_F1)
            return false;
        auto* pMenu = qobject_cast<QMenu*>(pObject);
        if (!pMenu || !pMenu->activeAction())
            return false;
        const UINT nID = pMenu->activeAction()->data().toUInt();
        if (nID == 0)
            return false;
        QWidget* pOwner = QApplication::activeModalWidget();
        // The menus close first, as choosing an item closes them.
        for (QWidget* pOpen = QApplication::activePopupWidget(); pOpen; pOpen = QApplication::activePopupWidget())
            pOpen->close();
        CHelpWindow::ShowPage(CHelpWindow::CommandPage(nID), pOwner ? pOwner : MainWidget());
        return true;
    }
};

} // namespace

QString CHelpWindow::HelpFolder()
{
    return QDir(QString(g_strProgDir)).filePath(QStringLiteral("help")) + u'/';
}

QString CHelpWindow::CommandPage(UINT nID) { return QStringLiteral("cmd%1.html").arg(nID); }

QString CHelpWindow::DialogPage(UINT nIDTemplate) { return QStringLiteral("dlg%1.html").arg(nIDTemplate); }

QString CHelpWindow::ResolvePage(const QString& page)
{
    // Only a plain page name of the help folder: a name with a folder in it is no page of ours.
    const QString folder = HelpFolder();
    if (!page.isEmpty() && !page.contains(u'/') && !page.contains(u'\\') && QFileInfo(folder + page).isFile())
        return folder + page;
    const QString contents = folder + QLatin1String(kContentsPage);
    return QFileInfo(contents).isFile() ? contents : QString();
}

CHelpWindow::CHelpWindow(QWidget* pOwner) : QWidget(pOwner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setOpenLinks(true);
    m_pBrowser->setOpenExternalLinks(false);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pBrowser);
    // A link to another page of the help folder shows that page; a missing one the contents.
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        const QString file = url.toLocalFile();
        if (file != m_file && !file.isEmpty()) {
            if (!QFileInfo(file).isFile()) {
                Show(ResolvePage(QString()));
                return;
            }
            m_file = file;
            setWindowTitle(QStringLiteral("說明 - ") + m_pBrowser->documentTitle());
        }
    });
    resize(640, 560);
}

void CHelpWindow::Show(const QString& file)
{
    m_file = file;
    m_pBrowser->setSource(QUrl::fromLocalFile(file));
    setWindowTitle(QStringLiteral("說明 - ") + m_pBrowser->documentTitle());
}

CHelpWindow* CHelpWindow::ShowPage(const QString& page, QWidget* pOwner)
{
    const QString file = ResolvePage(page);
    if (file.isEmpty()) {
        AfxMessageBox(CString(QStringLiteral("找不到說明檔案：%1").arg(HelpFolder() + QLatin1String(kContentsPage))));
        return nullptr;
    }
    QPointer<CHelpWindow>& window = TheWindow();
    // The window belongs to its owner: over a modal dialog it must be that dialog's, or the
    // dialog would keep it from taking input.
    if (window && window->parentWidget() != pOwner) {
        window->close();
        window = nullptr;
    }
    if (!window)
        window = new CHelpWindow(pOwner);
    window->Show(file);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void CHelpWindow::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

CHelpWindow* CHelpWindow::Instance() { return TheWindow(); }

void CHelpWindow::EnterHelpMode()
{
    if (g_pModeFilter)
        return;
    g_pModeFilter = new HelpModeFilter;
    qApp->installEventFilter(g_pModeFilter);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void CHelpWindow::LeaveHelpMode()
{
    if (!g_pModeFilter)
        return;
    qApp->removeEventFilter(g_pModeFilter);
    g_pModeFilter->deleteLater();
    g_pModeFilter = nullptr;
    QApplication::restoreOverrideCursor();
}

bool CHelpWindow::InHelpMode() { return g_pModeFilter != nullptr; }

void CHelpWindow::InstallMenuHelp()
{
    static MenuHelpFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new MenuHelpFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}
