// The picture open dialog: the preview of a real picture in proportion on white, and damaged
// or non-picture files leaving the preview white without harm.
#include "FileCommandsTestSupport.h"

#include "app/CSaveDlg.h"
#include "pictures/CImportDlg.h"
#include "pictures/CDrawImage.h"
#include "resources/AppDialogs.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace win = velmet::test::win;

namespace {

using filetest::FileCommandsTest;
using filetest::ModalScript;

// Gives these tests a suite name of their own on top of the shared fixture.
class ImportDlgTest : public FileCommandsTest {};

// Returns the path so that a file can be written right inside the case table. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}


// Within a few steps per channel (the window surface may drop the lowest bits).
bool Near(QRgb a, QRgb b)
{
    // A channel cut to five bits turns 255 into 248, which is 7 off and still passes. Alpha is not
    // compared.
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

} // namespace

TEST_F(ImportDlgTest, PreviewOfRealAndDamagedPictures)
{
    // A wide picture: blue left half, green right half.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            picture.setPixel(x, y, qRgb(0, 255, 0));
    QByteArray png;
    {
        // The scope ends the buffer before the bytes it wrote into png are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const QString good = WriteBytes(Path(QStringLiteral("wide.png")), png);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
    }
    QByteArray hugeBmp = bmp;
    // Width and height in the header claim 60000 by 60000 pixels.
    for (int at : {18, 22}) {
        // Both fields are 32-bit little-endian, so the bytes 60 EA 00 00 read as 0xEA60 = 60000.
        // The pixel data behind the header is still that of 200 by 100.
        hugeBmp[at] = char(0x60);
        hugeBmp[at + 1] = char(0xEA);
        hugeBmp[at + 2] = 0;
        hugeBmp[at + 3] = 0;
    }
    QByteArray flipped = png;
    // Starting at 40 spares the 8-byte signature and the 25-byte header chunk, so the file still
    // presents itself as a PNG of valid size and the damage lies in what follows.
    for (qsizetype i = 40; i < flipped.size(); i += 3)
        flipped[i] = char(flipped[i] ^ 0x55);

    struct Case {
        QString path;
        bool shown;
    };
    // The good picture comes first, so the damaged one after it also proves that the earlier
    // preview is cleared. The last two rows are a folder and a path with no file.
    const Case cases[] = {
        {good, true},
        {WriteBytes(Path(QStringLiteral("cut.png")), png.left(png.size() / 3)), false},
        {WriteBytes(Path(QStringLiteral("noise.jpg")), QByteArray(5000, '\xA7')), false},
        {WriteBytes(Path(QStringLiteral("huge.bmp")), hugeBmp), false},
        {WriteBytes(Path(QStringLiteral("flipped.png")), flipped), false},
        {WriteBytes(Path(QStringLiteral("empty.gif")), QByteArray()), false},
        {m_tmp.path(), false},
        {Path(QStringLiteral("missing.png")), false},
    };
    CImportDlg dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                   CString(u"圖片|*.png;*.bmp;*.jpg;*.gif||"));
    dlg.m_ofn.lpTemplateName = IDD_FILE_PREVIEW;
    dlg.m_ofn.lpstrInitialDir = m_tmp.path();
    ModalScript script;
    // The step runs while DoModal below is blocking, so the locals it captures by reference are
    // still alive.
    script.Then([&](QWidget* w) {
        auto* q = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(q, nullptr);
        CFileDialogPanel* pPanel = dlg.GetPanel();
        ASSERT_NE(pPanel, nullptr);
        const CRect area = dlg.GetPreviewRect();
        ASSERT_FALSE(area.IsRectEmpty());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            // Emitting the signal by hand stands in for the user selecting the file in the list.
            emit q->currentChanged(c.path);
            // Lets pending painting finish before the panel is grabbed.
            win::settle();
            // Picture and path must change together: a file that cannot be shown leaves neither
            // behind.
            EXPECT_EQ(dlg.m_pImage != nullptr, c.shown);
            EXPECT_EQ(dlg.m_strPath, c.shown ? CString(c.path) : CString());
            const QString png = win::grabPng(pPanel, QStringLiteral("app"),
                                             c.shown ? QStringLiteral("import-preview") : QStringLiteral("import-empty"));
            const QImage shot(png);
            const QPoint mid(area.left + area.Width() / 2, area.top + area.Height() / 2);
            // A quarter and three quarters across are the middles of the blue and the green half.
            // The OR sets alpha to opaque, so that the printed values compare directly with qRgb.
            const QRgb left = shot.pixel(area.left + area.Width() / 4, mid.y()) | 0xFF000000u;
            const QRgb right = shot.pixel(area.left + area.Width() * 3 / 4, mid.y()) | 0xFF000000u;
            // Two pixels in from the top: white above the wide picture, white when empty.
            const QRgb top = shot.pixel(mid.x(), area.top + 2) | 0xFF000000u;
            // A picture twice as wide as high, fitted in proportion, leaves a white band above it;
            // stretched to the area, it would colour this pixel.
            EXPECT_TRUE(Near(top, qRgb(255, 255, 255))) << std::hex << top;
            if (c.shown) {
                EXPECT_TRUE(Near(left, qRgb(0, 0, 255))) << std::hex << left;
                EXPECT_TRUE(Near(right, qRgb(0, 255, 0))) << std::hex << right;
            } else {
                EXPECT_TRUE(Near(left, qRgb(255, 255, 255))) << std::hex << left;
                EXPECT_TRUE(Near(right, qRgb(255, 255, 255))) << std::hex << right;
            }
        }
        // Ends the modal run, which makes DoModal return IDCANCEL.
        static_cast<QDialog*>(q)->reject();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Without this, a step that never ran would let all its checks pass unnoticed.
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImportDlgTest, ALeftPictureIsDroppedWhenTheDialogOpensAgain)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = Path(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(path));
    CImportDlg dlg(TRUE, CString(), CString(), OFN_HIDEREADONLY, CString(u"PNG|*.png||"));
    dlg.m_ofn.lpTemplateName = IDD_FILE_PREVIEW;
    dlg.m_ofn.lpstrInitialDir = m_tmp.path();
    ModalScript script;
    int seen = 0;
    // Used for both runs. The null check at its start is trivial in the first run; in the second
    // it shows that opening the dialog dropped the picture left by the first.
    auto step = [&](QWidget* w) {
        ++seen;
        EXPECT_EQ(dlg.m_pImage, nullptr);
        emit qobject_cast<QFileDialog*>(w)->currentChanged(path);
        EXPECT_NE(dlg.m_pImage, nullptr);
        // ChooseFile returns a callable, which is applied to the dialog at once and ends the run
        // with IDOK.
        filetest::ChooseFile(path)(w);
    };
    script.Then(step);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(dlg.m_pImage, nullptr);   // kept for the caller until the next run
    // The step has to be queued again before DoModal, which does not return until the dialog
    // closes.
    script.Then(step);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Confirms that the step, with its null check, ran in both dialogs.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(dlg.GetPathName(), CString(path));
}
