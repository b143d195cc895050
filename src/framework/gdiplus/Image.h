#pragma once
// A picture: one or more frames (animated pictures keep one per time step),
// with its file format, resolution and the frame-delay property.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

class QImageReader;

namespace Gdiplus {

class Image {
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(const QString& filename);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromFile(const QString& filename);

    virtual Image* Clone() const;

    // Writes the active frame with the encoder of that id (GetImageEncoders).
    Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
    Status Save(const QString& filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);

    ImageType GetType() const;
    UINT GetWidth() const;
    UINT GetHeight() const;
    REAL GetHorizontalResolution() const { return m_dpiX; }
    REAL GetVerticalResolution() const { return m_dpiY; }
    Status GetPhysicalDimension(SizeF* size) const;
    Status GetBounds(RectF* srcRect, Unit* srcUnit) const;
    PixelFormat GetPixelFormat() const;
    Status GetRawFormat(GUID* format) const;

    UINT GetFrameDimensionsCount() const;
    Status GetFrameDimensionsList(GUID* dimensionIDs, UINT count) const;
    UINT GetFrameCount(const GUID* dimensionID) const;
    Status SelectActiveFrame(const GUID* dimensionID, UINT frameIndex);

    // Properties: the frame delays (hundredths of a second, one 32-bit value
    // per frame) and the loop count of animated pictures.
    UINT GetPropertyCount() const;
    Status GetPropertyIdList(UINT numOfProperty, PROPID* list) const;
    UINT GetPropertyItemSize(PROPID propId) const;
    // The item and its value, which follows the record in the same buffer.
    Status GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) const;

    Status GetLastStatus() const;

    // For the drawing layer and the imaging adapters.
    const QImage& FrameImage() const;
    QImage* MutableFrame();
    bool IsValid() const { return !m_frames.empty() && !m_frames[m_active].isNull(); }

    static PixelFormat PixelFormatOf(QImage::Format format);
    // The storage Qt uses for a pixel format; Format_Invalid when not supported.
    static QImage::Format QtFormatOf(PixelFormat format);
    // Image data in a form this layer keeps (unsupported Qt formats converted).
    static QImage Normalized(const QImage& image);

protected:
    Image();
    Status SetStatus(Status s) const;
    Status LoadFile(const QString& filename);
    Status LoadBytes(const QByteArray& bytes);
    Status LoadFrom(QImageReader& reader);
    void CopyFrom(const Image& other);

    std::vector<QImage> m_frames;
    std::vector<UINT> m_delays; // hundredths of a second, one per frame, when known
    int m_loopCount = -1;       // -1 when the file gives none
    size_t m_active = 0;
    GUID m_rawFormat{};
    REAL m_dpiX = 96;
    REAL m_dpiY = 96;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
