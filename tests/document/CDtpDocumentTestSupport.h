#pragma once
// Shared pieces of the document tests: a scratch folder, message-box and dialog hooks, new
// documents of a kind, hand-built "Contents" streams and their compound files.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/DocumentUserFolder.h"
#include "framework/core/Seam.h"
#include "framework/archive/CArchive.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/file/CMemFile.h"
#include "framework/storage/CStorage.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace doctest {

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_tmp.isValid());
        Seam<CDtpDocument::PasswordWork>::Set(64);
        Seam<DocumentUserFolder>::Set(CString(m_tmp.path() + QStringLiteral("/user/")));
        // Unexpected message boxes are answered and recorded rather than shown.
        m_boxes = std::make_unique<AfxMessageBoxHook>(IDOK);
        // An e-diary saved without a password is saved without one unless a test answers.
        Seam<CDtpDocument::PasswordPrompt>::Set([](CString&, CString&) { return int(IDCANCEL); });
    }
    void TearDown() override
    {
        Seam<CDtpDocument::SaveAsPrompt>::Set({});
        Seam<CDtpDocument::PasswordPrompt>::Set({});
        Seam<DocumentUserFolder>::Reset();
        Seam<CDtpDocument::PasswordWork>::Set(0);
        Seam<CStorage::WriteFailure>::Reset();
        m_boxes.reset();
    }

    QString path(const QString& name) const { return m_tmp.path() + u'/' + name; }

    // A new document of the kind with nPages A4 pages.
    static std::unique_ptr<CDtpDocument> NewDoc(int nKind, int nPages = 1)
    {
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnNewDocument());
        doc->m_nDocKind = nKind;
        for (int i = 0; i < nPages; ++i) {
            auto* page = new CDtpPage(doc->m_nPageWidth, doc->m_nPageHeight, 0, 0, FALSE);
            page->m_pDocument = doc.get();
            doc->m_pages.AddTail(page);
        }
        return doc;
    }

    static std::unique_ptr<CDtpDocument> EmptyDoc()
    {
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        return doc;
    }

    // The "Contents" stream of a compound file.
    static QByteArray Contents(const QString& file)
    {
        auto root = CStorage::OpenTransacted(file);
        return root->ReadStream(QStringLiteral("Contents"));
    }

    static QByteArray FileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Keeps a copy of a written document under build/test-output/documents/.
    static void KeepCopy(const QString& file, const QString& name)
    {
        const QString target = velmet::test::outputDir(QStringLiteral("documents")) + u'/' + name;
        QFile::remove(target);
        QFile::copy(file, target);
    }

    // Stream bytes written by fn (the archive's document is a scratch document at nLevel, for
    // page records).
    static QByteArray Stream(const std::function<void(CArchive&)>& fn, CDtpDocument* pDoc = nullptr)
    {
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            ar.m_pDocument = pDoc;
            fn(ar);
            ar.Close();
        }
        return mem.Detach();
    }

    // A compound file holding the stream as "Contents".
    QString WriteFixture(const QString& name, const QByteArray& contents) const
    {
        auto root = CStorage::CreateTemporary();
        root->WriteStream(QStringLiteral("Contents"), contents);
        const QString file = path(name);
        root->SaveAs(file);
        KeepCopy(file, name);
        return file;
    }

    // Saves doc at nLevel under name through the document's own Save As path.
    bool SaveAt(CDtpDocument& doc, const QString& name, int nLevel)
    {
        const QString file = path(name);
        Seam<CDtpDocument::SaveAsPrompt>::Set([&](CString& p, int& level, BOOL&) {
            p = CString(file);
            level = nLevel;
            return TRUE;
        });
        const BOOL ok = doc.DoSave(CString(), TRUE);
        Seam<CDtpDocument::SaveAsPrompt>::Set({});
        if (ok)
            KeepCopy(file, name);
        return ok;
    }

    // Texts of the message boxes shown so far.
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto& call : m_boxes->Calls())
            texts << call.text;
        return texts;
    }

    QTemporaryDir m_tmp;
    std::unique_ptr<AfxMessageBoxHook> m_boxes;
};

} // namespace doctest
