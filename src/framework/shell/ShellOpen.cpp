#include "framework/shell/ShellOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

ShellOpen::Launcher& testLauncher()
{
    static ShellOpen::Launcher launcher;
    return launcher;
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// The detached program inherits none of our descriptors that matter: the instance lock, the
// request socket and the signal pipe are all opened close-on-exec.
bool launch(const QString& program, const QStringList& arguments, const QString& workingDir = {})
{
    if (const ShellOpen::Launcher& hook = testLauncher())
        return hook(program, arguments, workingDir);
    QString executable = program;
    if (!program.startsWith(u'/')) {
        executable = QStandardPaths::findExecutable(program);
        if (executable.isEmpty())
            return false;
    }
    return QProcess::startDetached(executable, arguments, workingDir);
}

} // namespace

QString ShellOpen::CheckedLink(const QString& link)
{
    const QString text = link.trimmed();
    if (text.isEmpty() || hasControlCharacter(text))
        return {};
    // Tolerant: links typed into a document may hold blanks or Chinese text unencoded.
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        if (url.host().isEmpty())
            return {};
    } else if (scheme == u"mailto") {
        if (url.path().isEmpty())
            return {};
    } else {
        return {};
    }
    return QString::fromLatin1(url.toEncoded());
}

bool ShellOpen::OpenLink(const QString& link)
{
    const QString checked = CheckedLink(link);
    if (checked.isEmpty())
        return false;
    return launch(QStringLiteral("xdg-open"), {checked});
}

bool ShellOpen::OpenPath(const QString& absolutePath)
{
    // Only a real absolute path: no "~", no ":/" resource names, no URLs, nothing relative.
    if (!absolutePath.startsWith(u'/') || absolutePath.contains(QChar(0)))
        return false;
    const QString path = QDir::cleanPath(absolutePath);
    if (!QFileInfo::exists(path))
        return false;
    return launch(QStringLiteral("xdg-open"), {path});
}

bool ShellOpen::StartProgram(const QString& programPath, const QStringList& arguments, const QString& workingDir)
{
    if (!programPath.startsWith(u'/') || programPath.contains(QChar(0)))
        return false;
    const QFileInfo info(programPath);
    if (!info.isFile() || !info.isExecutable())
        return false;
    if (!workingDir.isEmpty() && !QFileInfo(workingDir).isDir())
        return false;
    return launch(QDir::cleanPath(programPath), arguments, workingDir);
}

void ShellOpen::SetLauncherForTest(Launcher launcher) { testLauncher() = std::move(launcher); }
