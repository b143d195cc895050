// The picture object's data records and helpers: the missing-picture marker, the mask record,
// the encoder look-up, the held enhanced metafile, the folder check and the restoring of
// business-card picture files.
#include "EmfFixtures.h"

#include "settings/ProgramFolders.h"
#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "framework/gdiplus/GdiplusTypes.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "pictures/EnsureFolderPath.h"
#include "pictures/PictureScrambler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <memory>

namespace {

// Runs write over a storing archive and hands back the raw bytes, so tests can compare a record
// byte by byte or feed it to Load.
QByteArray Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // The archive is closed, and then destroyed with the inner scope, before Detach takes the
        // bytes, so nothing is still being written and the archive never outlives its file.
        ar.Close();
    }
    return file.Detach();
}

// Runs read over an archive loading bytes.
void Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// A file that cannot be opened reads as an empty array, the same as an empty file; comparing with
// non-empty bytes therefore also catches a missing file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters because the tests write the same path repeatedly: a shorter input must not
// keep the tail of a longer one. A partial write counts as failure.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class PictureData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(qRgb(0, 128, 255));
        m_file = m_tmp.path() + QStringLiteral("/picture.png");
        ASSERT_TRUE(image.save(m_file, "PNG"));
    }
    // With bSource false the picture has neither file name nor source. The reload is checked with
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<CDrawImage> MakePicture(bool bSource)
    {
        auto picture = std::make_unique<CDrawImage>(CRect(0, 0, 40, 20), FALSE, 0);
        if (bSource) {
            picture->m_strFileName = CString(m_file);
            EXPECT_TRUE(picture->ReloadSource());
        }
        return picture;
    }
    // A mask of the same 40 x 20 size as the test picture: columns 0 to 19 are fully transparent,
    // 20 to 39 opaque white, so one sample from each side tells whether it survived a round trip.
    static KitBitmap HalfMask()
    {
        KitBitmap mask;
        mask.image = QImage(40, 20, QImage::Format_ARGB32);
        mask.image.fill(qRgba(255, 255, 255, 255));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                mask.image.setPixel(x, y, qRgba(0, 0, 0, 0));
        mask.nBitsPerPixel = 32;
        mask.bAlpha = true;
        return mask;
    }
    QTemporaryDir m_tmp;
    QString m_file;
};

} // namespace

TEST(PictureDataRecords, MissingMarkerIsThirteenBytes)
{
    const QByteArray bytes = Stored([](CArchive& ar) { EXPECT_EQ(CDrawImage::SerializeMissingMarker(ar), 0); });
    // An int32 length of 9, then eight letters and their closing null: 4 + 9 = 13. The explicit
    // size is needed because the literal contains nulls.
    EXPECT_EQ(bytes, QByteArray("\x09\x00\x00\x00NotExist\x00", 13));

    // When loading, the marker's reader starts after the length, so the inputs hold just the nine
    // bytes. The near misses differ in letter case or in the final null, so all nine must match.
    struct Case {
        QByteArray nine;
        int expected;
    } cases[] = {
        {QByteArray("NotExist\x00", 9), 1},
        {QByteArray("NotExisT\x00", 9), 0},
        {QByteArray("NotExist!", 9), 0},
        {QByteArray(9, '\0'), 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that is neither expected result, so a read that never ran cannot pass
        // as 0 or 1.
        int result = -1;
        Load(c.nine, [&](CArchive& ar) { result = CDrawImage::SerializeMissingMarker(ar); });
        EXPECT_EQ(result, c.expected) << c.nine.toHex().toStdString();
    }
    // Fewer than nine bytes left is the archive's end-of-file error.
    EXPECT_THROW(Load(QByteArray("NotEx", 5), [](CArchive& ar) { CDrawImage::SerializeMissingMarker(ar); }),
                 CArchiveException);
}

TEST_F(PictureData, MaskRecord)
{
    // No source, or a source without a mask: a single int32 0.
    for (bool bSource : {false, true}) {
        auto picture = MakePicture(bSource);
        EXPECT_EQ(Stored([&](CArchive& ar) { picture->SerializeMask(ar); }), QByteArray(4, '\0')) << bSource;
    }

    // A mask travels as present, size and a PNG of it.
    auto picture = MakePicture(true);
    const KitBitmap mask = HalfMask();
    picture->GetSource()->SetMask(&mask);
    // Without a mask the record would be the bare zero checked above, and the layout checks below
    // would mean nothing.
    ASSERT_TRUE(picture->GetSource()->HasMask());
    const QByteArray bytes = Stored([&](CArchive& ar) { picture->SerializeMask(ar); });
    // Stops the test here if the record is too short for the reads at offsets 4 and 8 that follow.
    ASSERT_GT(bytes.size(), 16);
    EXPECT_EQ(bytes.left(4), QByteArray("\x01\x00\x00\x00", 4));
    // The stored size counts the PNG alone, without the two int32 fields in front of it, hence the
    // 8 taken off.
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 4), bytes.size() - 8);
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("\x89PNG\r\n\x1a\n", 8));

    // This picture has a source but no mask yet, so a mask found after loading can only come from
    // the record. The same object is used in the later steps, which depend on their order.
    auto reader = MakePicture(true);
    Load(bytes, [&](CArchive& ar) { reader->SerializeMask(ar); });
    ASSERT_TRUE(reader->GetSource()->HasMask());
    const QImage back = reader->GetSource()->m_mask.image;
    EXPECT_EQ(back.size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(back.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(back.pixel(35, 5)), 255);

    // Without a source the bytes are read and dropped; the next field is read right.
    auto empty = MakePicture(false);
    // Takes the int32 appended behind the record, 0x2A = 42. If any of the PNG were left unread,
    // this would pick up picture bytes instead.
    int after = 0;
    Load(bytes + QByteArray("\x2A\x00\x00\x00", 4), [&](CArchive& ar) {
        empty->SerializeMask(ar);
        ar >> after;
    });
    EXPECT_EQ(after, 42);

    // Present with size 0: read without touching the source's mask.
    Load(QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00", 8), [&](CArchive& ar) { reader->SerializeMask(ar); });
    // The mask still held is the one loaded from the full record above.
    EXPECT_TRUE(reader->GetSource()->HasMask());

    // Bytes that are no picture reset the mask.
    Load(QByteArray("\x01\x00\x00\x00\x04\x00\x00\x00JUNK", 12), [&](CArchive& ar) { reader->SerializeMask(ar); });
    EXPECT_FALSE(reader->GetSource()->HasMask());

    // A size past the record's end is the archive's error, not an allocation.
    EXPECT_THROW(Load(QByteArray("\x01\x00\x00\x00\xFF\xFF\xFF\x7F", 8),
                          [&](CArchive& ar) { reader->SerializeMask(ar); }),
                 CArchiveException);
}

TEST(PictureDataHelpers, EncoderLookUpIsCaseSensitive)
{
    // Zeroed first, so a non-zero Data1 shows that the look-up filled it in.
    Gdiplus::CLSID clsid{};
    const int index = CDrawImage::GetEncoderClsid(u"image/png", &clsid);
    EXPECT_GE(index, 0);
    EXPECT_NE(clsid.Data1, 0u);
    Gdiplus::CLSID other{};
    EXPECT_EQ(CDrawImage::GetEncoderClsid(u"image/PNG", &other), -1);
    EXPECT_EQ(CDrawImage::GetEncoderClsid(u"image/none", &other), -1);
    // Still zero after two failed look-ups: a failure returns -1 and does not write to Data1.
    EXPECT_EQ(other.Data1, 0u);
}

TEST_F(PictureData, HeldEnhancedMetafile)
{
    const QString emf = m_tmp.path() + QStringLiteral("/square.emf");
    ASSERT_TRUE(emftest::writeBytes(emf, emftest::squareEmf(RGB(255, 0, 0))));
    const QString junk = m_tmp.path() + QStringLiteral("/junk.emf");
    ASSERT_TRUE(WriteAll(junk, QByteArray(200, 'x')));

    CDrawImage picture(CRect(0, 0, 10, 10), FALSE, 0);
    EXPECT_TRUE(picture.LoadEnhMetaFile(CString(emf)));
    EXPECT_NE(picture.m_hEnhMetaFile, nullptr);
    // A failed load does not keep the previous metafile: the handle held from the first load is
    // gone afterwards.
    EXPECT_FALSE(picture.LoadEnhMetaFile(CString(junk)));
    EXPECT_EQ(picture.m_hEnhMetaFile, nullptr);
    // Loaded again so that the first DeleteEmfHandle below has something to release.
    EXPECT_TRUE(picture.LoadEnhMetaFile(CString(emf)));
    picture.DeleteEmfHandle();
    EXPECT_EQ(picture.m_hEnhMetaFile, nullptr);
    picture.DeleteEmfHandle();   // nothing held: nothing happens
    EXPECT_FALSE(picture.LoadEnhMetaFile(CString(m_tmp.path() + QStringLiteral("/gone.emf"))));
}

TEST_F(PictureData, FolderPathsEndInASlash)
{
    // The user folder is a global shared with other tests in the process, so it is put back at the
    // end. The checks in between are EXPECTs, which carry on after a failure and still reach that
    // line.
    const CString saved = g_strUserDir;
    // The fallback for paths that cannot be used. The test does not create this folder itself.
    g_strUserDir = CString(m_tmp.path() + QStringLiteral("/user/"));
    struct Case {
        QString path;
        QString expected;
        bool bMade;
    } cases[] = {
        {m_tmp.path(), m_tmp.path() + u'/', false},                                     // exists
        {m_tmp.path() + QStringLiteral("/new"), m_tmp.path() + QStringLiteral("/new/"), true},   // made
        {m_tmp.path() + QStringLiteral("/no/such/folder"), m_tmp.path() + QStringLiteral("/user/"), false},
        {m_file, m_tmp.path() + QStringLiteral("/user/"), false},                       // a file, not a folder
    };
    for (const Case& c : cases) {
        // EnsureFolderPath rewrites its argument in place, so each case works on a copy and c.path
        // stays usable for the checks.
        CString path(c.path);
        EnsureFolderPath(path);
        EXPECT_EQ(QString(path), c.expected) << c.path.toStdString();
        if (c.bMade)
            EXPECT_TRUE(QDir(c.path).exists());
    }
    // Just one missing level is made: for /no/such/folder not even the first part may be left
    // behind.
    EXPECT_FALSE(QDir(m_tmp.path() + QStringLiteral("/no")).exists());
    g_strUserDir = saved;
}

TEST_F(PictureData, ScrambledFilesAreRestoredOnce)
{
    const QByteArray plain = ReadAll(m_file);
    // Includes both ends of the one-byte range. Key 0 must change the picture's bytes as well.
    for (unsigned key : {0u, 1u, 0x5Au, 0xFFu}) {
        const QString card = m_tmp.path() + QStringLiteral("/card.png");
        const QByteArray scrambled = PictureScrambler::Scramble(plain, static_cast<unsigned char>(key));
        // The trailer adds 7 bytes behind the picture.
        ASSERT_EQ(scrambled.size(), plain.size() + 7);
        // Compares the body alone; with the trailer included, the arrays would differ even if
        // nothing had been scrambled.
        EXPECT_NE(scrambled.left(plain.size()), plain);
        ASSERT_TRUE(WriteAll(card, scrambled));
        // The file is restored in place and the key is not passed in, so the file itself has to
        // supply whatever is needed.
        EXPECT_TRUE(CDrawImage::UnscramblePictureFile(CString(card))) << key;
        EXPECT_EQ(ReadAll(card), plain) << key;
        // Once restored there is no trailer any more.
        EXPECT_FALSE(CDrawImage::UnscramblePictureFile(CString(card)));
        EXPECT_EQ(ReadAll(card), plain);
    }
    // A plain picture, a file shorter than a trailer, a damaged body and a missing file are left alone.
    QByteArray damaged = PictureScrambler::Scramble(plain, 7);
    // Flips one bit in the body while the length and trailer stay as they were, so the refusal has
    // to come from the content.
    damaged[10] = char(damaged[10] ^ 0x01);
    const QByteArray inputs[] = {plain, QByteArray("abc"), damaged};
    for (const QByteArray& input : inputs) {
        const QString path = m_tmp.path() + QStringLiteral("/other.bin");
        ASSERT_TRUE(WriteAll(path, input));
        EXPECT_FALSE(CDrawImage::UnscramblePictureFile(CString(path)));
        EXPECT_EQ(ReadAll(path), input);
    }
    EXPECT_FALSE(CDrawImage::UnscramblePictureFile(CString(m_tmp.path() + QStringLiteral("/gone.png"))));
}
