// The desktop's knowledge of the program: the document types with their names, extensions and
// icon, and the program's entry that opens them, kept in the user's XDG data folder.
#include "app/CDtpApp.h"

#include "framework/dib/PngReader.h"
#include "settings/ProgramFolders.h"
#include "framework/docview/CDocTemplate.h"
#include "framework/paths/DataPath.h"
#include "framework/shell/XdgRegistration.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

namespace {

constexpr const char16_t* kDesktopId = u"velmet";
constexpr const char16_t* kDocumentIcon = u"application-x-velmet-document";
// Every document is a compound file: these are its first eight bytes.
constexpr char kCompoundFileMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

QString IconFolder() { return DataPath::FindCaseInsensitive(QString(g_strProgDir), QStringLiteral("icons")); }

} // namespace

void CDtpApp::RegisterShellFileTypes()
{
    CString title, typeName;
    if (POSITION pos = GetFirstDocTemplatePosition()) {
        if (CDocTemplate* pTemplate = GetNextDocTemplate(pos)) {
            pTemplate->GetDocString(title, CDocTemplate::windowTitle);
            pTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
        }
    }
    XdgRegistrationRequest request;
    request.id = QString::fromUtf16(kDesktopId);
    request.name = title;
    request.genericName = typeName;
    request.executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (request.name.isEmpty() || request.executable.isEmpty())
        return;
    request.categories = {QStringLiteral("Graphics"), QStringLiteral("Publishing")};
    request.iconFolder = IconFolder();
    request.documentIcon = QString::fromUtf16(kDocumentIcon);
    request.magic = QByteArray(kCompoundFileMagic, 8);
    request.magicSuperType = QStringLiteral("application/x-ole-storage");
    for (const DocFamily& family : DocumentFamilies()) {
        XdgMimeType type;
        type.type = QStringLiteral("application/x-velmet-") + QString(family.ext).toLower();
        type.comment = QString(typeName) + QStringLiteral(" (") + QString(family.label) + u')';
        type.globs = {QStringLiteral("*.") + QString(family.ext).toLower(),
                      QStringLiteral("*.") + QString(family.oldExt).toLower()};
        request.types.push_back(type);
    }
    XdgRegistration::Apply(request);
}

void CDtpApp::SetProgramIcon()
{
    constexpr int kMaxIconSide = 1024;
    const QString folder = IconFolder();
    if (folder.isEmpty())
        return;
    QIcon icon;
    for (const int size : XdgRegistration::kIconSizes) {
        // Read by Qt's own PNG decoder: QIcon's reading of a file asks every image plugin first.
        QFile file(QDir(folder).filePath(QStringLiteral("velmet-%1.png").arg(size)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QImage picture = PngReader::Read(&file, kMaxIconSide);
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}
