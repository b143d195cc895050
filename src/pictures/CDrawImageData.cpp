// Helpers of the picture object's data: the picture encoders, the held enhanced metafile and
// the restoring of business-card picture files.
#include "pictures/CDrawImage.h"

#include "pictures/PictureScrambler.h"

#include "framework/gdiplus/ImageCodecInfo.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

int CDrawImage::GetEncoderClsid(const WCHAR* mimeType, Gdiplus::GUID* pClsid)
{
    UINT nEncoders = 0, nSize = 0;
    Gdiplus::GetImageEncodersSize(&nEncoders, &nSize);
    if (nSize == 0)
        return -1;
    // The records fill the size the layer asked for; at least one record per encoder.
    const size_t nBytes = std::max<size_t>(nSize, size_t(nEncoders) * sizeof(Gdiplus::ImageCodecInfo));
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[nBytes]);
    if (!buffer)
        return -1;
    auto* pInfo = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
    if (Gdiplus::GetImageEncoders(nEncoders, nSize, pInfo) != Gdiplus::Ok)
        return -1;
    const QString wanted = mimeType ? QString::fromUtf16(mimeType) : QString();
    for (UINT i = 0; i < nEncoders; ++i) {
        if (pInfo[i].MimeType && QString::fromUtf16(pInfo[i].MimeType) == wanted) {
            if (pClsid)
                *pClsid = pInfo[i].Clsid;
            return int(i);
        }
    }
    return -1;
}

void CDrawImage::DeleteEmfHandle()
{
    if (!m_hEnhMetaFile)
        return;
    ::DeleteEnhMetaFile(m_hEnhMetaFile);
    m_hEnhMetaFile = nullptr;
}

BOOL CDrawImage::UnscramblePictureFile(const CString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    QByteArray data = file.readAll();
    const bool bRead = file.error() == QFileDevice::NoError;
    file.close();
    if (!bRead || !PictureScrambler::Unscramble(data))
        return FALSE;
    // Written beside the file and renamed over it, so a failed write leaves the file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return FALSE;
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return FALSE;
    }
    return out.commit() ? TRUE : FALSE;
}
