// The fast PNG encoder: true-colour pictures read back exactly (by Qt's reader and by
// GraphicsMagick's), as the colour type the picture's format asks for, with its resolution and
// text; other formats and failing devices refused.
#include "adapters/imaging/PngWriter.h"

#include "support/GmTool.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

using velmet::test::gmDecode;

// A page-like picture: flat paper, shapes with soft edges, a gradient and a band of noise, so
// that every filter the encoder might choose meets runs, edges and unpredictable rows.
QImage Picture(QImage::Format format, int width = 301, int height = 173)
{
    QImage image(width, height, format);
    image.fill(format == QImage::Format_ARGB32 ? QColor(0, 0, 0, 0) : QColor(Qt::white));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(200, 30, 60, 255));
    gradient.setColorAt(1, QColor(20, 90, 220, 120));
    p.setBrush(gradient);
    p.setPen(QPen(QColor(10, 10, 10, 200), 3));
    p.drawEllipse(QRectF(10.5, 12.25, width * 0.6, height * 0.7));
    p.drawRoundedRect(QRectF(width * 0.5, 20, width * 0.4, height * 0.5), 12, 12);
    p.end();
    std::mt19937 random(7);
    for (int y = height - 20; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(int(random() & 0xFF), int(random() & 0xFF), int(random() & 0xFF),
                                       format == QImage::Format_ARGB32 ? int(random() & 0xFF) : 255));
    return image;
}

QByteArray Encode(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(PngWriter::Write(image, &buffer));
    return buffer.data();
}

// Every pixel of two pictures, as non-premultiplied ARGB.
int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            n += x.pixel(col, row) != y.pixel(col, row);
    return n;
}

// A device that takes the first limit bytes and then fails.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override
    {
        if (m_written + n > m_limit)
            return -1;
        m_written += n;
        return n;
    }

private:
    qint64 m_limit;
    qint64 m_written = 0;
};

} // namespace

TEST(PngWriter, TrueColourPicturesReadBackExactlyAsTheirOwnColourType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QImage::Format format;
        int colourType; // in the IHDR chunk: 2 RGB, 6 RGB with alpha
    };
    for (const Case& c : {Case{"opaque", QImage::Format_RGB32, 2}, Case{"with alpha", QImage::Format_ARGB32, 6}}) {
        SCOPED_TRACE(c.name);
        const QImage image = Picture(c.format);
        const QByteArray png = Encode(image);
        ASSERT_GT(png.size(), 33);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        EXPECT_EQ(int(uchar(png[24])), 8) << "bits per channel";
        EXPECT_EQ(int(uchar(png[25])), c.colourType);
        EXPECT_TRUE(png.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));

        const QImage back = QImage::fromData(png, "PNG");
        EXPECT_EQ(Differences(image, back), 0) << "Qt's reader";
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        file.close();
        EXPECT_EQ(Differences(image, gmDecode(path)), 0) << "GraphicsMagick's reader";

        // The same pixels as Qt's own writer gives.
        QBuffer qt;
        qt.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&qt, "PNG"));
        EXPECT_EQ(Differences(QImage::fromData(qt.data(), "PNG"), back), 0);
    }
}

TEST(PngWriter, ResolutionAndTextGoWithThePicture)
{
    QImage image = Picture(QImage::Format_RGB32, 40, 30);
    image.setDotsPerMeterX(11811); // 300 dots an inch
    image.setDotsPerMeterY(5906);
    image.setText(QStringLiteral("Title"), QStringLiteral("page 1"));
    image.setText(QStringLiteral("Description"), QStringLiteral("生日快樂 card"));
    const QImage back = QImage::fromData(Encode(image), "PNG");
    EXPECT_EQ(back.dotsPerMeterX(), 11811);
    EXPECT_EQ(back.dotsPerMeterY(), 5906);
    EXPECT_EQ(back.text(QStringLiteral("Title")), QStringLiteral("page 1"));
    EXPECT_EQ(back.text(QStringLiteral("Description")), QStringLiteral("生日快樂 card"));

    // One row, one column, and a row wider than the picture is tall.
    for (QSize size : {QSize(1, 1), QSize(1, 50), QSize(700, 1)}) {
        const QImage small = Picture(QImage::Format_RGB32, size.width(), size.height());
        EXPECT_EQ(Differences(small, QImage::fromData(Encode(small), "PNG")), 0) << size.width() << "x" << size.height();
    }
}

TEST(PngWriter, OtherFormatsAndFailingDevicesAreRefused)
{
    for (QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Mono, QImage::Format_RGB888,
                                  QImage::Format_ARGB32_Premultiplied, QImage::Format_Grayscale8}) {
        EXPECT_FALSE(PngWriter::CanWrite(format)) << format;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_FALSE(PngWriter::Write(QImage(8, 8, format), &buffer)) << format;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(PngWriter::Write(QImage(), &buffer));
    EXPECT_FALSE(PngWriter::Write(Picture(QImage::Format_RGB32), nullptr));
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(PngWriter::Write(Picture(QImage::Format_RGB32), &readOnly));

    // A device that fails at the start, in the header, or partway through the pixels.
    const QImage image = Picture(QImage::Format_RGB32);
    const qint64 whole = Encode(image).size();
    for (qint64 limit : {qint64(0), qint64(20), whole / 2, whole - 1}) {
        FailingDevice device(limit);
        EXPECT_FALSE(PngWriter::Write(image, &device)) << "failing after " << limit << " bytes";
    }
    FailingDevice roomy(whole);
    EXPECT_TRUE(PngWriter::Write(image, &roomy));
}
