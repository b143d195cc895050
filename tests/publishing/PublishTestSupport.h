#pragma once
// A document, the program's HTML and EPUB templates and a main profile in a scratch user folder,
// shared by the HTML export, mail and EPUB tests. Nothing is started: the shell's launcher
// records what would have been opened.
#include "settings/CurrentDocumentKind.h"
#include "settings/PrintState.h"
#include "settings/ProgramFolders.h"
#include "app/AppTestSupport.h"
#include "app/CDtpApp.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DocumentUserFolder.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/shell/ShellOpen.h"
#include "publishing/CHtmlTempDlg.h"
#include "publishing/CReceiverDlg.h"
#include "resources/StringResources.h"
#include "support/ModalAnswer.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace publishtest {

inline QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Compares text with the golden file tests/fixtures/publishing/<name>; on a difference the
// text is left in the test output as <name> to compare and, when right, copy over.
inline void ExpectGolden(const QString& text, const QString& name)
{
    const QString golden = ReadText(velmet::test::fixturePath(QStringLiteral("publishing/") + name));
    if (golden != text) {
        QFile out(velmet::test::outputDir(QStringLiteral("publishing")) + u'/' + name);
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    EXPECT_EQ(golden.toStdString(), text.toStdString()) << name.toStdString();
}

// Stands in for the user of the HTML settings and the recipient dialogs.
inline void AnswerPublishDialogs(const ModalDialogHook::AnswerFn& fn)
{
    velmet::test::AnswerModalOf<CHtmlTempDlg, CReceiverDlg>(fn);
}

class PublishTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_dir.isValid());
        m_saved = {g_strUserDir, g_strHtmlReadyDir, g_strEpubReadyDir, g_strProgDir};
        m_savedKind = g_nDocType;
        m_savedRow = g_nNameListRow;
        m_user = m_dir.path() + QStringLiteral("/user/");
        m_out = m_dir.path() + QStringLiteral("/out/");
        QDir().mkpath(m_user);
        QDir().mkpath(m_out);
        g_strUserDir = m_user;
        g_strProgDir = m_user;
        g_strHtmlReadyDir = velmet::test::sourceDir() + QStringLiteral("/data/HtmlReady/");
        g_strEpubReadyDir = velmet::test::sourceDir() + QStringLiteral("/data/EpubReady/");
        m_app.m_strCfgPath = m_user + QStringLiteral("VELMETU.CFG");
        m_app.m_strGifTemplatePath = m_user + QStringLiteral("GifTemplateU.cfg");
        m_app.m_strFramePath = m_user + QStringLiteral("FRAME.CFG");
        m_app.m_strDetailCatyPath = m_user + QStringLiteral("DetailCatyU.cfg");
        apptest::WriteFile(m_app.m_strCfgPath,
                           apptest::CfgBytes(QStringLiteral("[HTML_SIGN]\r\nSIGN01=600\r\n\r\n[HTML_CARD]\r\nCARD01=500\r\n\r\n"
                                                            "[HTML_DIARY]\r\ndiary01=600\r\nDIARY02=600\r\n\r\n"
                                                            "[XHTML_REPORT]\r\nxhreport0001=800\r\n\r\n")));
        for (const QString& other : {m_app.m_strGifTemplatePath, m_app.m_strFramePath, m_app.m_strDetailCatyPath})
            apptest::WriteFile(other, apptest::CfgBytes(QStringLiteral("[NONE]\r\n")));
        {
            AfxMessageBoxHook quiet(IDOK);
            m_app.CreateProfiles();
            EXPECT_TRUE(quiet.Calls().empty());
        }
        ShellOpen::SetLauncher([this](const QString& program, const QStringList& arguments, const QString&) {
            m_launched.append(QStringList{program} + arguments);
            return true;
        });
        m_doc.m_bAutoDelete = FALSE;
        SetKind(1);
    }
    void TearDown() override
    {
        Seam<CDtpDocument::ExportChooser>::Set({});
        AnswerPublishDialogs({});
        Seam<CDtpDocument::EpubPathPrompt>::Set({});
        Seam<DocumentUserFolder>::Reset();
        ShellOpen::SetLauncher({});
        m_app.DeleteProfiles();
        g_strUserDir = m_saved[0];
        g_strHtmlReadyDir = m_saved[1];
        g_strEpubReadyDir = m_saved[2];
        g_strProgDir = m_saved[3];
        g_nDocType = m_savedKind;
        g_nNameListRow = m_savedRow;
    }

    void SetKind(int nKind)
    {
        m_doc.m_nDocKind = nKind;
        g_nDocType = nKind;
    }
    CDtpPage* AddPage(int cx, int cy, bool entryStart = false)
    {
        auto* page = new CDtpPage(cx, cy, 0, 0, FALSE);
        page->m_pDocument = &m_doc;
        page->m_bEntryStart = entryStart || m_doc.m_pages.IsEmpty();
        m_doc.m_pages.AddTail(page);
        return page;
    }
    CDrawRect* AddLink(CDtpPage* page, const CRect& position, const QString& link)
    {
        auto* rect = new CDrawRect(position);
        rect->m_pDocument = &m_doc;
        rect->m_strHyperlink = CString(link);
        page->AddObject(rect);
        return rect;
    }

    // No real message box ever opens; a test that looks at its messages sets a hook of its own.
    AfxMessageBoxHook m_quietBoxes{IDOK};
    QTemporaryDir m_dir;
    QString m_user, m_out;
    std::vector<CString> m_saved;
    int m_savedKind = 0;
    int m_savedRow = 0;
    CDtpApp m_app;
    CDtpDocument m_doc;
    QList<QStringList> m_launched;
};

} // namespace publishtest
