// A document holding pictures saved, closed and opened again: the picture objects come back
// with their settings and loaded pictures; with the carry option the picture's bytes travel
// inside the document and are filed into the library where the file is missing.
#include "CDtpDocumentTestSupport.h"

#include "settings/ProgramFolders.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"

#include <QDir>
#include <QImage>

namespace {

// Each test generates a small PNG, places it on a one-page document, saves and destroys that
// document, then reads the file into an empty one and looks for the picture there. The fixture
// points the global add-in folder at a subfolder of the test's own directory, because opening a
// document can file pictures under it. The tests differ in what happens between saving and
// reopening: the PNG stays, or it is deleted with or without the carry flag set.
class PictureDocument : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The folder is a global shared by all tests in the process, so the old value is kept and
        // TearDown puts it back. Otherwise later tests would go on using this test's folder.
        m_savedAddIn = g_strAddInLibsDir;
        QDir().mkpath(path(QStringLiteral("addin")));
        g_strAddInLibsDir = CString(path(QStringLiteral("addin")));
    }
    void TearDown() override
    {
        g_strAddInLibsDir = m_savedAddIn;
        DocumentTest::TearDown();
    }
    QString MakePicture(const QString& name)
    {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(qRgb(20, 160, 40));
        const QString file = path(name);
        // EXPECT is used because the fatal ASSERT forms return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    static CDrawImage* FirstPicture(CDtpDocument& doc)
    {
        // GetNext returns the current element and moves the position on, so the loop header has no
        // step of its own. Objects of other classes fail the cast and are passed over.
        for (POSITION p = doc.m_pages.GetHeadPosition(); p;) {
            auto* page = static_cast<CDtpPage*>(doc.m_pages.GetNext(p));
            for (POSITION o = page->m_objects.GetHeadPosition(); o;)
                if (auto* picture = dynamic_cast<CDrawImage*>(static_cast<CObject*>(page->m_objects.GetNext(o))))
                    return picture;
        }
        return nullptr;
    }
    CDrawImage* AddPicture(CDtpDocument& doc, const QString& file)
    {
        // Needs a document with at least one page; the callers use NewDoc(1).
        auto* page = static_cast<CDtpPage*>(doc.m_pages.GetHead());
        auto* picture = new CDrawImage(CRect(50, 60, 350, 210), FALSE, 0);
        picture->m_pDocument = &doc;
        picture->m_strFileName = CString(file);
        picture->m_nSourceKind = 3;
        picture->m_nAngle = 30;
        picture->m_nFade = 25;
        // Comes after the document pointer, file name and source kind are set, so the reload sees
        // the complete settings.
        EXPECT_TRUE(picture->ReloadSource());
        page->AddObject(picture);
        return picture;
    }
    CString m_savedAddIn;
};

}  // namespace

TEST_F(PictureDocument, SavedClosedAndReopenedAtEveryLevel)
{
    const QString file = MakePicture(QStringLiteral("green.png"));
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        auto doc = NewDoc(1);
        AddPicture(*doc, file);
        const QString name = QStringLiteral("picture-level%1.vdoc").arg(level);
        ASSERT_TRUE(SaveAt(*doc, name, level));
        const QByteArray contents = Contents(path(name));
        // Destroying the first document before reading means that whatever is found afterwards
        // came from the file.
        doc.reset();

        auto reopened = EmptyDoc();
        ASSERT_TRUE(reopened->OnOpenDocument(CString(path(name))));
        CDrawImage* picture = FirstPicture(*reopened);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(QString(picture->m_strFileName), file);
        EXPECT_EQ(picture->m_nAngle, 30);
        EXPECT_EQ(picture->m_nFade, 25);
        EXPECT_TRUE(picture->m_position == CRect(50, 60, 350, 210));
        ASSERT_NE(picture->m_pSource, nullptr);
        EXPECT_EQ(picture->m_pSource->GetWidth(), 60);
        // The back pointer must name the new document; the one that was saved no longer exists.
        EXPECT_EQ(picture->m_pDocument, reopened.get());

        // Saved again at the same level, the stream is the same.
        const QString again = QStringLiteral("picture-level%1-again.vdoc").arg(level);
        ASSERT_TRUE(SaveAt(*reopened, again, level));
        EXPECT_EQ(Contents(path(again)).toHex(), contents.toHex());
    }
}

TEST_F(PictureDocument, CarriedPictureStaysWithTheDocumentWhenItsFileIsGone)
{
    const QString file = MakePicture(QStringLiteral("travel.png"));
    auto doc = NewDoc(1);
    doc->m_bCarryPictures = TRUE;
    AddPicture(*doc, file);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("carried.vdoc"), 0));
    doc.reset();
    // With the PNG gone, only the bytes inside the document can supply the picture.
    ASSERT_TRUE(QFile::remove(file));

    auto reopened = EmptyDoc();
    ASSERT_TRUE(reopened->OnOpenDocument(CString(path(QStringLiteral("carried.vdoc")))));
    CDrawImage* picture = FirstPicture(*reopened);
    ASSERT_NE(picture, nullptr);
    // Opening files the carried picture into the library's Import folder, and the picture is
    // named by it; it shows.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("addin/Import/travel.png"))).isFile());
    EXPECT_EQ(QString(picture->m_strFileName), path(QStringLiteral("addin/Import/travel.png")));
    ASSERT_NE(picture->m_pSource, nullptr);
    EXPECT_TRUE(reopened->m_bCarryPictures) << "a document that carried its pictures keeps carrying them";
}

TEST_F(PictureDocument, MissingPictureReopensAsAnEmptyFrame)
{
    const QString file = MakePicture(QStringLiteral("soon-gone.png"));
    auto doc = NewDoc(1);
    AddPicture(*doc, file);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("missing.vdoc"), 0));
    doc.reset();
    ASSERT_TRUE(QFile::remove(file));

    auto reopened = EmptyDoc();
    ASSERT_TRUE(reopened->OnOpenDocument(CString(path(QStringLiteral("missing.vdoc")))));
    CDrawImage* picture = FirstPicture(*reopened);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_pSource, nullptr);
    // The missing file costs only the loaded source: the object and its original path survive,
    // unlike the carried case, where the name changes to the filed copy.
    EXPECT_EQ(QString(picture->m_strFileName), file);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(reopened->m_bCarryPictures);
}
