// The picture object's record: defaults, every save level byte for byte on a second save, older
// record versions built field by field, carried picture data in and out, damaged records, and
// copies and clones sharing the loaded picture.
#include "../document/DocumentTestSupport.h"
#include "EmfFixtures.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"
#include "pictures/CMetaFile.h"
#include "pictures/PEffectBase.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

using doctest::load;
using doctest::readsWhole;
using doctest::store;

// Low byte first, as the records hold their 16-bit fields. The masks drop everything above bit 15,
// so Le16(131) gives 83 00 and a larger value is cut down silently.
QByteArray Le16(unsigned v)
{
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(b, 2);
}
// The low word goes first, so Le32(9) is 09 00 00 00. Negative numbers have to be cast to quint32
// by the caller: quint32(-5) comes out as FB FF FF FF.
QByteArray Le32(quint32 v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
// Copies the float's bit pattern instead of converting its value, so 1.0f becomes 00 00 80 3F and
// a NaN, which the damaged records need, reaches the bytes unchanged.
QByteArray LeFloat(float f)
{
    quint32 bits = 0;
    std::memcpy(&bits, &f, 4);
    return Le32(bits);
}

// Runs a writer against an archive in memory and hands back what it wrote. The archive is closed
// and destroyed in the inner scope before Detach, because bytes still in its buffer would
// otherwise be missing from the result.
QByteArray Bytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// The encoded form of a string depends on the save level, so the tests take both the expected
// bytes and the string's length from here. Offsets of later fields are then built from size()
// rather than from a fixed count.
QByteArray DocString(int level, const CString& text)
{
    return Bytes([&](CArchive& ar) { SerializeDocString(ar, level, text); });
}

// Stores a plain CGraphObj at the same position to get the base-class bytes that precede a
// picture's own fields. Its size is the offset of the picture's record version. The document must
// have the same save level as the one storing the picture, or the two prefixes need not match.
QByteArray GraphPart(CDtpDocument* pDoc, const CRect& pos)
{
    CGraphObj base(pos);
    return store(base, pDoc);
}

// A frame of 200 x 150.
const CRect kPos(10, 20, 210, 170);

// Global folders pointed into a scratch folder for one test, put back afterwards.
class PictureFolders : public ::testing::Test {
protected:
    // The globals are saved before they are replaced, since TearDown puts back whatever m_saved
    // holds. The index order here (libs, add-in, user) must match the order there.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_saved[0] = g_strLibsDir;
        m_saved[1] = g_strAddInLibsDir;
        m_saved[2] = g_strUserDir;
        for (const char* sub : {"libs", "addin", "user", "pictures"})
            QDir().mkpath(m_tmp.path() + u'/' + QLatin1String(sub));
        g_strLibsDir = CString(m_tmp.path() + QStringLiteral("/libs"));
        g_strAddInLibsDir = CString(m_tmp.path() + QStringLiteral("/addin"));
        g_strUserDir = CString(m_tmp.path() + QStringLiteral("/user"));
    }
    void TearDown() override
    {
        g_strLibsDir = m_saved[0];
        g_strAddInLibsDir = m_saved[1];
        g_strUserDir = m_saved[2];
    }
    // Builds a name inside the scratch folder without creating anything, so it also serves to
    // check that a file does not exist.
    QString path(const QString& name) const { return m_tmp.path() + u'/' + name; }

    // A PNG of w x h: left half red, right half blue.
    QString MakePicture(const QString& name, int w = 40, int h = 20)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // w / 2 is a whole-number division: for the default width of 40, columns 0 to 19 turn red
        // and 20 to 39 stay blue. With an odd width the middle column stays blue.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        const QString file = path(QStringLiteral("pictures/") + name);
        // The format is given outright, so the content is PNG whatever extension the name has.
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }

    QTemporaryDir m_tmp;
    CString m_saved[3];
};

// A picture with every field set away from its default, without a source.
std::unique_ptr<CDrawImage> MakeFull(const CString& name)
{
    // The fields are set directly and no file is loaded here, so m_pSource stays null until a
    // caller asks for the picture. Several values are negative (hue, contrast) and two strings are
    // not ASCII, so lost signs or a wrong string encoding would show after a round trip.
    auto image = std::make_unique<CDrawImage>(kPos, FALSE, 0);
    image->m_strFileName = name;
    image->m_bMirrored = 1;
    image->m_bFlipped = 1;
    image->m_nCalendarRole = 5;
    image->m_nSourceKind = 4;
    image->m_strCategory = CString(u"CTGY_003");
    image->m_bWashedOut = 2;
    image->m_nColourMode = 3;
    image->m_crTint = RGB(10, 20, 30);
    image->m_nHue = -40;
    image->m_nSaturation = 25;
    image->m_nBrightness = 12;
    image->m_nContrast = -7;
    image->m_nFade = 33;
    image->m_bShadow = 1;
    image->m_bBacking = 1;
    image->m_strMaskName = CString(u"心形.msk");
    image->m_nSoftening = 4;
    image->m_strDetailCategory = CString(u"動物");
    image->m_bSubstitute = 1;
    // Eighths and quarters have exact float forms, which lets the tests compare the crop with
    // EXPECT_EQ after it has been written and read.
    image->SetCropRatio(0.125f, 0.25f, 0.5f, 0.625f);
    image->m_effect.m_nKind = 3;
    image->m_effect.m_fSeconds = 2.5f;
    image->m_effect.m_nRepeat = 4;
    // The id and the filter object belong together: the record holds the id followed by the
    // filter's own data, and a reader uses the id to create the matching filter. Changing one here
    // means changing the other.
    image->m_nFilterId = 33963;
    image->m_pFilter = CDrawImage::CreateFilter(33963);
    image->m_pFilter->m_params[0] = 7;
    return image;
}

}  // namespace

// ---- defaults ------------------------------------------------------------------------------------

TEST(CDrawImageRecord, MadeFromItsClassNameWithTheDefaults)
{
    // CreateObject goes through the class's runtime information and the default constructor, and
    // the caller owns the result.
    std::unique_ptr<CObject> obj(RUNTIME_CLASS(CDrawImage)->CreateObject());
    auto* image = dynamic_cast<CDrawImage*>(obj.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_fill.nKind, 1);
    EXPECT_EQ(image->m_bKeepRatio, 1);
    EXPECT_EQ(image->m_bAsk, 1);
    EXPECT_EQ(image->m_effect.m_nKind, 0);
    EXPECT_EQ(image->m_effect.m_fSeconds, 1.f);
    EXPECT_EQ(image->m_effect.m_nRepeat, -1);
    EXPECT_EQ(image->m_fCropWidth, 1.f);
    EXPECT_EQ(image->m_pSource, nullptr);

    // The three-argument constructor with TRUE makes a fixed picture. It turns off m_bKeepRatio,
    // which the default constructor leaves at 1, and takes the frame shape from the last argument.
    CDrawImage fixed(kPos, TRUE, 2);
    EXPECT_EQ(fixed.m_bKeepRatio, 0);
    EXPECT_EQ(fixed.m_border.pen.lopnStyle, 0u);
    EXPECT_EQ(fixed.m_border.pen.lopnColor, COLORREF(0xC0C0C0));
    EXPECT_TRUE(fixed.IsFixedInPlace());
    EXPECT_EQ(fixed.m_nFrameShape, 2);
}

// ---- every level -------------------------------------------------------------------------------

TEST(CDrawImageRecord, EveryLevelRoundTripsAndSavesAgainByteForByte)
{
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        CDtpDocument doc;
        doc.m_nSaveLevel = level;
        doc.m_nDocKind = CDtpDocument::kindEDiary;
        // No such file exists, so nothing can be loaded and the test covers the record's fields
        // alone. The .EMF extension matters, because it is what triggers the change of name at the
        // lower levels.
        std::unique_ptr<CDrawImage> image = MakeFull(CString(u"無此檔案.EMF"));
        image->m_nHeaderRole = 2;
        const QByteArray bytes = store(*image, &doc);
        const QByteArray base = GraphPart(&doc, kPos);
        ASSERT_TRUE(bytes.startsWith(base));
        // The record version is the first 16-bit value after the base part. Levels 2 and 3 both
        // write version 6, although level 2 has the crop fields and level 3 does not, so the
        // version alone does not tell a reader whether they follow.
        const int version = qFromLittleEndian<quint16>(bytes.constData() + base.size());
        EXPECT_EQ(version, level == 0 ? 9 : level == 1 ? 8 : 6);
        // The metafile's name is written as a PNG's below level 0.
        const CString written = level == 0 ? CString(u"無此檔案.EMF") : CString(u"無此檔案.PNG");
        EXPECT_EQ(bytes.mid(base.size() + 2, DocString(level, written).size()), DocString(level, written));

        // Adds up the record field by field: the version, the name, three 16-bit values and the
        // source kind, the category, the washed-out value, the fixed flag and frame shape, then
        // seven 32-bit colour values. Apart from the strings, the whole record beyond the base
        // part comes to 108 bytes at level 0, 80 at level 1, 68 at level 2 and 52 at level 3.
        int expected = base.size() + 2 + DocString(level, written).size() + 3 * 2 + 2
                       + DocString(level, image->m_strCategory).size() + 2 + 4 + 7 * 4;
        // From version 8 on there are two more 32-bit values, the mask name, another 32-bit value
        // and the detail category. The two strings are measured at the current level like the
        // others.
        if (version >= 8)
            expected += 8 + DocString(level, image->m_strMaskName).size() + 4
                        + DocString(level, image->m_strDetailCategory).size();
        expected += 4 + 4;   // diary role, substitution flag
        // Four floats of crop, left out at level 3.
        if (level <= 2)
            expected += 16;
        if (version >= 9)
            expected += 12 + 4 + 4 * (1 + 1) + 4;   // effect, id, the blur's id and radius, mask flag
        EXPECT_EQ(bytes.size(), expected);

        CDtpDocument reader;
        reader.m_nSaveLevel = level;
        reader.m_nDocKind = CDtpDocument::kindEDiary;
        // The reader has to be given the file version that belongs to the level. It decides
        // whether crop fields are expected, and a wrong one would shift every field after them.
        reader.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
        CDrawImage copy;
        ASSERT_TRUE(readsWhole(copy, bytes, &reader));
        EXPECT_EQ(copy.m_strFileName, written);
        EXPECT_EQ(copy.m_bMirrored, 1);
        EXPECT_EQ(copy.m_bFlipped, 1);
        EXPECT_EQ(copy.m_nCalendarRole, 5);
        EXPECT_EQ(copy.m_nSourceKind, 4);
        EXPECT_EQ(copy.m_strCategory, CString(u"CTGY_003"));
        EXPECT_EQ(copy.m_bWashedOut, 2);
        EXPECT_EQ(copy.m_nColourMode, 3);
        EXPECT_EQ(copy.m_crTint, RGB(10, 20, 30));
        EXPECT_EQ(copy.m_nHue, -40);
        EXPECT_EQ(copy.m_nSaturation, 25);
        EXPECT_EQ(copy.m_nBrightness, 12);
        EXPECT_EQ(copy.m_nContrast, -7);
        EXPECT_EQ(copy.m_nFade, 33);
        EXPECT_EQ(copy.m_nHeaderRole, 2);
        EXPECT_EQ(copy.m_bSubstitute, 1);
        // The copy starts at 1 from the default constructor, so 0 shows that reading sets this
        // field.
        EXPECT_EQ(copy.m_bKeepRatio, 0);
        EXPECT_EQ(copy.m_pSource, nullptr);   // the file does not exist: an empty frame
        if (version >= 8) {
            EXPECT_EQ(copy.m_strMaskName, image->m_strMaskName);
            EXPECT_EQ(copy.m_strDetailCategory, image->m_strDetailCategory);
            EXPECT_EQ(copy.m_nSoftening, 4);
            EXPECT_EQ(copy.m_bShadow, 1);
        } else {
            // Fields that the older version has no room for keep the defaults of the fresh object,
            // which is why the copy must be newly made at each level.
            EXPECT_TRUE(copy.m_strMaskName.IsEmpty());
            EXPECT_EQ(copy.m_nSoftening, 0);
        }
        if (level <= 2) {
            EXPECT_EQ(copy.m_fCropLeft, 0.125f);
            EXPECT_EQ(copy.m_fCropHeight, 0.625f);
        }
        if (version >= 9) {
            EXPECT_EQ(copy.m_effect.m_nKind, 3);
            EXPECT_EQ(copy.m_effect.m_fSeconds, 2.5f);
            EXPECT_EQ(copy.m_effect.m_nRepeat, 4);
            EXPECT_EQ(copy.m_nFilterId, 33963);
            ASSERT_NE(copy.m_pFilter, nullptr);
            EXPECT_EQ(copy.m_pFilter->m_params[0], 7);
        } else {
            EXPECT_EQ(copy.m_nFilterId, 0);
        }
        // What was read saves again to the same bytes.
        EXPECT_EQ(store(copy, &doc).toHex(), bytes.toHex());
    }
}

TEST(CDrawImageRecord, FixedPictureStoresItsAlignmentAndNeverCarriesData)
{
    CDtpDocument doc;
    doc.m_bCarryPictures = TRUE;
    CDrawImage fixed(kPos, TRUE, 1);
    fixed.m_strFileName = CString(u"x.png");
    fixed.m_nAlign = 4;
    const QByteArray bytes = store(fixed, &doc);
    const int base = GraphPart(&doc, kPos).size();
    // Skips the version (2 bytes), the name and three 16-bit values (6 bytes) to reach the source
    // kind.
    const int kindAt = base + 2 + DocString(0, fixed.m_strFileName).size() + 6;
    // Carried data would add 128 to the kind. The document asks for pictures to be carried, yet
    // the fixed picture's kind stays 0.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + kindAt), 0);   // no carried-data flag
    CDrawImage copy;
    ASSERT_TRUE(readsWhole(copy, bytes, &doc));
    EXPECT_TRUE(copy.m_bFixed);
    EXPECT_EQ(copy.m_nFrameShape, 1);
    EXPECT_EQ(copy.m_nAlign, 4);
    EXPECT_EQ(store(copy, &doc).toHex(), bytes.toHex());
}

// ---- older record versions -----------------------------------------------------------------------

TEST(CDrawImageRecord, OlderRecordVersionsReadToTheExpectedObjects)
{
    // Written at level 3, read as file version 0x600 (no crop fields).
    CDtpDocument doc;
    // Level 3 strings and file version 0x600 go together: the records below end with the
    // substitution flag, with no crop after it.
    doc.m_nSaveLevel = 3;
    doc.m_wFileVersion = 0x600;
    const QByteArray base = GraphPart(&doc, kPos);
    const QByteArray name = DocString(3, CString(u"a.bmp"));
    const QByteArray category = DocString(3, CString(u"CTGY_001"));
    // Starts a record for versions that have a source kind. Version 0 has none, so its case below
    // spells out its own beginning.
    auto head = [&](int version, int kind) {
        return base + Le16(version) + name + Le16(0) + Le16(0) + Le16(0) + Le16(kind);
    };
    const QByteArray colours = Le32(1) + Le32(RGB(1, 2, 3)) + Le32(5) + Le32(6) + Le32(7) + Le32(8) + Le32(44);
    const QByteArray tail = Le32(0);   // substitution flag
    // Each newer version adds fields at the end of the older ones: version 2 has the kind and
    // category, 3 the washed-out value, 4 the fixed flag and frame shape, 5 the seven colour
    // values with the fade last. A washed-out value of 1 is turned into a fade and cleared: 60
    // when the record has no fade of its own, otherwise the stored one, here 44. A value of 2 is
    // kept.
    struct Case {
        const char* what;
        QByteArray bytes;
        int kind, washed, fade, fixed, shape;
    } cases[] = {
        {"version 0", base + Le16(0) + name + Le16(0) + Le16(0) + Le16(0) + tail, 0, 0, 0, 0, 0},
        {"version 2 kind 200 becomes 0", head(2, 200) + category + tail, 0, 0, 0, 0, 0},
        {"version 3 washed out turns into fade 60", head(3, 4) + category + Le16(1) + tail, 4, 0, 60, 0, 0},
        {"version 4 washed out 1 fixed ellipse", head(4, 4) + category + Le16(1) + Le16(1) + Le16(2) + tail, 4, 0, 60, 1, 2},
        {"version 5 takes the stored fade", head(5, 4) + category + Le16(1) + Le16(0) + Le16(0) + colours + tail, 4, 0, 44, 0, 0},
        {"version 5 washed-out 2 stays", head(5, 4) + category + Le16(2) + Le16(0) + Le16(0) + colours + tail, 4, 2, 44, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawImage image;
        ASSERT_TRUE(readsWhole(image, c.bytes, &doc));
        EXPECT_EQ(image.m_nSourceKind, c.kind);
        EXPECT_EQ(image.m_bWashedOut, c.washed);
        EXPECT_EQ(image.m_nFade, c.fade);
        EXPECT_EQ(image.m_bFixed, c.fixed);
        EXPECT_EQ(image.m_nFrameShape, c.shape);
        EXPECT_EQ(image.m_strFileName, CString(u"a.bmp"));
    }
}

// ---- carried picture data ------------------------------------------------------------------------

TEST_F(PictureFolders, MissingPictureCarriesTheMarkerAndReadsAsAnEmptyFrame)
{
    CDtpDocument doc;
    doc.m_bCarryPictures = TRUE;
    doc.m_nSaveLevel = 1;
    CDrawImage image(kPos, FALSE, 0);
    image.m_strFileName = CString(path(QStringLiteral("pictures/gone.jpg")));
    image.m_nSourceKind = 3;
    const QByteArray bytes = store(image, &doc);
    // The marker takes the place of the picture's bytes and has the same form, a length and then
    // the data. The length 9 counts the eight letters and the closing zero, which QByteArray
    // includes because the size is passed in.
    const QByteArray marker = Le32(9) + QByteArray("NotExist", 9);
    EXPECT_TRUE(bytes.contains(marker));

    CDtpDocument reader;
    reader.m_wFileVersion = 0x801;
    CDrawImage copy;
    ASSERT_TRUE(readsWhole(copy, bytes, &reader));
    EXPECT_EQ(copy.m_nSourceKind, 3);
    EXPECT_EQ(copy.m_pSource, nullptr);
    // The flag is off in a new document. Reading a record with the carried-data bit turns it on,
    // so that saving this document again carries its pictures too.
    EXPECT_TRUE(reader.m_bCarryPictures);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("addin/Import"))));
    EXPECT_EQ(store(copy, &doc).toHex(), bytes.toHex());
}

TEST_F(PictureFolders, ImportedPictureTravelsAndIsShownWithoutWritingAFile)
{
    // Makes a PNG and gives it a .jpg name, so the extension and the content disagree. The bytes
    // are compared later as they are, with no re-encoding in between.
    const QString source = MakePicture(QStringLiteral("photo.jpg.png"));
    const QString photo = path(QStringLiteral("pictures/photo.jpg"));
    ASSERT_TRUE(QFile::rename(source, photo));
    QFile original(photo);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray fileBytes = original.readAll();
    original.close();

    CDtpDocument doc;
    doc.m_bCarryPictures = TRUE;
    CDrawImage image(kPos, FALSE, 0);
    image.m_strFileName = CString(photo);
    image.m_nSourceKind = 3;
    const QByteArray bytes = store(image, &doc);
    EXPECT_TRUE(bytes.contains(Le32(quint32(fileBytes.size())) + fileBytes));
    const int base = GraphPart(&doc, kPos).size();
    const int kindAt = base + 2 + DocString(0, image.m_strFileName).size() + 6;
    // 131 is the imported kind 3 plus 128 for the data that follows.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + kindAt), 3 + 128);

    // Opened where the file is gone and the Import folder already holds two of that name.
    ASSERT_TRUE(QFile::remove(photo));
    const QString import = path(QStringLiteral("addin/Import"));
    QDir().mkpath(import);
    // Both names are taken so that a reader which did unpack the picture would have to add another
    // file, and the folder listing below would show it.
    for (const char* taken : {"photo.jpg", "photo1.jpg"}) {
        QFile f(import + u'/' + QLatin1String(taken));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    CDtpDocument reader;
    CDrawImage copy;
    ASSERT_TRUE(readsWhole(copy, bytes, &reader));
    // Shown from the carried bytes, under its own name; nothing lands in the library.
    EXPECT_EQ(QString(copy.m_strFileName), photo);
    EXPECT_EQ(copy.m_carriedData, fileBytes);
    EXPECT_EQ(QDir(import).entryList(QDir::Files, QDir::Name), QStringList({"photo.jpg", "photo1.jpg"}));
    EXPECT_FALSE(QFileInfo::exists(photo));
    ASSERT_NE(copy.m_pSource, nullptr);
    // The width is that of MakePicture's default. The file was removed above, so the size can come
    // only from the carried bytes.
    EXPECT_EQ(copy.m_pSource->GetWidth(), 40);
    // Saved again, and copied, it carries the same bytes.
    EXPECT_EQ(store(copy, &doc).toHex(), bytes.toHex());
    // Clone(nullptr) puts the copy on no page, so the unique_ptr is its sole owner.
    std::unique_ptr<CDrawImage> clone(static_cast<CDrawImage*>(copy.Clone(nullptr)));
    EXPECT_EQ(store(*clone, &doc).toHex(), bytes.toHex());
    // Another picture put in its place no longer stands for the carried bytes.
    copy.m_strFileName = CString(path(QStringLiteral("pictures/other.jpg")));
    EXPECT_FALSE(store(copy, &doc).contains(fileBytes));
}

TEST_F(PictureFolders, SourceKind131ReadsAsImportedWithCarriedData)
{
    CDtpDocument doc;
    const QByteArray base = GraphPart(&doc, kPos);
    const QByteArray data("not a picture");
    // Version 6: kind 131, category, washed, fixed/shape, colours, then block B only.
    const QByteArray bytes = base + Le16(6) + DocString(0, CString(u"note.txt")) + Le16(0) + Le16(0) + Le16(0)
                             + Le16(131) + DocString(0, CString()) + Le16(0) + Le16(0) + Le16(0)
                             + QByteArray(7 * 4, '\0') + Le32(quint32(data.size())) + data + Le32(0)
                             + LeFloat(0) + LeFloat(0) + LeFloat(1) + LeFloat(1);
    CDrawImage image;
    ASSERT_TRUE(readsWhole(image, bytes, &doc));
    EXPECT_EQ(image.m_nSourceKind, 3);
    EXPECT_TRUE(doc.m_bCarryPictures);
    EXPECT_EQ(QString(image.m_strFileName), QStringLiteral("note.txt"));
    // The bytes do not decode as a picture but are still kept, so the next save can pass them on.
    EXPECT_EQ(image.m_carriedData, data);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("addin/Import"))));
}

TEST_F(PictureFolders, CarriedNamesThatAreNotBareFileNamesWriteNothing)
{
    CDtpDocument doc;
    const QByteArray base = GraphPart(&doc, kPos);
    const QByteArray data("bytes");
    // The names lead to a parent folder, to a subfolder, to no file at all, and to nothing. Each
    // record must still read to its end, since a name of this kind is not an archive error.
    for (const char16_t* name : {u"../escape.png", u"sub/dir.png", u"..", u""}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        // Clip art (kind 4): block A absent, then block B.
        const QByteArray bytes = base + Le16(6) + DocString(0, CString(name)) + Le16(0) + Le16(0) + Le16(0)
                                 + Le16(4 + 128) + DocString(0, CString(u"CTGY_001")) + Le16(0) + Le16(0) + Le16(0)
                                 + QByteArray(7 * 4, '\0') + Le32(0) + Le32(quint32(data.size())) + data + Le32(0)
                                 + LeFloat(0) + LeFloat(0) + LeFloat(1) + LeFloat(1);
        CDrawImage image;
        ASSERT_TRUE(readsWhole(image, bytes, &doc));
    }
    // "../escape.png" taken from the libs, addin or user folder would land here, in the scratch
    // folder itself.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("escape.png"))));
    EXPECT_TRUE(QDir(path(QStringLiteral("addin"))).entryList(QDir::Files).isEmpty());
}

// A clip-art metafile carried below level 0 goes as a PNG made in the temporary folder under a
// name no file there has: files already there, whatever they hold, stay as they were.
TEST_F(PictureFolders, AMetafileCarriedAsAPictureNeverReplacesATemporaryFile)
{
    ASSERT_TRUE(emftest::writeBytes(path(QStringLiteral("libs/Deco.EMF")), emftest::squareEmf(RGB(255, 0, 0))));
    const QString temp = path(QStringLiteral("user/Temp/"));
    QDir().mkpath(temp);
    const QByteArray theirs[] = {QByteArray("the user's own"), QByteArray("another of theirs")};
    ASSERT_TRUE(emftest::writeBytes(temp + QStringLiteral("Deco.PNG"), theirs[0]));
    ASSERT_TRUE(emftest::writeBytes(temp + QStringLiteral("Deco1.PNG"), theirs[1]));

    CDtpDocument doc;
    doc.m_bCarryPictures = TRUE;
    // Any level above 0 makes the picture travel as a PNG. At level 0 the metafile keeps its own
    // name and no conversion is needed.
    doc.m_nSaveLevel = 1;
    CDrawImage image(kPos, FALSE, 0);
    image.m_strFileName = CString(u"Deco.EMF");
    image.m_nSourceKind = 4;
    image.m_strCategory = CString(u"CTGY_001");
    const QByteArray bytes = store(image, &doc);

    // Gives empty bytes when the file cannot be opened, so a missing file fails the comparison or
    // the ASSERT below.
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read(temp + QStringLiteral("Deco.PNG")), theirs[0]);
    EXPECT_EQ(read(temp + QStringLiteral("Deco1.PNG")), theirs[1]);
    // The picture went under the first free name, and the record carries it.
    const QByteArray png = read(temp + QStringLiteral("Deco2.PNG"));
    // Has to stop the test: with empty bytes the last check would look for a bare length of 0,
    // which occurs in almost any record.
    ASSERT_FALSE(png.isEmpty());
    EXPECT_FALSE(QImage::fromData(png, "PNG").isNull());
    EXPECT_TRUE(bytes.contains(Le32(quint32(png.size())) + png));
}

// ---- damaged records -----------------------------------------------------------------------------

TEST_F(PictureFolders, DamagedRecordsRaiseTheArchiveError)
{
    CDtpDocument doc;
    doc.m_bCarryPictures = TRUE;
    const QString photo = MakePicture(QStringLiteral("cut.png"));
    // The file exists and the kind is 3, so the record has every optional part, the carried bytes
    // included, and the cuts below fall in all of them.
    std::unique_ptr<CDrawImage> image = MakeFull(CString(photo));
    image->m_nSourceKind = 3;
    const QByteArray bytes = store(*image, &doc);
    const int base = GraphPart(&doc, kPos).size();
    // Every cut inside the picture's own record fails cleanly.
    for (int cut = base; cut < bytes.size(); cut += 5) {
        CDrawImage copy;
        EXPECT_EQ(load(copy, bytes.left(cut), &doc), int(CArchiveException::endOfFile)) << cut;
    }

    // Pieces of a version 9 record in file order: head up to the source kind, mid from the
    // category to the colour values, v8 for the mask and detail fields, then the substitution
    // flag, crop, effect, filter id and mask flag. Each case changes one value and leaves what
    // comes before it valid, so the error is known to come from that value.
    const QByteArray head = GraphPart(&doc, kPos) + Le16(9) + DocString(0, CString(u"x.png")) + Le16(0) + Le16(0)
                            + Le16(0);
    const QByteArray mid = DocString(0, CString()) + Le16(0) + Le16(0) + Le16(0) + QByteArray(7 * 4, '\0');
    const QByteArray v8 = Le32(0) + Le32(0) + DocString(0, CString()) + Le32(0) + DocString(0, CString());
    const QByteArray effect = Le32(0) + LeFloat(1) + Le32(quint32(-1));
    auto crop = [](float a) { return LeFloat(a) + LeFloat(0) + LeFloat(1) + LeFloat(1); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cause tells two kinds of damage apart. A length that is possible but larger than what
    // remains, such as 0x7FFFFFF0 or 0x40000000, ends in endOfFile. A value that can never be
    // right, such as a negative size, a NaN or an unknown filter id, gives badIndex.
    struct Case {
        const char* what;
        QByteArray bytes;
        int cause;
    } cases[] = {
        {"carried length near 2 GB", head + Le16(4 + 128) + mid + Le32(0) + Le32(0x7FFFFFF0), CArchiveException::endOfFile},
        {"negative block A size", head + Le16(4 + 128) + mid + Le32(1) + Le32(quint32(-5)), CArchiveException::badIndex},
        {"mask block larger than the file", head + Le16(4) + mid + v8 + Le32(0) + crop(0) + effect + Le32(0) + Le32(1)
                                                + Le32(0x40000000), CArchiveException::endOfFile},
        {"crop not a number", head + Le16(4) + mid + v8 + Le32(0) + crop(nan) + effect + Le32(0) + Le32(0),
         CArchiveException::badIndex},
        {"unknown filter id", head + Le16(4) + mid + v8 + Le32(0) + crop(0) + effect + Le32(12345) + Le32(0),
         CArchiveException::badIndex},
        {"animation length not a number", head + Le16(4) + mid + v8 + Le32(0) + crop(0) + Le32(1) + LeFloat(nan)
                                              + Le32(0) + Le32(0) + Le32(0), CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawImage copy;
        EXPECT_EQ(load(copy, c.bytes, &doc), c.cause);
    }
}

// A frame whose stored sides lie past the page range (its width would not fit an int) reads,
// and is shown empty rather than sized to its overflowing width.
TEST_F(PictureFolders, FrameFarOffThePageReadsWithoutPicture)
{
    CDtpDocument doc;
    const QString photo = MakePicture(QStringLiteral("far.png"));
    // The second frame is 4,000,000,000 wide, above the int limit of 2,147,483,647. The third is
    // 10 by 268,435,462, which fits an int, so it is turned down for the position of its bottom
    // edge and not for an overflow.
    for (const CRect& pos : {kPos, CRect(-2000000000, 0, 2000000000, 100), CRect(0, -5, 10, (1 << 28) + 1)}) {
        SCOPED_TRACE(pos.bottom);
        CDrawImage image(pos, FALSE, 0);
        image.m_strFileName = CString(photo);
        image.m_nSourceKind = 3;
        CDrawImage copy;
        ASSERT_TRUE(readsWhole(copy, store(image, &doc), &doc));
        // The photo is on disk in all three cases, so a null source can come only from the frame.
        // kPos is the control that shows the file does load.
        EXPECT_EQ(copy.m_pSource != nullptr, pos == kPos);
    }
}

// ---- copies and clones ---------------------------------------------------------------------------

TEST_F(PictureFolders, CloneHasItsOwnSourceSharingTheLoadedPicture)
{
    const QString photo = MakePicture(QStringLiteral("share.png"));
    CDtpDocument doc;
    auto* page = new CDtpPage(500, 700, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    CDrawImage image(kPos, FALSE, 0);
    image.m_pDocument = &doc;
    image.m_strFileName = CString(photo);
    // Loads the file into m_pSource, which the filter and cache checks below depend on.
    ASSERT_TRUE(image.ReloadSource());
    image.m_nHeaderRole = 2;
    image.m_nAngle = 180;
    image.m_bMirrored = 1;
    image.SetCropRatio(0.5f, 0.f, 0.5f, 1.f);
    image.m_nFilterId = 33967;
    image.m_pFilter = CDrawImage::CreateFilter(33967);
    image.m_pFilter->m_params[1] = 9;
    // The source points at the picture's own filter object. A clone that copied this pointer as it
    // is would share a filter with the original, so it has to make its own and point its source at
    // that one.
    image.m_pSource->m_pFilter = image.m_pFilter;
    auto* lead = dynamic_cast<CLeadTool*>(image.m_pSource);
    ASSERT_NE(lead, nullptr);
    // Both counts are taken before cloning: sharing must leave the number of cache entries alone
    // and raise the use count of this one by 1.
    const int entries = CLeadTool::CacheEntryCount();
    const int uses = CLeadTool::UseCountOf(*lead);

    // Given a page, Clone also adds the copy to the page's objects, and header role 2 makes it the
    // page's m_pHeaderPicture2.
    auto* clone = dynamic_cast<CDrawImage*>(image.Clone(page));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->m_pSource, nullptr);
    EXPECT_NE(clone->m_pSource, image.m_pSource);
    EXPECT_EQ(CLeadTool::CacheEntryCount(), entries);
    EXPECT_EQ(CLeadTool::UseCountOf(*lead), uses + 1);
    EXPECT_EQ(page->m_pHeaderPicture2, clone);
    EXPECT_EQ(clone->m_nAngle, 180);
    EXPECT_EQ(clone->m_bMirrored, 1);
    EXPECT_EQ(clone->m_fCropLeft, 0.5f);
    EXPECT_EQ(clone->m_pSource->m_fCropLeft, 0.5f);
    ASSERT_NE(clone->m_pFilter, nullptr);
    EXPECT_NE(clone->m_pFilter, image.m_pFilter);
    EXPECT_EQ(clone->m_pFilter->m_params[1], 9);
    EXPECT_EQ(clone->m_pSource->m_pFilter, clone->m_pFilter);
    EXPECT_TRUE(clone->m_position == kPos);
    EXPECT_TRUE(page->m_objects.Find(clone) != nullptr);

    // Deleting the clone gives its hold back.
    page->m_objects.RemoveAt(page->m_objects.Find(clone));
    delete clone;
    EXPECT_EQ(CLeadTool::UseCountOf(*lead), uses);
}

TEST(CDrawImageRecord, CopyOfAPictureWithoutAFileNameHoldsNoSource)
{
    CDrawImage from(kPos, FALSE, 0);
    from.m_nFade = 20;
    CDrawImage to(CRect(0, 0, 50, 50), FALSE, 0);
    // CopyFrom takes over the picture's settings but leaves the target's own frame in place,
    // unlike Clone, which keeps the original's position.
    to.CopyFrom(&from);
    EXPECT_EQ(to.m_pSource, nullptr);
    EXPECT_EQ(to.m_nFade, 20);
    EXPECT_TRUE(to.m_position == CRect(0, 0, 50, 50));
}

// Clip art from the packs: the clone's metafile source is a copy sharing the metafile cache's
// entry, for Windows and enhanced metafiles alike.
TEST_F(PictureFolders, ClipArtCloneSharesTheMetafileCache)
{
    // Replaces the scratch library set by SetUp with the clip art in the source tree. TearDown
    // still restores the right folder, since the original value was saved earlier.
    g_strLibsDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/Libs/"));
    CDtpDocument doc;
    auto* page = new CDtpPage(500, 700, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    for (const char* item : {"ANIMAL06.WMF", "DECO03.EMF"}) {
        SCOPED_TRACE(item);
        CDrawImage image(kPos, FALSE, 0);
        image.m_pDocument = &doc;
        image.m_strFileName = CString(QString::fromLatin1(item));
        ASSERT_TRUE(image.ReloadSource());
        auto* clone = dynamic_cast<CDrawImage*>(image.Clone(page));
        ASSERT_NE(clone, nullptr);
        ASSERT_NE(clone->m_pSource, nullptr);
        EXPECT_NE(clone->m_pSource, image.m_pSource);
        EXPECT_TRUE(clone->m_pSource->IsLoaded());
        EXPECT_EQ(clone->m_pSource->GetRuntimeClass(), image.m_pSource->GetRuntimeClass());
        // The cast guards the count, which exists for CMetaFile sources. Two uses are the picture
        // and its clone, and deleting the clone must bring it back to 1.
        if (auto* meta = dynamic_cast<CMetaFile*>(image.m_pSource))
            EXPECT_EQ(CMetaFile::UseCountOf(*meta), 2);
        page->m_objects.RemoveAt(page->m_objects.Find(clone));
        delete clone;
        if (auto* meta = dynamic_cast<CMetaFile*>(image.m_pSource))
            EXPECT_EQ(CMetaFile::UseCountOf(*meta), 1);
    }
}
