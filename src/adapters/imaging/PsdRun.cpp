#include "adapters/imaging/PsdRun.h"

#include "adapters/imaging/BoundedChild.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

namespace {

// The policy convert finds in the private folder: only the layered-picture reader and the
// pixmap writer, no delegates, no file lists, and our limits.
QByteArray Policy()
{
    return QByteArrayLiteral("<policymap>\n"
                             "  <policy domain=\"delegate\" rights=\"none\" pattern=\"*\"/>\n"
                             "  <policy domain=\"coder\" rights=\"none\" pattern=\"*\"/>\n"
                             "  <policy domain=\"coder\" rights=\"read\" pattern=\"PSD\"/>\n"
                             "  <policy domain=\"coder\" rights=\"write\" pattern=\"PPM\"/>\n"
                             "  <policy domain=\"path\" rights=\"none\" pattern=\"@*\"/>\n"
                             "  <policy domain=\"resource\" name=\"thread\" value=\"1\"/>\n"
                             "  <policy domain=\"resource\" name=\"memory\" value=\"1GiB\"/>\n"
                             "  <policy domain=\"resource\" name=\"map\" value=\"1GiB\"/>\n"
                             "  <policy domain=\"resource\" name=\"disk\" value=\"0\"/>\n")
           + "  <policy domain=\"resource\" name=\"width\" value=\"" + QByteArray::number(MagickRuntime::kMaxSide)
           + "\"/>\n  <policy domain=\"resource\" name=\"height\" value=\"" + QByteArray::number(MagickRuntime::kMaxSide)
           + "\"/>\n  <policy domain=\"resource\" name=\"area\" value=\"" + QByteArray::number(MagickRuntime::kMaxPixels)
           + "\"/>\n  <policy domain=\"resource\" name=\"time\" value=\""
           + QByteArray::number(MagickRuntime::DecodeTimeLimitMs() / 1000 + 1) + "\"/>\n</policymap>\n";
}

} // namespace

int PsdRun::Render(const QByteArray& psd, QByteArray* pPixmap)
{
    if (!pPixmap)
        return ImageKitError::kInvalidParameter;
    BoundedChild::Request request;
    request.program = QStringLiteral("convert");
    // The first image of the file is its composite; the format is named, never guessed.
    request.arguments = {QStringLiteral("psd:picture.psd[0]"), QStringLiteral("-flatten"),
                         QStringLiteral("ppm:picture.ppm")};
    request.files = {{QStringLiteral("picture.psd"), psd}, {QStringLiteral("policy.xml"), Policy()}};
    request.output = QStringLiteral("picture.ppm");
    request.folderVariables = {QStringLiteral("MAGICK_CONFIGURE_PATH"), QStringLiteral("MAGICK_TMPDIR")};
    // Sixteen-bit samples at most, within the pixel limit, and the header.
    request.nMaxOutput = MagickRuntime::kMaxPixels * 6 + 64;
    return BoundedChild::Run(request, pPixmap);
}
