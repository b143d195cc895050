// Naming the font subsets of Qt's PDF files: a file with the Ming and Kai faces comes back with
// each font named by its subset tag, still read whole by the poppler tools and by qpdf's check,
// its text the same; files with nothing to tag, already tagged, or whose cross-reference table
// cannot be read are left byte for byte as they were.
#include "framework/print/PdfSubsetNames.h"

#include "support/PdfPages.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace pdf = velmet::test::pdf;

QString OutDir() { return velmet::test::outputDir(QStringLiteral("pdf-subset-names")); }

// A page of text in the Ming and the Kai face written by Qt's PDF engine.
QByteArray QtPdfWithTwoFaces()
{
    const QString file = OutDir() + QStringLiteral("/qt.pdf");
    {
        QPdfWriter writer(file);
        QPainter painter(&writer);
        int y = 400;
        for (const char* family : {"AR PL UMing TW", "AR PL UKai TW"}) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(200);
            font.setStyleStrategy(QFont::NoFontMerging);
            painter.setFont(font);
            painter.drawText(100, y, QStringLiteral(u"母親節快樂"));
            y += 400;
        }
    }
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Write(const QString& name, const QByteArray& bytes)
{
    const QString file = OutDir() + QLatin1Char('/') + name;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return file;
}

} // namespace

TEST(PdfSubsetNames, QtsFontsAreNamedAsSubsetsAndTheFileStaysWhole)
{
    if (!pdf::toolsPresent())
        GTEST_SKIP() << "poppler-utils missing (scripts/install-deps installs it)";
    QDir().mkpath(OutDir());
    const QByteArray original = QtPdfWithTwoFaces();
    ASSERT_FALSE(original.isEmpty());
    const QString before = Write(QStringLiteral("before.pdf"), original);
    ASSERT_FALSE(pdf::fonts(before).empty());
    for (const pdf::Font& f : pdf::fonts(before))
        EXPECT_FALSE(f.subset) << "Qt now tags its fonts itself: " << f.name.toStdString();

    const QString after = Write(QStringLiteral("after.pdf"), original);
    ASSERT_TRUE(PdfSubsetNames::TagFile(after));
    const std::vector<pdf::Font> fonts = pdf::fonts(after);
    ASSERT_EQ(fonts.size(), 2u);
    for (const pdf::Font& f : fonts) {
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_TRUE(f.embedded && f.subset && f.unicode);
        EXPECT_EQ(f.name.indexOf(QLatin1Char('+')), 6);
    }
    EXPECT_EQ(pdf::text(after), pdf::text(before));
    // The cross-reference table still points at every object.
    if (QFile::exists(QStringLiteral("/usr/bin/qpdf")))
        EXPECT_FALSE(pdf::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), after}).isNull());

    // Tagging again changes nothing.
    QFile tagged(after);
    ASSERT_TRUE(tagged.open(QIODevice::ReadOnly));
    const QByteArray once = tagged.readAll();
    EXPECT_EQ(PdfSubsetNames::Tag(once), once);
}

TEST(PdfSubsetNames, WhatItCannotReadIsLeftAsItWas)
{
    QDir().mkpath(OutDir());
    const QByteArray qt = QtPdfWithTwoFaces();
    ASSERT_FALSE(qt.isEmpty());
    const qsizetype startxref = qt.lastIndexOf("startxref");
    ASSERT_GT(startxref, 0);
    const struct {
        const char* name;
        std::function<QByteArray()> bytes;
    } cases[] = {
        {"no font descriptors", [] { return QByteArray("%PDF-1.4\n1 0 obj\n<< /BaseFont /X >>\nendobj\n"); }},
        {"empty", [] { return QByteArray(); }},
        {"no startxref", [&] { return qt.left(startxref); }},
        {"startxref past the table", [&] { return qt.left(startxref) + "startxref\n999999999\n%%EOF\n"; }},
        {"table cut short", [&] {
             const qsizetype xref = qt.lastIndexOf("\nxref") + 1;
             return qt.left(xref + 30) + qt.mid(startxref);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.bytes();
        EXPECT_EQ(PdfSubsetNames::Tag(bytes), bytes);
    }
}
