// The QR module: the symbol's size follows the text's length, the picture is the symbol with
// its margin at eight pixels a module, the text ends at its first zero byte, and what a reader
// decodes from the picture is the text itself.
#include "adapters/qr/QrMaker.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray WriteText(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("card.txt"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QFile::encodeName(path);
}

// What zbarimg reads from the picture, or an empty text when it reads nothing.
QByteArray Decode(const QString& png)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), png});
    if (!p.waitForFinished(20000))
        return {};
    QByteArray out = p.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

} // namespace

TEST(QrMaker, SymbolSizeGrowsWithTheText)
{
    struct Case {
        QByteArray text;
        int modules;   // 17 + 4 x version
    };
    const Case cases[] = {
        {"MECARD:N:A,B;TEL:1;;", 25},       // version 2 at medium correction
        {QByteArray(100, 'x'), 41},         // version 6
        {QByteArray(1000, 'x'), 121},       // version 26
        {QByteArray(2500, 'x'), 165},       // version 37: beyond medium correction, so low
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const QImage m = QrMaker::EncodeModules(c.text);
        ASSERT_FALSE(m.isNull());
        EXPECT_EQ(m.width(), c.modules);
        EXPECT_EQ(m.height(), c.modules);
        // The three finder patterns: dark corners at the top left, top right and bottom left.
        EXPECT_EQ(m.pixelColor(0, 0), Qt::black);
        EXPECT_EQ(m.pixelColor(c.modules - 1, 0), Qt::black);
        EXPECT_EQ(m.pixelColor(0, c.modules - 1), Qt::black);
        EXPECT_EQ(m.pixelColor(7, 7), Qt::white);   // the separator inside the top-left corner
    }
    EXPECT_TRUE(QrMaker::EncodeModules(QByteArray()).isNull());
    EXPECT_TRUE(QrMaker::EncodeModules(QByteArray(3000, 'x')).isNull());   // more than any symbol holds
}

TEST(QrMaker, PictureIsTheSymbolWithItsMargin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray text = "MECARD:N:A,B;TEL:1;;";
    const QByteArray textPath = WriteText(dir, text + '\0');
    const QString png = dir.filePath(QStringLiteral("card.png"));
    ASSERT_EQ(QrMaker::MakeQrPng(textPath, QFile::encodeName(png)), 1);
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    const int side = (25 + 2 * QrMaker::kMarginModules) * QrMaker::kModulePixels;
    EXPECT_EQ(picture.size(), QSize(side, side));
    const int edge = QrMaker::kMarginModules * QrMaker::kModulePixels;
    EXPECT_EQ(picture.pixelColor(edge - 1, edge - 1), Qt::white);
    EXPECT_EQ(picture.pixelColor(edge, edge), Qt::black);
    EXPECT_EQ(picture.pixelColor(edge + QrMaker::kModulePixels - 1, edge + QrMaker::kModulePixels - 1), Qt::black);
    // The zero byte and what follows it are not part of the text.
    const QByteArray withTail = WriteText(dir, text + '\0' + "tail");
    const QString png2 = dir.filePath(QStringLiteral("card2.png"));
    ASSERT_EQ(QrMaker::MakeQrPng(withTail, QFile::encodeName(png2)), 1);
    EXPECT_EQ(QImage(png2), picture);
}

TEST(QrMaker, FailuresReturnZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = QFile::encodeName(dir.filePath(QStringLiteral("out.png")));
    EXPECT_EQ(QrMaker::MakeQrPng(QFile::encodeName(dir.filePath(QStringLiteral("missing.txt"))), png), 0);
    EXPECT_EQ(QrMaker::MakeQrPng(WriteText(dir, QByteArray(1, '\0')), png), 0);   // an empty text
    EXPECT_EQ(QrMaker::MakeQrPng(WriteText(dir, "MECARD:N:A;;"), QFile::encodeName(dir.filePath(QStringLiteral("no/such/out.png")))), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.png"))));
}

TEST(QrMaker, AReaderDecodesTheText)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        << "zbarimg is missing (scripts/install-deps installs zbar-tools)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray texts[] = {
        "MECARD:N:Wang,Ming;TEL:0912345678;EMAIL:ming@example.com;;",
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;小明\r\nTEL;CELL:123\r\nEND:VCARD").toUtf8(),
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.constData());
        const QString png = dir.filePath(QStringLiteral("decode.png"));
        ASSERT_EQ(QrMaker::MakeQrPng(WriteText(dir, text + '\0'), QFile::encodeName(png)), 1);
        EXPECT_EQ(Decode(png), text);
    }
}
