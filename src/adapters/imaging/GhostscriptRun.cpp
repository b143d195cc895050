#include "adapters/imaging/GhostscriptRun.h"

#include "adapters/imaging/BoundedChild.h"
#include "adapters/imaging/EpsBoundingBox.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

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
    // The picture cannot reach files outside what it is given (-dSAFER). Its page is the
    // checked box at one pixel a point, which no page size or resolution it sets can change;
    // every page begins moved so that the box's corner is the page's.
    const QString origin = QStringLiteral("<< /BeginPage { pop %1 %2 translate } >> setpagedevice")
                               .arg(-box.left(), 0, 'g', 17)
                               .arg(-box.top(), 0, 'g', 17);
    BoundedChild::Request request;
    request.program = QStringLiteral("gs");
    request.arguments = {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                         QStringLiteral("-dNOPAUSE"), QStringLiteral("-r72"),
                         QStringLiteral("-g%1x%2").arg(size.width()).arg(size.height()),
                         QStringLiteral("-dFIXEDMEDIA"), QStringLiteral("-dFIXEDRESOLUTION"),
                         QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
                         QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-sOutputFile=picture.ppm"),
                         QStringLiteral("-c"), origin, QStringLiteral("-f"), QStringLiteral("picture.eps")};
    request.files = {{QStringLiteral("picture.eps"), eps}};
    request.output = QStringLiteral("picture.ppm");
    // Its own scratch files (bands of a large page) go into the private folder, removed with it.
    request.folderVariables = {QStringLiteral("TMPDIR")};
    // The child may write up to one byte past its allowance (so that a larger output is told
    // from a full one): MaxFileBytes in all.
    request.nMaxOutput = MaxFileBytes() - 1;
    return BoundedChild::Run(request, pPixmap);
}
