// The document's PDF export: every page as a JPEG picture in a scratch folder, then one PDF of
// the pictures in page order, made on a worker thread while a progress dialog shows.
#include "document/CDtpDocument.h"
#include "publishing/PublishingCommands.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/pdf/PageToPdf.h"
#include "settings/CWorkFolders.h"
#include "framework/wnd/CCmdUI.h"
#include "publishing/CProgressBar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The value the program hands the PDF module with every job list.
constexpr int kPdfOption = 48;

// The scratch folder's page pictures, page 1 first: "page<n>.jpg" ordered by n, so page 10
// follows page 9.
QStringList ListPagePictures(const QString& folder)
{
    QStringList pictures;
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (info.isHidden() || !name.right(3).toLower().endsWith(u"jpg") ||
            name.compare(u"desktop.ini", Qt::CaseInsensitive) == 0 ||
            name.compare(u"Thumbs.db", Qt::CaseInsensitive) == 0)
            continue;
        pictures.append(info.absoluteFilePath());
    }
    // By page number; any other picture after the pages, by name.
    static const QRegularExpression pageName(QStringLiteral("^page(\\d+)\\.jpg$"),
                                             QRegularExpression::CaseInsensitiveOption);
    auto number = [](const QString& file) {
        const QRegularExpressionMatch m = pageName.match(QFileInfo(file).fileName());
        bool ok = false;
        const qlonglong n = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
        return ok ? n : std::numeric_limits<qlonglong>::max();
    };
    std::stable_sort(pictures.begin(), pictures.end(), [&](const QString& a, const QString& b) {
        const qlonglong na = number(a), nb = number(b);
        return na != nb ? na < nb : a < b;
    });
    return pictures;
}

} // namespace

BOOL CDtpDocument::MakePdf(const QStringList& pictures, const CString& folder, const CString& name)
{
    const QString output = QString(folder) + u'/' + QString(name) + QStringLiteral(".pdf");
    if (!QDir().mkpath(QString(folder)) || pictures.isEmpty())
        return FALSE;
    const QByteArray outputBytes = QFile::encodeName(output);
    QList<PdfJobRecord*> jobs;
    jobs.reserve(pictures.size());
    for (const QString& picture : pictures) {
        auto* pJob = new PdfJobRecord;
        pJob->nType = 1;
        pJob->picturePath = QFile::encodeName(picture);
        pJob->pdfPath = outputBytes;
        jobs.append(pJob);
    }
    int nResult = 0;
    {
        CProgressBar dlg(nullptr);
        dlg.SetJobs(&jobs, kPdfOption);
        dlg.DoModal();
        // Closing the dialog does not stop the worker: the job list lives until it is done.
        nResult = dlg.WaitForWorker();
    }
    qDeleteAll(jobs);
    return nResult ? TRUE : FALSE;
}

BOOL CDtpDocument::MakePdfPages(const CString& path)
{
    const QString userDir = QString(UserDir());
    if (userDir.isEmpty())
        return FALSE;
    const QString scratch = userDir + QStringLiteral("PDFTemp");
    QDir().mkpath(scratch);
    SavePageJpgs(CString(scratch + QStringLiteral(".pdf")), ImageFileWriter::kFormatJpg);
    const QStringList pictures = ListPagePictures(scratch);

    const QString chosen = QString(path);
    const qsizetype slash = chosen.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? chosen.left(slash) : QDir::currentPath();
    const QString file = slash >= 0 ? chosen.mid(slash + 1) : chosen;
    // The dialog gives the name its ".pdf".
    const QString name = file.left(qMax<qsizetype>(0, file.size() - 4));
    return MakePdf(pictures, CString(folder), CString(name));
}

void PublishingCommands::OnExportPdf()
{
    const QString scratch = QString(CDtpDocument::UserDir()) + QStringLiteral("PDFTemp");
    if (!CDtpDocument::UserDir().IsEmpty() && QFileInfo(scratch).isDir())
        CDtpDocument::DeleteFolder(CString(scratch), TRUE);
    CString initialDir;
    if (CWorkFolders* pFolders = CWorkFolders::Get())
        initialDir = pFolders->m_strProjectsDir;
    CString path;
    if (!CDtpDocument::PromptExportPath(CString(u"pdf|*.pdf||"), CString(u"pdf"), path, initialDir))
        return;
    m_doc.MakePdfPages(path);
}
