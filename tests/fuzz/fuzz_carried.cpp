// Any bytes as the "Contents" stream of a document read on a machine with a populated picture
// library and add-in library and the application present, so that carried pictures are met:
// reading never fails outside the framework's exceptions, and never writes, adds or removes a
// file of the libraries or of the user's data folder.
//
// The seed corpus in corpus/carried/ holds streams of documents that carry pictures under
// plain names, under the names of the library's own pack and index files, and imported ones.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "framework/archive/CArchive.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/except/CException.h"
#include "framework/file/CMemFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "fuzz_carried";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>"));
    }
    return files;
}

// The data folder: libraries with pack and index files, a picture, a main CFG.
const QString& Root()
{
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        const QString r = d->path();
        g_strProgDir = CString(r + QStringLiteral("/prog/"));
        g_strUserDir = CString(r + QStringLiteral("/user/"));
        g_strLibsDir = CString(r + QStringLiteral("/prog/Libs"));
        g_strAddInLibsDir = CString(r + QStringLiteral("/user/AddIn/Libs"));
        g_strUserIni = CString(r + QStringLiteral("/user/VELMET.INI"));
        g_strExeName = CString(u"VELMET");
        for (const QString& lib : {QString(g_strLibsDir), QString(g_strAddInLibsDir)}) {
            WriteFile(lib + QStringLiteral("/BMPIDX.DAT"), QByteArray(64, '\x11'));
            WriteFile(lib + QStringLiteral("/PACKBMP.DAT"), QByteArray(256, '\x22'));
            WriteFile(lib + QStringLiteral("/VMMIDX.DAT"), QByteArray(64, '\x33'));
            WriteFile(lib + QStringLiteral("/PACKVMM.DAT"), QByteArray(256, '\x44'));
            WriteFile(lib + QStringLiteral("/PEMIDX.DAT"), QByteArray(64, '\x55'));
            WriteFile(lib + QStringLiteral("/PACKPEM.DAT"), QByteArray(256, '\x66'));
            WriteFile(lib + QStringLiteral("/CLIP.PNG"), QByteArray("not a picture"));
        }
        WriteFile(r + QStringLiteral("/user/AddIn/Libs/Import/photo.png"), QByteArray("an earlier import"));
        WriteFile(r + QStringLiteral("/user/VELMETU.CFG"), QByteArray("\xFF\xFE[\0A\0A\0]\0", 10));
        return d;
    }();
    static const QString root = dir->path();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    app();
    static CDtpApp* application = new CDtpApp;
    (void)application;
    static AfxMessageBoxHook* boxes = new AfxMessageBoxHook(1);
    boxes->Clear();
    static const QMap<QString, QByteArray> before = Snapshot(Root());
    {
        auto doc = std::make_unique<CDtpDocument>(CDtpDocument::Scratch{});
        CMemFile file(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(data)), UINT(size));
        {
            CArchive ar(&file, CArchive::load);
            ar.m_pDocument = doc.get();
            try {
                doc->Serialize(ar);
            } catch (const CException&) {
            }
        }
        doc->DeleteContents();
    }
    if (Snapshot(Root()) != before)
        std::abort();
    return 0;
}
