// The filter gallery: eighteen filtered thumbnails of the picture in the gallery's order, three
// by three in view, each named; the large preview of the chosen filter; "清除效果"; and a
// picture taking the chosen filter as one undo step "圖像效果" (Cancel changes nothing).
#include "adapters/imaging/KitBitmap.h"
#include "document/CDtpDocument.h"
#include "framework/core/Seam.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/DialogTemplate.h"
#include "pictures/CDlgLeadEffect.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CLeadImgPreview.h"
#include "pictures/CLeadTool.h"
#include "pictures/PEffectEmboss.h"
#include "resources/FilterDialogs.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace win = velmet::test::win;
using velmet::test::outputDir;

namespace {

const std::vector<std::pair<int, const char16_t*>> kGallery = {
    {33976, u"陰影"},   {33977, u"磁磚"},     {33975, u"水波紋"}, {33978, u"扭曲"},   {33961, u"乾筆畫"},
    {33962, u"印象派"}, {33974, u"點畫"},     {33963, u"高斯模糊"}, {33964, u"擴散亮光"}, {33965, u"風"},
    {33966, u"查找邊緣"}, {33967, u"浮雕"},   {33968, u"發光"},   {33969, u"自由光"}, {33970, u"玻璃"},
    {33971, u"像素化"}, {33972, u"磚塊"},     {33973, u"銳化"},
};

// A picture with something to filter: sky, a sun, a house and grass.
KitBitmap Scene(int w = 160, int h = 100)
{
    KitBitmap b;
    b.image = QImage(w, h, QImage::Format_RGB32);
    QPainter p(&b.image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 130, 230));
    sky.setColorAt(1, QColor(200, 230, 255));
    p.fillRect(0, 0, w, h, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 40));
    p.drawEllipse(QPoint(w * 3 / 4, h / 4), h / 7, h / 7);
    p.setBrush(QColor(60, 160, 60));
    p.drawRect(0, h * 3 / 4, w, h / 4);
    p.setBrush(QColor(190, 60, 40));
    p.drawRect(w / 5, h * 2 / 5, w / 4, h * 7 / 20);
    p.setBrush(QColor(120, 40, 30));
    const QPoint roof[] = {QPoint(w / 5 - 6, h * 2 / 5), QPoint(w / 5 + w / 8, h / 6),
                           QPoint(w / 5 + w / 4 + 6, h * 2 / 5)};
    p.drawPolygon(roof, 3);
    p.end();
    b.nBitsPerPixel = 24;
    return b;
}

class FilterGalleryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override { m_doc.m_bAutoDelete = FALSE; }
    void TearDown() override { Seam<CDtpView::DialogRun>::Set(nullptr); }

    // A picture read from a file of the bitmap (as undo makes its source again from the file), or
    // with bFromFile false a source made straight from the bitmap.
    std::unique_ptr<CDrawImage> Picture(const KitBitmap& bitmap, bool bFromFile = true)
    {
        auto picture = std::make_unique<CDrawImage>(CRect(20, 20, 180, 120), FALSE, 0);
        picture->m_pDocument = &m_doc;
        picture->m_ptCenter = CPoint(picture->m_position.CenterPoint());
        if (bFromFile) {
            const QString file = m_tmp.filePath(QStringLiteral("scene.png"));
            EXPECT_TRUE(bitmap.image.save(file, "PNG"));
            picture->m_strFileName = CString(file);
            EXPECT_TRUE(picture->ReloadSource());
        } else {
            picture->SetSource(CreateRasterSourceFromBitmap(bitmap));
        }
        return picture;
    }
    // The gallery shown without a modal loop.
    static void Show(CDlgLeadEffect& dlg)
    {
        ASSERT_TRUE(dlg.Create(IDD_FILTER_GALLERY, nullptr));
        dlg.ShowWindow(SW_SHOW);
        win::settle();
    }
    static QImage Drawn(CDrawImage& picture, const QString& name)
    {
        QImage image(200, 140, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(&image);
            picture.Draw(&dc, nullptr, 0);
        }
        image.save(outputDir(QStringLiteral("pictures")) + u'/' + name);
        return image;
    }
    CCommandProcessor* History() { return m_doc.GetCommandProcessor(); }

    QTemporaryDir m_tmp;
    CDtpDocument m_doc;
};

TEST_F(FilterGalleryTest, EighteenNamedThumbnailsThreeByThreeInView)
{
    auto picture = Picture(Scene());
    CDlgLeadEffect dlg(nullptr, picture->GetSource());
    Show(dlg);
    CThumbListBox& list = dlg.GetList();
    ASSERT_EQ(list.GetCount(), int(kGallery.size()));
    EXPECT_EQ(dlg.m_nCount, int(kGallery.size()));
    CRect picturePart;
    ASSERT_GT(list.GetItemPartRect(-1, &picturePart, CThumbListBox::kItemImage), 0);
    for (int i = 0; i < int(kGallery.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.GetItemUserData(i), kGallery[size_t(i)].first);
        EXPECT_EQ(QString(list.GetItemText(i)), QString::fromUtf16(kGallery[size_t(i)].second));
        const KitBitmap* pThumb = list.GetItemImage(i);
        ASSERT_NE(pThumb, nullptr);
        // Each thumbnail is the picture's shape fitted into a cell's picture area, filtered.
        EXPECT_LE(pThumb->Width(), picturePart.Width());
        EXPECT_LE(pThumb->Height(), picturePart.Height());
        EXPECT_NEAR(double(pThumb->Width()) / pThumb->Height(), 1.6, 0.1);
        if (i > 0)
            EXPECT_NE(pThumb->image, list.GetItemImage(i - 1)->image);
    }
    // Three by three cells fill the list's client area; the list runs on in columns.
    CRect client;
    list.GetClientRect(&client);
    const int cw = client.Width() / 3, ch = client.Height() / 3;
    EXPECT_EQ(list.HitTest(cw / 2, ch / 2, CThumbListBox::kItemCell), 0);
    EXPECT_EQ(list.HitTest(cw / 2, ch * 5 / 2, CThumbListBox::kItemCell), 2);
    EXPECT_EQ(list.HitTest(cw * 5 / 2, ch * 5 / 2, CThumbListBox::kItemCell), 8);
    // Nothing chosen: no selection, and the preview shows the picture as it is.
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(dlg.m_nFilterId, -1);
    ASSERT_NE(dlg.GetPreview(), nullptr);
    EXPECT_EQ(dlg.GetPreview()->GetBitmap().image, dlg.GetUnfilteredBitmap().image);
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("filter-gallery"));
    // OK without a choice means no filter.
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nFilterId, 0);
    dlg.DestroyWindow();
}

TEST_F(FilterGalleryTest, AnEmbossedPictureOpensWithEmbossChosenAndPreviewed)
{
    auto picture = Picture(Scene());
    CDlgLeadEffect dlg(nullptr, picture->GetSource());
    dlg.m_nFilterId = 33967;
    Show(dlg);
    EXPECT_EQ(dlg.GetList().GetCurSel(), 11);
    EXPECT_EQ(dlg.m_nFilterId, 33967);
    const KitBitmap shown = dlg.GetPreview()->GetBitmap();
    EXPECT_EQ(shown.image.size(), QSize(160, 100));
    EXPECT_NE(shown.image, dlg.GetUnfilteredBitmap().image);
    // The relief is grey.
    const QRgb p = shown.image.pixel(10, 10);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    // The preview fits the picture's shape into its window.
    const CRect fit = dlg.GetPreview()->GetFitRect();
    EXPECT_NEAR(double(fit.Width()) / fit.Height(), 1.6, 0.05);
    win::grabPng(&dlg, QStringLiteral("pictures"), QStringLiteral("filter-gallery-emboss"));

    // Another thumbnail clicked: its filter is previewed.
    CThumbListBox& list = dlg.GetList();
    CRect cell;
    ASSERT_GT(list.GetItemPartRect(3, &cell, CThumbListBox::kItemImage), 0);
    win::click(&list, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    win::settle();
    EXPECT_EQ(list.GetCurSel(), 3);
    const QImage twisted = dlg.GetPreview()->GetBitmap().image;
    EXPECT_NE(twisted, dlg.GetUnfilteredBitmap().image);
    EXPECT_NE(twisted, shown.image);

    // "清除效果": no filter, no selection, the picture as it is.
    win::clickItem(&dlg, int(IDC_FILTER_CLEAR));
    win::settle();
    EXPECT_EQ(dlg.m_nFilterId, 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(dlg.GetPreview()->GetBitmap().image, dlg.GetUnfilteredBitmap().image);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nFilterId, 0);
    dlg.DestroyWindow();
}

TEST_F(FilterGalleryTest, APictureSeenTurnedIsFittedWithItsSidesSwapped)
{
    KitBitmap turned = Scene(100, 160);
    turned.nViewPerspective = 6;   // seen as 160 wide, 100 high
    auto picture = Picture(turned, false);
    CDlgLeadEffect dlg(nullptr, picture->GetSource());
    if (dlg.GetUnfilteredBitmap().nViewPerspective != 6)
        GTEST_SKIP() << "the source does not keep the view perspective";
    Show(dlg);
    const CRect fit = dlg.GetPreview()->GetFitRect();
    EXPECT_GT(fit.Width(), fit.Height());
    const KitBitmap* pThumb = dlg.GetList().GetItemImage(0);
    ASSERT_NE(pThumb, nullptr);
    // The thumbnail's pixels keep their turn: it is seen wide, so its rows are the tall side.
    EXPECT_GT(pThumb->Height(), pThumb->Width());
    dlg.DestroyWindow();
}

TEST(FilterGalleryParts, FittingKeepsTheProportionsAndCentres)
{
    struct Case {
        CRect rect;
        int w, h;
        CRect expected;
    };
    const Case cases[] = {
        {CRect(0, 0, 200, 100), 100, 100, CRect(50, 0, 150, 100)},       // wide room, square picture
        {CRect(0, 0, 200, 100), 400, 100, CRect(0, 25, 200, 75)},        // a picture wider still
        {CRect(10, 10, 110, 210), 50, 50, CRect(10, 60, 110, 160)},      // tall room, square picture
        {CRect(10, 10, 110, 210), 50, 400, CRect(47, 10, 72, 210)},      // a picture taller still
        {CRect(0, 0, 90, 90), 30, 30, CRect(0, 0, 90, 90)},              // the same shape fills it
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLeadImgPreview::FitBitmapRect(c.rect, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(FilterGalleryParts, LongNamesAreCutToTheCell)
{
    struct Case {
        const char16_t* name;
        int nChars;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"查找邊緣", 10, u"查找邊緣"},
        {u"ABCDEFGHIJ", 10, u"ABCDEFGHIJ"},
        {u"ABCDEFGHIJ", 7, u"ABCD..."},    // odd: the first n - 3
        {u"ABCDEFGHIJ", 8, u"ABCD..."},    // even: the first n - 4
        {u"ABCDEFGHIJ", 9, u"ABCDEF..."},
        {u"擴散亮光", 3, u"..."},
        {u"擴散亮光", 2, u"..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString(CDlgLeadEffect::ShortenName(CString(c.name), c.nChars)), QString::fromUtf16(c.expected))
            << c.nChars;
}

TEST_F(FilterGalleryTest, OkGivesThePictureTheFilterAsOneUndoStep)
{
    auto picture = Picture(Scene());
    const QImage plain = Drawn(*picture, QStringLiteral("filter-picture-plain.png"));
    int seenId = -1;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CDlgLeadEffect*>(&d);
        EXPECT_NE(pDlg, nullptr);
        if (!pDlg)
            return IDCANCEL;
        seenId = pDlg->m_nFilterId;
        pDlg->m_nFilterId = 33967;
        return IDOK;
    });
    picture->OnFilters(nullptr);
    EXPECT_EQ(seenId, 0);
    EXPECT_EQ(picture->m_nFilterId, 33967);
    ASSERT_NE(picture->GetSource(), nullptr);
    EXPECT_EQ(picture->GetSource()->GetFilterId(), 33967);
    EXPECT_NE(dynamic_cast<PEffectEmboss*>(picture->GetSource()->m_pFilter), nullptr);
    EXPECT_EQ(picture->m_bPrepareAgain, 1);
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_EQ(History()->GetCount(), 1);
    EXPECT_EQ(QString(History()->GetCurrent()->GetName()), QStringLiteral("圖像效果"));
    // Drawn embossed: grey relief where the picture was coloured.
    const QImage embossed = Drawn(*picture, QStringLiteral("filter-picture-embossed.png"));
    EXPECT_NE(embossed, plain);
    const QRgb sky = embossed.pixel(40, 30);
    EXPECT_EQ(qRed(sky), qBlue(sky));

    // The next run opens on the picture's filter; "清除效果" and OK take it off.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* pDlg = dynamic_cast<CDlgLeadEffect*>(&d);
        seenId = pDlg ? pDlg->m_nFilterId : -1;
        if (pDlg)
            pDlg->m_nFilterId = 0;
        return IDOK;
    });
    picture->OnFilters(nullptr);
    EXPECT_EQ(seenId, 33967);
    EXPECT_EQ(picture->m_nFilterId, 0);
    EXPECT_EQ(picture->GetSource()->GetFilterId(), 0);
    EXPECT_EQ(picture->GetSource()->m_pFilter, nullptr);
    EXPECT_EQ(History()->GetCount(), 2);
    EXPECT_EQ(Drawn(*picture, QStringLiteral("filter-picture-cleared.png")), plain);

    // Undo brings the emboss back, and then takes it off.
    ASSERT_TRUE(History()->Undo());
    EXPECT_EQ(picture->m_nFilterId, 33967);
    EXPECT_EQ(picture->GetSource()->GetFilterId(), 33967);
    EXPECT_EQ(Drawn(*picture, QStringLiteral("filter-picture-undone.png")), embossed);
    ASSERT_TRUE(History()->Undo());
    EXPECT_EQ(picture->m_nFilterId, 0);
    EXPECT_EQ(picture->GetSource()->GetFilterId(), 0);
}

TEST_F(FilterGalleryTest, CancelLeavesThePictureAndRecordsNothing)
{
    auto picture = Picture(Scene());
    picture->m_nFilterId = 33971;
    picture->m_pFilter = CDrawImage::CreateFilter(33971);
    picture->GetSource()->m_pFilter = picture->m_pFilter;
    const PEffectBase* pBefore = picture->m_pFilter;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        if (auto* pDlg = dynamic_cast<CDlgLeadEffect*>(&d))
            pDlg->m_nFilterId = 33967;
        return IDCANCEL;
    });
    picture->m_bPrepareAgain = 0;
    picture->OnFilters(nullptr);
    EXPECT_EQ(picture->m_nFilterId, 33971);
    EXPECT_EQ(picture->m_pFilter, pBefore);
    EXPECT_EQ(picture->GetSource()->m_pFilter, pBefore);
    EXPECT_FALSE(History()->CanUndo());
    // The picture is fitted again and the document marked modified all the same.
    EXPECT_EQ(picture->m_bPrepareAgain, 1);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(FilterGalleryTest, APictureWithoutASourceOpensNoGallery)
{
    auto picture = std::make_unique<CDrawImage>(CRect(0, 0, 50, 50), FALSE, 0);
    picture->m_pDocument = &m_doc;
    bool bOpened = false;
    Seam<CDtpView::DialogRun>::Set([&](CDialog&) -> std::intptr_t {
        bOpened = true;
        return IDOK;
    });
    picture->OnFilters(nullptr);
    EXPECT_FALSE(bOpened);
    EXPECT_FALSE(History()->CanUndo());
}

} // namespace
