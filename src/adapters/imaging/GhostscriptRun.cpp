#include "adapters/imaging/GhostscriptRun.h"

#include "adapters/imaging/BoundedChild.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

int GhostscriptRun::Render(const QByteArray& eps, QByteArray* pPixmap)
{
    if (!pPixmap)
        return ImageKitError::kInvalidParameter;
    BoundedChild::Request request;
    request.program = QStringLiteral("gs");
    // The picture cannot reach files outside what it is given (-dSAFER), and its bitmap stays
    // inside the pixel limit, which the bounding box was checked against before.
    request.arguments = {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                         QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-r72"),
                         QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-dGraphicsAlphaBits=4"),
                         QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-sOutputFile=picture.ppm"),
                         QStringLiteral("-f"), QStringLiteral("picture.eps")};
    request.files = {{QStringLiteral("picture.eps"), eps}};
    request.output = QStringLiteral("picture.ppm");
    // Three bytes a pixel within the pixel limit, and the header.
    request.nMaxOutput = MagickRuntime::kMaxPixels * 3 + 64;
    return BoundedChild::Run(request, pPixmap);
}
