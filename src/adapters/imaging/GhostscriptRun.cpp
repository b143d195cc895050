#include "adapters/imaging/GhostscriptRun.h"

#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

int GhostscriptRun::Render(const QByteArray& eps, QByteArray* pPixmap)
{
    if (!pPixmap)
        return ImageKitError::kInvalidParameter;
    pPixmap->clear();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (program.isEmpty())
        return ImageKitError::kFormatNotSupported;
    QTemporaryDir dir;
    if (!dir.isValid())
        return ImageKitError::kFileWrite;
    const QString input = dir.filePath(QStringLiteral("picture.eps"));
    const QString output = dir.filePath(QStringLiteral("picture.ppm"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(eps) != eps.size())
            return ImageKitError::kFileWrite;
    }
    const int limitMs = MagickRuntime::DecodeTimeLimitMs();
    QProcess gs;
    gs.setProgram(program);
    // The picture cannot reach files outside what it is given (-dSAFER), and its bitmap stays
    // inside the pixel limit, which the bounding box was checked against before.
    gs.setArguments({QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-r72"),
                     QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
                     QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-sOutputFile=") + output,
                     QStringLiteral("-f"), input});
    gs.setWorkingDirectory(dir.path());
    gs.setStandardInputFile(QProcess::nullDevice());
    gs.setStandardOutputFile(QProcess::nullDevice());
    gs.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t seconds = rlim_t(limitMs / 1000 + 1);
    gs.setChildProcessModifier([seconds] {
        // A second line behind the wait below: the child's memory and processor time.
        const rlimit memory{rlim_t(kMaxAddressSpace), rlim_t(kMaxAddressSpace)};
        setrlimit(RLIMIT_AS, &memory);
        const rlimit cpu{seconds, seconds};
        setrlimit(RLIMIT_CPU, &cpu);
    });
    gs.start();
    if (!gs.waitForStarted())
        return ImageKitError::kFormatNotSupported;
    if (!gs.waitForFinished(limitMs)) {
        gs.kill();
        gs.waitForFinished(-1);
        return ImageKitError::kFileFormat;
    }
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0)
        return ImageKitError::kFileFormat;
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return ImageKitError::kFileFormat;
    // Three bytes a pixel within the pixel limit, and the header.
    if (file.size() > MagickRuntime::kMaxPixels * 3 + 64)
        return ImageKitError::kInvalidSize;
    *pPixmap = file.readAll();
    return pPixmap->isEmpty() ? ImageKitError::kFileFormat : ImageKitError::kSuccess;
}
