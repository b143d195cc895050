#pragma once
// Shared pieces of the file-command tests: an application object with the program's document
// template (document, a frame that records what it is sent, the editing view), document files
// of a kind written to a scratch folder, and a script that answers modal windows (the kind
// chooser, the template browser, file dialogs, the password dialog) as they come up.
#include "AppTestSupport.h"
#include "settings/CatalogueChoices.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "catalogue/CDocReadyDlg1.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DiaryDialogRunner.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CSingleDocTemplate.h"
#include "framework/settings/CRecentFileList.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CMainFrame.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace filetest {

namespace win = velmet::test::win;

// The main window of the tests: records the commands and the program's own messages it is
// sent (the page-tab and banner-frame messages), then handles them as any frame does.
class RecordingFrame : public CFrameWnd {
    DECLARE_DYNCREATE(RecordingFrame)
public:
    struct Sent {
        UINT message;
        WPARAM wParam;
    };
    static std::vector<Sent> s_sent;
    // The command ids sent as WM_COMMAND, in order.
    static std::vector<UINT> Commands()
    {
        std::vector<UINT> ids;
        for (const Sent& s : s_sent) {
            if (s.message == WM_COMMAND)
                ids.push_back(UINT(s.wParam & 0xFFFF));
        }
        return ids;
    }
    static int Count(UINT message)
    {
        int n = 0;
        for (const Sent& s : s_sent)
            n += s.message == message ? 1 : 0;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND || (message >= 3000 && message < 3600) || message == WM_CLOSE)
            s_sent.push_back({message, wParam});
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Answers modal windows in order: each step gets the window that became modal. A modal window
// without a step left is rejected and counted, so a failing test never hangs.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start();
    }
    ~ModalScript() { m_timer.stop(); }

    ModalScript& Then(Step step)
    {
        m_steps.push_back(std::move(step));
        return *this;
    }
    int Unexpected() const { return m_unexpected; }
    bool Done() const { return m_steps.empty(); }

    // Cancels a dialog of the window layer (as its Cancel command) or a file dialog.
    static void Cancel(QWidget* w)
    {
        if (CWnd* pDlg = CWnd::FromWidget(w))
            pDlg->SendMessage(WM_COMMAND, IDCANCEL);
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    }

    // The C++ object of a modal dialog of the window layer.
    template <typename T>
    static T* As(QWidget* w)
    {
        return dynamic_cast<T*>(CWnd::FromWidget(w));
    }

private:
    void Tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == m_last.data())
            return;
        m_last = w;
        if (m_steps.empty()) {
            ++m_unexpected;
            Cancel(w);
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(w);
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    QPointer<QWidget> m_last;
    int m_unexpected = 0;
};

// Steps for the dialogs of the window layer and for file dialogs.
inline ModalScript::Step ClickId(int nID)
{
    return [nID](QWidget* w) {
        CWnd* pDlg = CWnd::FromWidget(w);
        ASSERT_NE(pDlg, nullptr);
        ASSERT_NE(pDlg->GetDlgItem(nID), nullptr) << nID;
        win::clickItem(pDlg, nID);
    };
}
inline ModalScript::Step SendCommandId(int nID)
{
    return [nID](QWidget* w) {
        CWnd* pDlg = CWnd::FromWidget(w);
        ASSERT_NE(pDlg, nullptr);
        pDlg->SendMessage(WM_COMMAND, WPARAM(nID));
    };
}
// Picks the type entry index (0-based), types name and confirms.
inline ModalScript::Step ChooseFile(const QString& name, int typeIndex = -1)
{
    return [name, typeIndex](QWidget* w) {
        auto* q = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(q, nullptr);
        if (typeIndex >= 0) {
            auto* combo = q->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(typeIndex);
            emit combo->activated(typeIndex);
            emit combo->textActivated(combo->itemText(typeIndex));
        }
        auto* edit = q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        static_cast<QDialog*>(q)->accept();
    };
}
inline ModalScript::Step RejectDialog()
{
    return [](QWidget* w) { ModalScript::Cancel(w); };
}

// An application object with the program's single-document template, in a scratch folder
// that is also the user and template folder. Message boxes are answered OK and recorded.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        StringResources::Install();
        Seam<CDtpDocument::PasswordWork>::Set(64);
        QDir().mkpath(Path(QStringLiteral("user")));
        QDir().mkpath(Path(QStringLiteral("ready")));
        QDir().mkpath(Path(QStringLiteral("addin")));
        m_savedReady = g_strReadyDir;
        m_savedAddIn = g_strAddInReadyDir;
        g_strReadyDir = Path(QStringLiteral("ready/"));
        g_strAddInReadyDir = Path(QStringLiteral("addin/"));
        // The start screen's skin in the user folder: the program's skin.ini and background.
        m_savedUserDir = g_strUserDir;
        g_strUserDir = CString(Path(QStringLiteral("user/")));
        for (const char* name : {"Skin.ini", "skin/CLASSIC/BG.png", "skin/CLASSIC/search.png"}) {
            const QString target = Path(QStringLiteral("user/")) + QString::fromLatin1(name);
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/") + QString::fromLatin1(name), target);
        }
        g_nDocType = 0;
        g_nLayoutVariant = 0;
        g_strPreselectTemplate.Empty();
        RecordingFrame::s_sent.clear();
        // The e-diary's entry dialogs that new and opened diaries lead to are cancelled.
        Seam<DiaryDialogRun>::Set([](CDialog&) -> std::intptr_t { return IDCANCEL; });
        m_boxes = std::make_unique<AfxMessageBoxHook>(IDOK);
        app = std::make_unique<CDtpApp>();
        app->SetSettingsFolder(m_tmp.path());
        app->LoadStandardProfileSettings(4);
        app->m_strProjectsDir = m_tmp.path();
        pTemplate = new CSingleDocTemplate(StringResources::IDR_MAINFRAME, RUNTIME_CLASS(CDtpDocument),
                                           RUNTIME_CLASS(RecordingFrame), RUNTIME_CLASS(CDtpView));
        app->AddDocTemplate(pTemplate);
    }

    void TearDown() override
    {
        if (CWnd* pMain = app->m_pMainWnd) {
            if (CDocument* pDoc = app->GetCurrentDocument())
                pDoc->SetModifiedFlag(FALSE);
            pMain->DestroyWindow();
        }
        app.reset();
        win::settle();
        m_boxes.reset();
        g_strReadyDir = m_savedReady;
        g_strAddInReadyDir = m_savedAddIn;
        // the start screen's skin
        g_strUserDir = m_savedUserDir;
        g_nDocType = 0;
        g_nLayoutVariant = 0;
        g_pDocReadyDlg = nullptr;
        Seam<CDtpDocument::PasswordWork>::Set(0);
        Seam<DiaryDialogRun>::Set({});
    }

    QString Path(const QString& name) const { return m_tmp.path() + u'/' + name; }

    // The texts of the message boxes shown so far.
    std::vector<QString> Boxes() const
    {
        std::vector<QString> texts;
        for (const auto& call : m_boxes->Calls())
            texts.push_back(call.text);
        return texts;
    }
    static QString Text(UINT nID)
    {
        CString text;
        text.LoadString(nID);
        return text;
    }

    // Writes a document as WriteDoc does and opens it in the program; the open document, or null.
    CDtpDocument* WriteAndOpen(const QString& path, int nKind, int nPages)
    {
        WriteDoc(path, nKind, nPages);
        return dynamic_cast<CDtpDocument*>(app->OpenDocumentFile(CString(path)));
    }

    // Writes a document of the kind (nPages pages, a layout variant and kind option) to path,
    // through a scratch document that leaves the program's windows and folders alone.
    static void WriteDoc(const QString& path, int nKind, int nPages = 1, int nVariant = 0, int nOption = 0,
                         const char16_t* password = nullptr, const std::function<void(CDtpDocument&)>& tweak = {})
    {
        CDtpDocument doc{CDtpDocument::Scratch{}};
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_nDocKind = nKind;
        doc.m_nLayoutVariant = nVariant;
        doc.m_nKindOption = nOption;
        for (int i = 0; i < nPages; ++i) {
            auto* page = new CDtpPage(doc.m_nPageWidth, doc.m_nPageHeight, 0, 0, FALSE);
            page->m_pDocument = &doc;
            doc.m_pages.AddTail(page);
        }
        if (password) {
            ASSERT_TRUE(doc.SetDiaryPassword(CString(password)));
        }
        if (tweak)
            tweak(doc);
        ASSERT_TRUE(doc.OnSaveDocument(CString(path))) << path.toStdString();
    }

    // The one document with its frame and view, made new (kind 0, no pages).
    CDtpDocument* NewDocWithView()
    {
        auto* pDoc = dynamic_cast<CDtpDocument*>(pTemplate->OpenDocumentFile(CString()));
        EXPECT_NE(pDoc, nullptr);
        win::settle();
        return pDoc;
    }

    QTemporaryDir m_tmp;
    std::unique_ptr<AfxMessageBoxHook> m_boxes;
    std::unique_ptr<CDtpApp> app;
    CSingleDocTemplate* pTemplate = nullptr;

private:
    CString m_savedReady;
    CString m_savedAddIn;
    // the start screen's skin
    CString m_savedUserDir;
};

} // namespace filetest
