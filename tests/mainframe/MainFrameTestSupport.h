#pragma once
// A running main window for the tests: an application object that records the documents it is
// asked to open, the document template of the program, and the frame it made.
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "framework/core/Seam.h"
#include "framework/ipc/RequestServer.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CSingleDocTemplate.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/CCmdUI.h"
#include "mainframe/CMainFrame.h"
#include "resources/MainMenu.h"
#include "resources/StringResources.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
[[maybe_unused]] static void PrintTo(const CString& text, std::ostream* os)
{
    PrintTo(static_cast<const QString&>(text), os);
}

namespace mftest {

// Records the documents it is asked to open instead of opening them.
class RecordingApp : public CDtpApp {
public:
    std::vector<QString> opened;
    std::function<void()> onOpen; // runs as a file is opened
    CDocument* OpenDocumentFile(const CString& pathName) override
    {
        opened.push_back(pathName);
        if (onOpen)
            onOpen();
        return nullptr;
    }
};

// An update request that remembers what the handler set.
class RecordingCmdUI : public CCmdUI {
public:
    BOOL enabled = TRUE;
    int checked = -1;
    void Enable(BOOL bOn) override { enabled = bOn; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetRadio(BOOL) override {}
    void SetText(const CString&) override {}
};

// Keeps every WM_COPYDATA it is sent (a web-printing partner window).
class PartnerWnd : public CWnd {
public:
    struct Reply {
        DWORD code;
        QByteArray bytes;
        bool nullData;
    };
    std::vector<Reply> replies;

protected:
    BOOL OnCopyData(CWnd*, COPYDATASTRUCT* pCds) override
    {
        replies.push_back({DWORD(pCds->dwData),
                           pCds->lpData ? QByteArray(static_cast<const char*>(pCds->lpData), int(pCds->cbData))
                                        : QByteArray(),
                           pCds->lpData == nullptr});
        return TRUE;
    }
};

// The scanner layer sees no device: an empty SANE configuration of our own for the process
// (SANE reads it once per process), so no scanner driver of this machine takes part.
inline void UseEmptyScannerConfiguration()
{
    static QTemporaryDir dir;
    static const bool done = [] {
        QFile conf(dir.filePath(QStringLiteral("dll.conf")));
        conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        return true;
    }();
    (void)done;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareApp();
        OpenNewDocument(RUNTIME_CLASS(CMainFrame));
    }

    // The string table, the menu, message boxes answered OK and a recording application.
    void PrepareApp()
    {
        UseEmptyScannerConfiguration();
        StringResources::Install();
        RegisterMainMenu();
        m_boxes = std::make_unique<AfxMessageBoxHook>(IDOK);
        m_app = std::make_unique<RecordingApp>();
    }

    // A new document through a single-document template whose main window is of pFrameClass.
    void OpenNewDocument(const CRuntimeClass* pFrameClass)
    {
        m_app->AddDocTemplate(new CSingleDocTemplate(StringResources::IDR_MAINFRAME, RUNTIME_CLASS(CDtpDocument),
                                                     pFrameClass, RUNTIME_CLASS(CDtpView)));
        POSITION pos = m_app->GetFirstDocTemplatePosition();
        CDocTemplate* pTemplate = m_app->GetNextDocTemplate(pos);
        m_doc = dynamic_cast<CDtpDocument*>(pTemplate->OpenDocumentFile(CString(), TRUE));
        ASSERT_NE(m_doc, nullptr);
        m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        Seam<CMainFrame::Pause>::Set([this](int ms) { m_slept += ms; });
    }

    void TearDown() override
    {
        Seam<CMainFrame::Pause>::Set({});
        Seam<RequestServer::PeerUid>::Reset();
        if (m_app && m_app->m_pMainWnd)
            m_app->m_pMainWnd->DestroyWindow();
        velmet::test::win::settle();
        if (m_app)
            m_app->DeleteProfiles();
        m_app.reset();
        m_boxes.reset();
    }

    LRESULT Send(DWORD code, const QByteArray& bytes)
    {
        COPYDATASTRUCT cds;
        cds.dwData = code;
        cds.cbData = DWORD(bytes.size());
        cds.lpData = bytes.isEmpty() ? nullptr : bytes.constData();
        return m_frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    }

    static QByteArray Utf16(const QString& text)
    {
        QByteArray bytes;
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }

    static QByteArray Ints(std::initializer_list<INT> values)
    {
        QByteArray bytes;
        for (INT v : values)
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return bytes;
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& call : m_boxes->Calls())
            texts << call.text;
        return texts;
    }

    CDtpView* View() const { return dynamic_cast<CDtpView*>(m_frame->GetActiveView()); }

    std::unique_ptr<AfxMessageBoxHook> m_boxes;
    std::unique_ptr<RecordingApp> m_app;
    CDtpDocument* m_doc = nullptr;
    CMainFrame* m_frame = nullptr;
    int m_slept = 0;
};

} // namespace mftest
