#include "framework/shell/ShellOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

ShellOpen::Launcher& installedLauncher()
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

// Starts the executable as a child whose end is watched: a failure soon after the start is
// handed to onFailure from the event loop (outside the process object's own signal). The child
// writes to our output and reads nothing; it belongs to the application, which ends it when the
// program ends (a program it started in turn goes on).
bool startWatched(const QString& executable, const QStringList& arguments, const QString& workingDir,
                  ShellOpen::FailureHandler onFailure)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(executable);
    process->setArguments(arguments);
    if (!workingDir.isEmpty())
        process->setWorkingDirectory(workingDir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto clock = std::make_shared<QElapsedTimer>();
    QObject::connect(process, &QProcess::finished, process,
                     [process, clock, onFailure = std::move(onFailure)](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         const bool failed = status != QProcess::NormalExit || exitCode != 0;
                         if (failed && clock->elapsed() < ShellOpen::kLaunchFailureMs)
                             QTimer::singleShot(0, QCoreApplication::instance(), onFailure);
                     });
    clock->start();
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

// The detached program inherits none of our descriptors that matter: the instance lock, the
// request socket and the signal pipe are all opened close-on-exec.
bool launch(const QString& program, const QStringList& arguments, const QString& workingDir = {},
            ShellOpen::FailureHandler onFailure = {})
{
    if (const ShellOpen::Launcher& installed = installedLauncher())
        return installed(program, arguments, workingDir);
    QString executable = program;
    if (!program.startsWith(u'/')) {
        executable = QStandardPaths::findExecutable(program);
        if (executable.isEmpty())
            return false;
    }
    if (onFailure && QCoreApplication::instance())
        return startWatched(executable, arguments, workingDir, std::move(onFailure));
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

bool ShellOpen::OpenLink(const QString& link, FailureHandler onFailure)
{
    const QString checked = CheckedLink(link);
    if (checked.isEmpty())
        return false;
    return launch(QStringLiteral("xdg-open"), {checked}, {}, std::move(onFailure));
}

bool ShellOpen::OpenPath(const QString& absolutePath, FailureHandler onFailure)
{
    // Only a real absolute path: no "~", no ":/" resource names, no URLs, nothing relative.
    if (!absolutePath.startsWith(u'/') || absolutePath.contains(QChar(0)))
        return false;
    const QString path = QDir::cleanPath(absolutePath);
    if (!QFileInfo::exists(path))
        return false;
    return launch(QStringLiteral("xdg-open"), {path}, {}, std::move(onFailure));
}

bool ShellOpen::StartProgram(const QString& programPath, const QStringList& arguments, const QString& workingDir,
                             FailureHandler onFailure)
{
    if (!programPath.startsWith(u'/') || programPath.contains(QChar(0)))
        return false;
    const QFileInfo info(programPath);
    if (!info.isFile() || !info.isExecutable())
        return false;
    if (!workingDir.isEmpty() && !QFileInfo(workingDir).isDir())
        return false;
    return launch(QDir::cleanPath(programPath), arguments, workingDir, std::move(onFailure));
}

void ShellOpen::SetLauncher(Launcher launcher) { installedLauncher() = std::move(launcher); }
