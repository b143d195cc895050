// The crop and mask dialog: the crop rectangle's geometry (moving, each corner, the limits, the
// kept proportion, growing to the whole picture), the fractions on the way in and out (also of a
// flipped picture), the dialog driven by the mouse, the mask list of the FRAME folder, choosing
// and clearing a mask, and a picture with its own outline. Pictures of the dialog go to
// build/test-output/pictures/.
#include "adapters/imaging/KitBitmap.h"
#include "adapters/imaging/KitRegion.h"
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "framework/cursor/CursorApi.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/CImageCropDlg.h"
#include "pictures/CLeadTool.h"
#include "resources/CropMaskDialogs.h"
#include "resources/ProgramBitmaps.h"
#include "resources/ProgramCursors.h"
#include "resources/StringResources.h"
#include "support/MaskProportion.h"
#include "support/WinTestKit.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace win = velmet::test::win;

namespace {

constexpr QRgb kRed = qRgb(220, 30, 30), kBlue = qRgb(30, 60, 220), kGreen = qRgb(30, 170, 60),
               kYellow = qRgb(240, 210, 20);

// A picture of w by h pixels in four coloured quarters: red, blue / green, yellow.
CDrawImage* MakePicture(const CRect& r, int w = 200, int h = 100)
{
    auto* p = new CDrawImage(r, FALSE, 0);
    KitBitmap bitmap;
    bitmap.image = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.image.setPixel(x, y, y < h / 2 ? (x < w / 2 ? kRed : kBlue) : (x < w / 2 ? kGreen : kYellow));
    bitmap.nBitsPerPixel = 24;
    p->SetSource(CreateRasterSourceFromBitmap(bitmap));
    p->m_strFileName = CString(u"quarters.png");   // a copied picture keeps its source only with a name
    return p;
}

CPoint Offset(CPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

void WriteEmptyProfile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xFE", 2);
}

// The program's FRAME folder and a copy of its profile, as the application finds them.
struct FrameApp {
    QTemporaryDir dir;
    CString savedFrame = g_strFrameDir;
    CDtpApp app;

    FrameApp()
    {
        g_strFrameDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/FRAME/"));
        const QString user = dir.path() + QStringLiteral("/");
        app.m_strCfgPath = CString(user + QStringLiteral("VELMETU.CFG"));
        app.m_strDetailCatyPath = CString(user + QStringLiteral("DetailCatyU.cfg"));
        app.m_strGifTemplatePath = CString(user + QStringLiteral("GifTemplateU.cfg"));
        app.m_strFramePath = CString(user + QStringLiteral("FRAME.CFG"));
        for (const CString* p : {&app.m_strCfgPath, &app.m_strDetailCatyPath, &app.m_strGifTemplatePath})
            WriteEmptyProfile(*p);
        QFile::copy(velmet::test::sourceDir() + QStringLiteral("/data/FRAME/FRAME.CFG"), app.m_strFramePath);
        QFile(app.m_strFramePath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        app.CreateProfiles();
    }
    ~FrameApp()
    {
        app.DeleteProfiles();
        g_strFrameDir = savedFrame;
    }
};

class ImageCropDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StringResources::Install();
        ProgramBitmaps::Install();
        ProgramCursors::Install();
    }
    void TearDown() override
    {
        Close();
        ClipCursor(nullptr);
    }
    void Close()
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
    }
    // Opens the dialog modeless for the picture and lets it paint.
    CImageCropDlg& Open(CDrawImage* pPicture)
    {
        m_dlg = std::make_unique<CImageCropDlg>(pPicture, nullptr);
        EXPECT_TRUE(m_dlg->Create(IDD_IMAGE_CROP, nullptr));
        m_dlg->ShowWindow(SW_SHOW);
        win::settle();
        return *m_dlg;
    }
    static QPoint Pt(CPoint p) { return {p.x, p.y}; }
    // A drag with the left button from a to b through the middle, then the release.
    void Drag(CPoint a, CPoint b, Qt::KeyboardModifiers m = {})
    {
        win::move(m_dlg.get(), Pt(a));
        win::press(m_dlg.get(), Pt(a), Qt::LeftButton, m);
        win::move(m_dlg.get(), Pt(CPoint((a.x + b.x) / 2, (a.y + b.y) / 2)), Qt::LeftButton, m);
        win::move(m_dlg.get(), Pt(b), Qt::LeftButton, m);
        win::release(m_dlg.get(), Pt(b), Qt::LeftButton, m);
        win::settle();
    }
    // The colour at a client point of the dialog as shown.
    QRgb At(const QImage& shot, CPoint p) const
    {
        const qreal scale = shot.width() / qreal(m_dlg->GetWidget()->width());
        const QPoint origin = m_dlg->GetClientWidget()->mapTo(m_dlg->GetWidget(), QPoint(0, 0));
        return shot.pixel(int((p.x + origin.x()) * scale), int((p.y + origin.y()) * scale)) | 0xFF000000u;
    }
    QImage Shot(const char* name) { return QImage(win::grabPng(m_dlg.get(), QStringLiteral("pictures"), QString::fromLatin1(name))); }

    std::unique_ptr<CImageCropDlg> m_dlg;
};

// ---- geometry ---------------------------------------------------------------------------------------

const CRect kPicture(10, 20, 210, 120);   // 200 x 100

TEST(ImageCropGeometry, CornersFollowTheMouseWithinThePictureAndSevenPixels)
{
    const CRect crop(60, 40, 160, 100);
    using D = CImageCropDlg;
    struct Case {
        const char* what;
        int nCorner;
        CPoint point;
        CRect expected;
    } cases[] = {
        {"top-left inwards", D::cornerTopLeft, {70, 50}, {70, 50, 160, 100}},
        {"top-left outwards", D::cornerTopLeft, {30, 30}, {30, 30, 160, 100}},
        // Past the opposite edge the edge stops 7 pixels before it and the other edge follows the
        // proportion taken at the press: 60 + 53 / 0.6.
        {"top-left past the opposite corner", D::cornerTopLeft, {300, 300}, {148, 93, 160, 100}},
        {"top-left left of the picture", D::cornerTopLeft, {0, 30}, {10, 30, 160, 100}},
        {"bottom-left", D::cornerBottomLeft, {40, 110}, {40, 40, 160, 110}},
        {"bottom-left past the opposite corner", D::cornerBottomLeft, {400, 0}, {148, 40, 160, 47}},
        {"bottom-right", D::cornerBottomRight, {200, 115}, {60, 40, 200, 115}},
        {"bottom-right right of the picture", D::cornerBottomRight, {500, 110}, {60, 40, 210, 110}},
        {"bottom-right past the opposite corner", D::cornerBottomRight, {0, 0}, {60, 40, 72, 47}},
        {"top-right", D::cornerTopRight, {180, 25}, {60, 25, 180, 100}},
        {"top-right past the opposite corner", D::cornerTopRight, {0, 400}, {60, 93, 72, 100}},
    };
    for (const Case& c : cases) {
        const CPoint down = c.nCorner == D::cornerTopLeft      ? CPoint(60, 40)
                            : c.nCorner == D::cornerBottomLeft ? CPoint(60, 100)
                            : c.nCorner == D::cornerBottomRight ? CPoint(160, 100)
                                                                : CPoint(160, 40);
        EXPECT_EQ(D::ResizedCrop(c.nCorner, crop, kPicture, c.point, down, 0.6f, false), c.expected) << c.what;
    }
}

TEST(ImageCropGeometry, TheKeyKeepsTheProportionAndTheTopStopsAtThePicture)
{
    using D = CImageCropDlg;
    const CRect crop(60, 40, 160, 100);   // 100 x 60: k = 0.6
    const float k = 0.6f;
    // Each corner pulled 50 pixels outwards keeps 100 : 60 as far as the picture allows.
    EXPECT_EQ(D::ResizedCrop(D::cornerBottomRight, crop, kPicture, {200, 999}, {160, 100}, k, true),
              CRect(60, 40, 193, 120))
        << "the bottom stops at the picture and the right follows the proportion";
    EXPECT_EQ(D::ResizedCrop(D::cornerBottomRight, crop, kPicture, {180, 0}, {160, 100}, k, true),
              CRect(60, 40, 180, 112));
    EXPECT_EQ(D::ResizedCrop(D::cornerTopLeft, crop, kPicture, {40, 0}, {60, 40}, k, true), CRect(40, 28, 160, 100));
    EXPECT_EQ(D::ResizedCrop(D::cornerTopRight, crop, kPicture, {180, 0}, {160, 40}, k, true),
              CRect(60, 28, 180, 100));
    EXPECT_EQ(D::ResizedCrop(D::cornerBottomLeft, crop, kPicture, {40, 0}, {60, 100}, k, true),
              CRect(40, 40, 160, 112));
    // Above and left of the picture: the top stops at its edge, the left follows the proportion
    // taken at the press (here from the picture's corner, so it stays on the picture's left).
    const CRect whole = kPicture;
    EXPECT_EQ(D::ResizedCrop(D::cornerTopLeft, whole, kPicture, {-50, -80}, {10, 20}, 0.5f, false),
              CRect(10, 20, 210, 120));
    // Dragged up from an inner top: the left derived from the proportion never leaves the picture.
    const CRect inner(20, 60, 120, 110);
    const CRect up = D::ResizedCrop(D::cornerTopLeft, inner, kPicture, {15, -100}, {20, 60}, 0.5f, false);
    EXPECT_EQ(up.top, kPicture.top);
    EXPECT_EQ(up.left, kPicture.left);
    // No proportion (a crop without width): nothing divides by it, the left stays at the mouse.
    EXPECT_EQ(D::ResizedCrop(D::cornerTopLeft, CRect(60, 40, 60, 100), kPicture, {50, 0}, {60, 40}, 0.f, false),
              CRect(50, 20, 60, 100));
}

TEST(ImageCropGeometry, MovingKeepsTheSizeAndStopsAtTheEdges)
{
    const CRect crop(60, 40, 160, 100);
    struct Case {
        CSize offset;
        CRect expected;
    } cases[] = {
        {{10, 5}, {70, 45, 170, 105}},
        {{-500, 0}, {10, 40, 110, 100}},
        {{500, 0}, {110, 40, 210, 100}},
        {{0, -500}, {60, 20, 160, 80}},
        {{500, 500}, {110, 60, 210, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImageCropDlg::MovedCrop(crop, kPicture, c.offset), c.expected) << c.offset.cx << "," << c.offset.cy;
}

TEST(ImageCropGeometry, GrowingReachesTheWholePictureInSteps)
{
    for (const CRect& start : {CRect(60, 40, 160, 100), CRect(10, 20, 50, 40), CRect(180, 100, 210, 120),
                               CRect(10, 20, 210, 120)}) {
        CRect r = start;
        int steps = 0;
        while (r != kPicture && steps < 1000) {
            const CRect next = CImageCropDlg::GrowStep(r, kPicture);
            EXPECT_TRUE(next.left <= r.left && next.top <= r.top && next.right >= r.right && next.bottom >= r.bottom);
            r = next;
            ++steps;
        }
        EXPECT_EQ(r, kPicture);
        EXPECT_LT(steps, 200);
    }
}

TEST(ImageCropGeometry, FractionsAndRectanglesRoundTrip)
{
    struct Case {
        float l, t, w, h;
    } cases[] = {{0, 0, 1, 1}, {0.25f, 0.2f, 0.5f, 0.5f}, {0.1f, 0.3f, 0.9f, 0.7f}, {0.5f, 0.5f, 0.05f, 0.1f}};
    for (const Case& c : cases) {
        const CRect crop = CImageCropDlg::CropRectOf(kPicture, c.l, c.t, c.w, c.h);
        float l = -1, t = -1, w = -1, h = -1;
        ASSERT_TRUE(CImageCropDlg::FractionsOf(crop, kPicture, &l, &t, &w, &h));
        EXPECT_NEAR(l, c.l, 0.011f);
        EXPECT_NEAR(t, c.t, 0.011f);
        EXPECT_NEAR(w, c.w, 0.011f);
        EXPECT_NEAR(h, c.h, 0.011f);
        EXPECT_EQ(CImageCropDlg::CropRectOf(kPicture, l, t, w, h), crop);
    }
    EXPECT_EQ(CImageCropDlg::CropRectOf(kPicture, 0, 0, 1, 1), kPicture);
    float l = 7;
    EXPECT_FALSE(CImageCropDlg::FractionsOf(CRect(0, 0, 5, 5), CRect(3, 3, 3, 9), &l, &l, &l, &l));
    EXPECT_EQ(l, 7.f) << "a picture of no width leaves the fractions";
}

TEST(ImageCropGeometry, TheResultKeepsTheCropsProportions)
{
    const CRect box(0, 0, 200, 100);
    EXPECT_EQ(CImageCropDlg::ResultRectOf(box, CRect(0, 0, 100, 100)), CRect(53, 3, 147, 97));
    EXPECT_EQ(CImageCropDlg::ResultRectOf(box, CRect(0, 0, 400, 100)), CRect(3, 28, 197, 72));
    EXPECT_EQ(CImageCropDlg::ResultRectOf(box, CRect(0, 0, 0, 10)), CRect(3, 3, 197, 97));
}

TEST(ImageCropGeometry, CornerBoxesAreSixPixelsWide)
{
    const CRect crop(60, 40, 160, 100);
    EXPECT_EQ(CImageCropDlg::CornerAt(crop, {57, 37}), CImageCropDlg::cornerTopLeft);
    EXPECT_EQ(CImageCropDlg::CornerAt(crop, {62, 42}), CImageCropDlg::cornerTopLeft);
    EXPECT_EQ(CImageCropDlg::CornerAt(crop, {63, 43}), CImageCropDlg::cornerNone);
    EXPECT_EQ(CImageCropDlg::CornerAt(crop, {60, 100}), CImageCropDlg::cornerBottomLeft);
    EXPECT_EQ(CImageCropDlg::CornerAt(crop, {158, 98}), CImageCropDlg::cornerBottomRight);
    EXPECT_EQ(CImageCropDlg::CornerAt(crop, {160, 40}), CImageCropDlg::cornerTopRight);
    EXPECT_EQ(CImageCropDlg::CornerAt(crop, {110, 70}), CImageCropDlg::cornerNone);
}

// ---- the dialog -------------------------------------------------------------------------------------

TEST_F(ImageCropDlgTest, AnUncroppedPictureOpensWithTheCropOnTheWholePicture)
{
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(100, 100, 500, 300)));
    CImageCropDlg& dlg = Open(picture.get());
    EXPECT_EQ(dlg.m_rectCrop, dlg.m_rectPicture);
    EXPECT_EQ(dlg.m_nDragMode, CImageCropDlg::dragNone);
    EXPECT_EQ(dlg.m_nCorner, CImageCropDlg::cornerNone);
    // The picture (2 : 1) takes the area's width, centred in it, less 3 pixels each side.
    CRect area = dlg.m_rectDisplay;
    area.DeflateRect(3, 3);
    EXPECT_EQ(dlg.m_rectPicture.left, area.left);
    EXPECT_EQ(dlg.m_rectPicture.right, area.right);
    EXPECT_NEAR(dlg.m_rectPicture.Height() * 2, dlg.m_rectPicture.Width(), 2);
    EXPECT_NEAR(dlg.m_rectPicture.CenterPoint().y, area.CenterPoint().y, 1);
    // The picture on the page is untouched; its copy shows the whole picture.
    float l, t, w, h;
    picture->GetCropRatio(&l, &t, &w, &h);
    EXPECT_EQ(w, 1.f);
    ASSERT_NE(dlg.m_pClone, nullptr);
    EXPECT_NE(dlg.m_pClone, picture.get());
    // Buttons: the placeholders' captions, 22 pixels high.
    EXPECT_EQ(QString(dlg.m_btnClearMask.GetCaption()), QStringLiteral("清除遮罩"));
    EXPECT_EQ(QString(dlg.m_btnOK.GetCaption()), QStringLiteral("確定"));
    CRect rc;
    dlg.m_btnCancel.GetClientRect(&rc);
    EXPECT_EQ(rc.Height(), 22);
    EXPECT_EQ(QString(dlg.GetWindowText()), QStringLiteral("圖片裁切與遮罩設定"));
    const QImage shot = Shot("crop-dialog-whole");
    // Both areas show the picture: the red quarter top-left, the yellow one bottom-right.
    EXPECT_EQ(At(shot, Offset(dlg.m_rectPicture.TopLeft(), 12, 12)), kRed);
    EXPECT_EQ(At(shot, Offset(dlg.m_rectPicture.BottomRight(), -12, -12)), kYellow);
    const CRect result = CImageCropDlg::ResultRectOf(dlg.m_rectResult, dlg.m_rectCrop);
    EXPECT_EQ(At(shot, Offset(result.TopLeft(), 8, 8)), kRed);
    EXPECT_EQ(At(shot, Offset(result.BottomRight(), -8, -8)), kYellow);
}

TEST_F(ImageCropDlgTest, TheMouseMovesAndResizesTheCropAndTheResultFollows)
{
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 400, 200)));
    picture->SetCropRatio(0.25f, 0.25f, 0.5f, 0.5f);
    CImageCropDlg& dlg = Open(picture.get());
    const CRect P = dlg.m_rectPicture;
    const CRect start = dlg.m_rectCrop;
    EXPECT_EQ(start, CImageCropDlg::CropRectOf(P, 0.25f, 0.25f, 0.5f, 0.5f));

    // Moving: the size stays; far past the right edge it stops there.
    Drag(start.CenterPoint(), Offset(start.CenterPoint(), 10, 5));
    EXPECT_EQ(dlg.m_rectCrop, CRect(start.left + 10, start.top + 5, start.right + 10, start.bottom + 5));
    EXPECT_EQ(dlg.m_nDragMode, CImageCropDlg::dragNone);
    Drag(dlg.m_rectCrop.CenterPoint(), Offset(dlg.m_rectCrop.CenterPoint(), 500, 0));
    EXPECT_EQ(dlg.m_rectCrop.right, P.right) << "the mouse is kept inside the picture, the rectangle too";
    EXPECT_EQ(dlg.m_rectCrop.Width(), start.Width());
    EXPECT_EQ(dlg.m_rectShown, dlg.m_rectCrop) << "the result box showed the new rectangle";

    // The bottom-left corner dragged far down and left stops at the picture's corner.
    const CRect before = dlg.m_rectCrop;
    Drag(CPoint(before.left, before.bottom), CPoint(-100, 900));
    EXPECT_EQ(dlg.m_rectCrop.left, P.left);
    EXPECT_GE(dlg.m_rectCrop.bottom, P.bottom - 1);
    EXPECT_LE(dlg.m_rectCrop.bottom, P.bottom);
    EXPECT_EQ(dlg.m_rectCrop.top, before.top);
    EXPECT_EQ(dlg.m_rectCrop.right, before.right);

    // The top-right corner towards the opposite corner stops seven pixels before it.
    const CRect c = dlg.m_rectCrop;
    Drag(CPoint(c.right, c.top), CPoint(c.left - 50, c.bottom + 50));
    EXPECT_EQ(dlg.m_rectCrop.top, c.bottom - 7);
    EXPECT_EQ(dlg.m_rectCrop.left, c.left);
    EXPECT_EQ(dlg.m_rectCrop.bottom, c.bottom);
    EXPECT_GE(dlg.m_rectCrop.Width(), 7);
    EXPECT_LT(dlg.m_rectCrop.Width(), c.Width());

    // With Shift the bottom-right corner keeps the proportion taken at the press.
    const CRect square(P.left + 5, P.top + 5, P.left + 45, P.top + 25);   // 40 x 20
    dlg.m_rectCrop = square;
    dlg.Invalidate();
    win::settle();
    Drag(CPoint(square.right, square.bottom), CPoint(square.right + 40, square.bottom + 3), Qt::ShiftModifier);
    EXPECT_EQ(dlg.m_rectCrop, CRect(square.left, square.top, square.right + 40, square.bottom + 20));

    Shot("crop-dialog-dragged");
    float l, t, w, h;
    picture->GetCropRatio(&l, &t, &w, &h);
    EXPECT_EQ(l, 0.25f) << "the picture is not changed by the dialog";
}

TEST_F(ImageCropDlgTest, HoveringShowsTheSizingAndHandCursors)
{
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 400, 200)));
    picture->SetCropRatio(0.25f, 0.25f, 0.5f, 0.5f);
    CImageCropDlg& dlg = Open(picture.get());
    const CRect c = dlg.m_rectCrop;
    win::move(&dlg, Pt(CPoint(c.left - 2, c.top - 2)));
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_SIZENWSE));
    win::move(&dlg, Pt(CPoint(c.right + 2, c.top - 2)));
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_SIZENESW));
    win::move(&dlg, Pt(c.CenterPoint()));
    ASSERT_TRUE(LoadCursorResource(CImageCropDlg::kOpenHandCursor));
    EXPECT_EQ(GetCursor(), LoadCursorResource(CImageCropDlg::kOpenHandCursor));
}

TEST_F(ImageCropDlgTest, ADoubleClickGrowsTheCropToTheWholePicture)
{
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 300, 300), 100, 100));
    picture->SetCropRatio(0.1f, 0.6f, 0.3f, 0.2f);
    CImageCropDlg& dlg = Open(picture.get());
    ASSERT_NE(dlg.m_rectCrop, dlg.m_rectPicture);
    win::doubleClick(&dlg, Pt(dlg.m_rectCrop.CenterPoint()));
    win::settle();
    EXPECT_EQ(dlg.m_rectCrop, dlg.m_rectPicture);
    EXPECT_EQ(dlg.m_rectShown, dlg.m_rectPicture);
    // Outside the crop rectangle nothing happens.
    dlg.m_rectCrop = CRect(dlg.m_rectPicture.left + 20, dlg.m_rectPicture.top + 20, dlg.m_rectPicture.left + 40,
                           dlg.m_rectPicture.top + 40);
    const CRect small = dlg.m_rectCrop;
    win::doubleClick(&dlg, Pt(CPoint(dlg.m_rectPicture.right - 5, dlg.m_rectPicture.bottom - 5)));
    EXPECT_EQ(dlg.m_rectCrop, small);
}

TEST_F(ImageCropDlgTest, OkGivesTheFractionsBackAlsoForAFlippedPicture)
{
    struct Case {
        const char* what;
        int bMirrored, bFlipped;
    } cases[] = {{"plain", 0, 0}, {"mirrored", 1, 0}, {"flipped", 0, 1}, {"both", 1, 1}};
    for (const Case& c : cases) {
        std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 400, 200)));
        picture->m_bMirrored = c.bMirrored;
        picture->m_bFlipped = c.bFlipped;
        picture->SetCropRatio(0.2f, 0.1f, 0.5f, 0.6f);
        CImageCropDlg& dlg = Open(picture.get());
        const bool once = c.bMirrored != c.bFlipped;
        // On the whole picture the crop starts where the picture shows it: its top from the
        // other edge when the picture is turned upside down once.
        const CRect expected = CImageCropDlg::CropRectOf(dlg.m_rectPicture, 0.2f, once ? 0.3f : 0.1f, 0.5f, 0.6f);
        EXPECT_EQ(dlg.m_rectCrop, expected) << c.what;
        if (once) {
            EXPECT_EQ(dlg.m_pClone->GetSource()->m_bFlip, 0) << c.what;
        }
        dlg.OnOK();
        EXPECT_NEAR(dlg.m_fLeft, 0.2f, 0.01f) << c.what;
        EXPECT_NEAR(dlg.m_fTop, 0.1f, 0.01f) << c.what;
        EXPECT_NEAR(dlg.m_fWidth, 0.5f, 0.01f) << c.what;
        EXPECT_NEAR(dlg.m_fHeight, 0.6f, 0.01f) << c.what;
        Close();
    }
    // Without a picture OK keeps the incoming whole picture.
    CImageCropDlg& none = Open(nullptr);
    none.OnOK();
    EXPECT_EQ(none.m_fLeft, 0.f);
    EXPECT_EQ(none.m_fWidth, 1.f);
    EXPECT_EQ(none.m_fHeight, 1.f);
}

TEST_F(ImageCropDlgTest, AVeryWidePictureIsLaidOutAtTwoAndAHalf)
{
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 1000, 100), 500, 50));
    CImageCropDlg& dlg = Open(picture.get());
    CRect area = dlg.m_rectDisplay;
    area.DeflateRect(3, 3);
    EXPECT_EQ(dlg.m_rectPicture.Width(), area.Width());
    EXPECT_NEAR(float(dlg.m_rectPicture.Width()) / float(dlg.m_rectPicture.Height()), 2.5f, 0.05f);
}

TEST_F(ImageCropDlgTest, TheMaskListOffersTheFrameFoldersShapes)
{
    FrameApp frames;
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 300, 300), 120, 120));
    CImageCropDlg& dlg = Open(picture.get());
    ASSERT_GE(dlg.m_maskNames.size(), 3);
    EXPECT_EQ(dlg.m_maskNames.first(), QStringLiteral("CIRCLE.MSK"));
    EXPECT_EQ(dlg.m_listMask.GetCount(), dlg.m_maskNames.size());
    EXPECT_EQ(dlg.m_listMask.GetCurSel(), -1);
    EXPECT_TRUE(dlg.m_listMask.IsWindowEnabled());
    EXPECT_TRUE(dlg.m_btnClearMask.IsWindowEnabled());
    EXPECT_TRUE(dlg.m_strProfilePath.endsWith(u"FRAME.CFG"));
    const QImage plain = Shot("crop-dialog-no-mask");
    const CRect result = CImageCropDlg::ResultRectOf(dlg.m_rectResult, dlg.m_rectCrop);
    const CPoint corner = Offset(result.TopLeft(), 3, 3);
    const CPoint middle = Offset(result.CenterPoint(), -10, -10);
    EXPECT_EQ(At(plain, corner), kRed);

    // Choosing the first shape (a circle) cuts the result's corners at once.
    const int heart = int(dlg.m_maskNames.indexOf(QStringLiteral("HEART.MSK")));
    ASSERT_GE(heart, 0);
    dlg.m_listMask.SetCurSel(0);
    win::settle();
    EXPECT_EQ(QString(dlg.m_strMaskName), QStringLiteral("CIRCLE.MSK"));
    EXPECT_EQ(QString(dlg.m_pClone->m_strMaskName), QStringLiteral("CIRCLE.MSK"));
    EXPECT_EQ(QString(dlg.m_pClone->GetSource()->m_strMaskName), QStringLiteral("CIRCLE.MSK"));
    const QImage masked = Shot("crop-dialog-circle-mask");
    EXPECT_NE(At(masked, corner), kRed) << "the corner lies outside the circle";
    EXPECT_EQ(At(masked, middle), kRed);
    // The whole picture on the left is drawn without the mask.
    EXPECT_EQ(At(masked, Offset(dlg.m_rectPicture.TopLeft(), 4, 4)), kRed);

    dlg.m_listMask.SetCurSel(heart);
    win::settle();
    EXPECT_EQ(QString(dlg.m_strMaskName), QStringLiteral("HEART.MSK"));
    Shot("crop-dialog-heart-mask");

    // "清除遮罩": no mask anywhere, nothing chosen in the list, the plain result again.
    win::clickItem(&dlg, int(IDC_CROP_CLEAR_MASK));
    win::settle();
    EXPECT_TRUE(dlg.m_strMaskName.IsEmpty());
    EXPECT_TRUE(dlg.m_pClone->m_strMaskName.IsEmpty());
    EXPECT_TRUE(dlg.m_pClone->GetSource()->m_strMaskName.IsEmpty());
    EXPECT_EQ(dlg.m_listMask.GetCurSel(), -1);
    EXPECT_EQ(At(Shot("crop-dialog-mask-cleared"), corner), kRed);
    EXPECT_TRUE(picture->m_strMaskName.IsEmpty()) << "the picture itself is not changed";
}

// The box around the pixels of area that show one of the picture's four colours.
QRect PictureBox(const QImage& shot, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = shot.pixel(x, y) | 0xFF000000u;
            if (c == kRed || c == kBlue || c == kGreen || c == kYellow)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// A wide crop (a band across the middle of a square picture) with the heart: the result shows a
// heart of the mask's own proportions, not one stretched to the band's.
TEST_F(ImageCropDlgTest, TheHeartKeepsItsShapeOnAWideCrop)
{
    FrameApp frames;
    const double heart = velmet::test::MaskProportion(velmet::test::sourceDir() + QStringLiteral("/data/FRAME/HEART.MSK"));
    ASSERT_GT(heart, 0.5);
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 300, 300), 120, 120));
    picture->SetCropRatio(0.f, 0.3f, 1.f, 0.4f);
    CImageCropDlg& dlg = Open(picture.get());
    ASSERT_GT(dlg.m_rectCrop.Width(), 2 * dlg.m_rectCrop.Height());
    const int nHeart = int(dlg.m_maskNames.indexOf(QStringLiteral("HEART.MSK")));
    ASSERT_GE(nHeart, 0);
    dlg.m_listMask.SetCurSel(nHeart);
    win::settle();
    ASSERT_EQ(QString(dlg.m_strMaskName), QStringLiteral("HEART.MSK"));
    const QImage shot = Shot("crop-dialog-heart-wide");
    const CRect result = CImageCropDlg::ResultRectOf(dlg.m_rectResult, dlg.m_rectCrop);
    const qreal scale = shot.width() / qreal(dlg.GetWidget()->width());
    const QPoint origin = dlg.GetClientWidget()->mapTo(dlg.GetWidget(), QPoint(0, 0));
    const QRect area(QPoint(int((result.left + origin.x()) * scale), int((result.top + origin.y()) * scale)),
                     QPoint(int((result.right + origin.x()) * scale) - 1, int((result.bottom + origin.y()) * scale) - 1));
    const QRect shown = PictureBox(shot, area);
    ASSERT_GT(shown.height(), 10) << "no picture in the result box";
    EXPECT_NEAR(double(shown.width()) / shown.height(), heart, 0.15)
        << "the heart is " << shown.width() << " x " << shown.height() << " in a result of " << area.width()
        << " x " << area.height();
    // As wide as the band is high, in the middle of it: the band's ends are left out.
    EXPECT_LT(shown.width(), area.width() / 2);
    EXPECT_NEAR(shown.center().x(), area.center().x(), 3);
}

TEST_F(ImageCropDlgTest, APicturesOwnMaskIsSelectedAndKept)
{
    FrameApp frames;
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 300, 300), 120, 120));
    picture->m_strMaskName = CString(u"star.msk");
    picture->GetSource()->m_strMaskName = picture->m_strMaskName;
    CImageCropDlg& dlg = Open(picture.get());
    EXPECT_EQ(dlg.m_listMask.GetCurSel(), int(dlg.m_maskNames.indexOf(QStringLiteral("STAR.MSK"))));
    Shot("crop-dialog-star-mask");
    dlg.OnOK();
    EXPECT_EQ(QString(dlg.m_strMaskName).toUpper(), QStringLiteral("STAR.MSK"));

    // A mask this installation does not list is kept as it is.
    std::unique_ptr<CDrawImage> other(MakePicture(CRect(0, 0, 300, 300), 120, 120));
    other->m_strMaskName = CString(u"OLDSHAPE.MSK");
    Close();
    CImageCropDlg& second = Open(other.get());
    EXPECT_EQ(second.m_listMask.GetCurSel(), -1);
    second.OnOK();
    EXPECT_EQ(QString(second.m_strMaskName), QStringLiteral("OLDSHAPE.MSK"));
}

TEST_F(ImageCropDlgTest, APictureWithItsOwnOutlineOffersNoMask)
{
    FrameApp frames;
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 300, 300), 120, 120));
    KitBitmap alpha;
    alpha.image = QImage(120, 120, QImage::Format_ARGB32);
    alpha.image.fill(qRgba(0, 0, 0, 255));
    alpha.nBitsPerPixel = 32;
    picture->GetSource()->SetMask(&alpha);
    ASSERT_TRUE(picture->GetSource()->HasMask());
    CImageCropDlg& dlg = Open(picture.get());
    EXPECT_FALSE(dlg.m_listMask.IsWindowEnabled());
    EXPECT_FALSE(dlg.m_btnClearMask.IsWindowEnabled());
    EXPECT_GT(dlg.m_listMask.GetCount(), 0) << "the shapes are shown, greyed";
    Shot("crop-dialog-own-outline");
}

TEST_F(ImageCropDlgTest, AMaskListWithPathsInItListsOnlyPlainNames)
{
    FrameApp frames;
    QFile cfg(frames.app.m_strFramePath);
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString text = QStringLiteral("\uFEFF[FRAME]\r\nHEART.MSK=1\r\n..\\..\\SECRET.MSK=1\r\n/etc/x.MSK=1\r\nSTAR.MSK=1\r\n");
    cfg.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    cfg.close();
    frames.app.DeleteProfiles();
    frames.app.CreateProfiles();
    std::unique_ptr<CDrawImage> picture(MakePicture(CRect(0, 0, 300, 300), 120, 120));
    CImageCropDlg& dlg = Open(picture.get());
    EXPECT_EQ(dlg.m_maskNames, QStringList({QStringLiteral("HEART.MSK"), QStringLiteral("STAR.MSK")}));
}

} // namespace
