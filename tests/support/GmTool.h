#pragma once
// Reads picture files with GraphicsMagick's command-line tool, an outside reader that checks
// what our writers produce.
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmet::test {

// Runs gm with the arguments; its standard output, or a null array when it failed.
inline QByteArray runGm(const QStringList& args)
{
    QProcess gm;
    gm.start(QStringLiteral("gm"), args);
    if (!gm.waitForFinished(30000) || gm.exitStatus() != QProcess::NormalExit || gm.exitCode() != 0)
        return {};
    return gm.readAllStandardOutput();
}

// The format gm reads a file as ("PCX", "TGA", "TIFF", ...), with its size: "PCX 30x20".
// Empty when gm cannot read it.
inline QString gmIdentify(const QString& path)
{
    return QString::fromLatin1(runGm({QStringLiteral("identify"), QStringLiteral("-format"), QStringLiteral("%m %wx%h"), path}))
        .trimmed();
}

// The picture as gm decodes it (handed over as PNG, which keeps alpha); null when it cannot.
inline QImage gmDecode(const QString& path)
{
    const QByteArray png = runGm({QStringLiteral("convert"), path, QStringLiteral("png:-")});
    return png.isEmpty() ? QImage() : QImage::fromData(png, "PNG");
}

} // namespace velmet::test
