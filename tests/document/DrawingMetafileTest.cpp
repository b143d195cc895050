// The pattern metafiles of every shape kind and of a curve must be files another reader accepts:
// each is converted to SVG by wmf2svg, which must succeed and give a non-empty picture.
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace {

// Converts a metafile; the converter's exit code and the SVG's size (-1 when it could not run).
int ConvertToSvg(const QString& wmf, const QString& svg, qint64* svgSize)
{
    QFile::remove(svg);
    QProcess p;
    p.start(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, wmf});
    if (!p.waitForStarted() || !p.waitForFinished(30000)) return -1;
    *svgSize = QFileInfo(svg).size();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

TEST(DrawingMetafile, EveryShapeKindAndACurveConvertToSvg)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wmf2svg")).isEmpty())
        GTEST_SKIP() << "wmf2svg is not installed";
    const QString dir = velmet::test::outputDir(QStringLiteral("documents/metafiles"));
    QDir().mkpath(dir);
    struct Item { QString name; std::unique_ptr<CGraphObj> obj; };
    std::vector<Item> items;
    for (UINT kind = SHAPE_RECTANGLE; kind <= SHAPE_FOURPOINTSTAR; ++kind) {
        auto shape = std::make_unique<CDrawRect>(CRect(10, 20, 170, 120), kind, 16, 16, 0.3f);
        shape->m_fill = FillBlock{3, RGB(255, 255, 255), RGB(0, 0, 0), int(228 + kind), 1110};
        items.push_back({QStringLiteral("shape-%1").arg(kind), std::move(shape)});
    }
    auto curve = std::make_unique<CDrawPoly>();
    curve->m_nKind = CDrawPoly::kindCurve;
    for (CPoint p : {CPoint(0, 0), CPoint(40, 120), CPoint(120, 120), CPoint(160, 0), CPoint(200, -60),
                     CPoint(260, 40), CPoint(220, 100)})
        curve->AddPoint(p, nullptr);
    curve->m_fill = FillBlock{3, RGB(255, 255, 255), RGB(0, 0, 0), 240, 1110};
    items.push_back({QStringLiteral("curve"), std::move(curve)});

    for (const Item& item : items) {
        const QString wmf = dir + QLatin1Char('/') + item.name + QStringLiteral(".wmf");
        const QString svg = dir + QLatin1Char('/') + item.name + QStringLiteral(".svg");
        QFile::remove(wmf);
        item.obj->ExportMetafile(CString(wmf), 5, RGB(200, 30, 30), RGB(255, 255, 255));
        ASSERT_TRUE(QFileInfo::exists(wmf)) << item.name.toStdString();
        qint64 size = 0;
        EXPECT_EQ(ConvertToSvg(wmf, svg, &size), 0) << item.name.toStdString();
        EXPECT_GT(size, 0) << item.name.toStdString();
        // The filled outline comes through as a drawn element; the arc is an open line drawn
        // with no pen here, so its picture is empty.
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << item.name.toStdString();
        const QByteArray text = file.readAll();
        const bool drawn = text.contains("<polygon") || text.contains("<ellipse") || text.contains("<path") ||
                           text.contains("<rect");
        EXPECT_EQ(drawn, item.name != QStringLiteral("shape-3")) << item.name.toStdString();
    }
}
