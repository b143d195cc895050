/*
 * Runs a converter on files written to a temporary folder and gives back the bytes of its output
 * file. Run goes from lookup to folder, input files, limits, start, wait and read-back, and each
 * step that fails returns its own ImageKitError code at once. The folder lives as long as the call
 * and is removed with whatever the child left in it.
 */
#include "adapters/imaging/BoundedChild.h"

#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

int BoundedChild::Run(const Request& request, QByteArray* pOutput)
{
    if (!pOutput)
        return ImageKitError::kInvalidParameter;
    // Cleared up front, so the error returns below leave an empty output rather than old bytes.
    pOutput->clear();
    const QString program = QStandardPaths::findExecutable(request.program);
    if (program.isEmpty())
        return ImageKitError::kFormatNotSupported;
    QTemporaryDir dir;
    if (!dir.isValid())
        return ImageKitError::kFileWrite;
    for (const auto& [name, bytes] : request.files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return ImageKitError::kFileWrite;
    }
    const QString output = dir.filePath(request.output);
    const int limitMs = MagickRuntime::DecodeTimeLimitMs();
    QProcess child;
    child.setProgram(program);
    child.setArguments(request.arguments);
    child.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : request.folderVariables)
        environment.insert(variable, dir.path());
    child.setProcessEnvironment(environment);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardOutputFile(request.bOutputIsStandardOutput ? output : QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    // Rounded up past the wait: 2500 ms gives 3 seconds, and so does 2000 ms, so a single busy
    // thread meets the wait first.
    const rlim_t seconds = rlim_t(limitMs / 1000 + 1);
    // One byte past the allowance still fits, so that a larger output is told from a full one.
    const rlim_t fileBytes = rlim_t(request.nMaxOutput + 1);
    // Runs in the child between fork and exec, so it may do no more than plain system calls; the
    // values are worked out beforehand and captured by copy. The limits stay in force for the
    // converter.
    child.setChildProcessModifier([seconds, fileBytes] {
        // A second line behind the wait below: the child's memory, processor time and files.
        const rlimit memory{rlim_t(kMaxAddressSpace), rlim_t(kMaxAddressSpace)};
        setrlimit(RLIMIT_AS, &memory);
        const rlimit cpu{seconds, seconds};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit files{fileBytes, fileBytes};
        setrlimit(RLIMIT_FSIZE, &files);
    });
    child.start();
    if (!child.waitForStarted())
        return ImageKitError::kFormatNotSupported;
    if (!child.waitForFinished(limitMs)) {
        child.kill();
        // Waits without a limit so that the child is gone before its folder is removed.
        child.waitForFinished(-1);
        return ImageKitError::kFileFormat;
    }
    // A child stopped by its limits (a file grown past its allowance among them) failed.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return ImageKitError::kFileFormat;
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return ImageKitError::kFileFormat;
    // With an allowance of 100 bytes the child may write 101: a file of 100 is read, one of 101
    // gives kInvalidSize.
    if (file.size() > request.nMaxOutput)
        return ImageKitError::kInvalidSize;
    *pOutput = file.readAll();
    return pOutput->isEmpty() ? ImageKitError::kFileFormat : ImageKitError::kSuccess;
}
