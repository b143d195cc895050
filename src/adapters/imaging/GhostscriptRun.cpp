#include "adapters/imaging/GhostscriptRun.h"

#include "adapters/imaging/EpsBoundingBox.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

qint64 GhostscriptRun::MaxFileBytes()
{
    return MagickRuntime::kMaxPixels * 3 + 4096;
}

int GhostscriptRun::Render(const QByteArray& eps, const QRectF& box, QByteArray* pPixmap)
{
    if (!pPixmap)
        return ImageKitError::kInvalidParameter;
    pPixmap->clear();
    const QSize size = EpsBoundingBox::PixelSize(box);
    if (size.isEmpty() || size.width() > MagickRuntime::kMaxSide || size.height() > MagickRuntime::kMaxSide ||
        qint64(size.width()) * size.height() > MagickRuntime::kMaxPixels)
        return ImageKitError::kInvalidSize;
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
    // The picture cannot reach files outside what it is given (-dSAFER). Its page is the
    // checked box at one pixel a point, which no page size or resolution it sets can change;
    // every page begins moved so that the box's corner is the page's.
    const QString origin = QStringLiteral("<< /BeginPage { pop %1 %2 translate } >> setpagedevice")
                               .arg(-box.left(), 0, 'g', 17)
                               .arg(-box.top(), 0, 'g', 17);
    gs.setArguments({QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-r72"),
                     QStringLiteral("-g%1x%2").arg(size.width()).arg(size.height()),
                     QStringLiteral("-dFIXEDMEDIA"), QStringLiteral("-dFIXEDRESOLUTION"),
                     QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
                     QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-sOutputFile=") + output,
                     QStringLiteral("-c"), origin, QStringLiteral("-f"), input});
    gs.setWorkingDirectory(dir.path());
    // Its own scratch files (bands of a large page) go into the same folder, removed with it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    gs.setProcessEnvironment(environment);
    gs.setStandardInputFile(QProcess::nullDevice());
    gs.setStandardOutputFile(QProcess::nullDevice());
    gs.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t seconds = rlim_t(limitMs / 1000 + 1);
    const rlim_t fileBytes = rlim_t(MaxFileBytes());
    gs.setChildProcessModifier([seconds, fileBytes] {
        // A second line behind the wait below: the child's memory and processor time; and the
        // size of any file it writes (a picture that keeps adding pages is stopped there).
        const rlimit memory{rlim_t(kMaxAddressSpace), rlim_t(kMaxAddressSpace)};
        setrlimit(RLIMIT_AS, &memory);
        const rlimit cpu{seconds, seconds};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit file{fileBytes, fileBytes};
        setrlimit(RLIMIT_FSIZE, &file);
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
    if (file.size() > MaxFileBytes())
        return ImageKitError::kInvalidSize;
    *pPixmap = file.readAll();
    return pPixmap->isEmpty() ? ImageKitError::kFileFormat : ImageKitError::kSuccess;
}
