/*
 * Hands the picture to BoundedChild as a request to run gemtopnm and passes its result code on
 * unchanged.
 */
#include "adapters/imaging/GemImgRun.h"

#include "adapters/imaging/BoundedChild.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

int GemImgRun::Render(const QByteArray& img, QByteArray* pPixmap)
{
    if (!pPixmap)
        return ImageKitError::kInvalidParameter;
    BoundedChild::Request request;
    request.program = QStringLiteral("gemtopnm");
    request.arguments = {QStringLiteral("picture.img")};
    request.files = {{QStringLiteral("picture.img"), img}};
    // This file is not an argument of gemtopnm: BoundedChild sends the tool's standard output into
    // it and reads it back.
    request.output = QStringLiteral("picture.pnm");
    request.bOutputIsStandardOutput = true;
    // Three bytes a pixel within the pixel limit, and the header.
    request.nMaxOutput = MagickRuntime::kMaxPixels * 3 + 64;
    return BoundedChild::Run(request, pPixmap);
}
