// The file-type table as the dialogs see it: kinds to file types, the older formats Save As
// offers, the open and Save As type lists, and which extensions open or insert.
#include "FileCommandsTestSupport.h"
#include "framework/commondlg/FileFilterList.h"

#include <gtest/gtest.h>

namespace {

using filetest::FileCommandsTest;

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// Goes through the same parser for every check, so the tests compare entries rather than the raw
// filter string. The order is kept: position i here is entry i of the filter.
QStringList Descriptions(const CString& filter)
{
    const FileFilterList list = FileFilterList::Parse(filter);
    QStringList texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts << list.GetAt(i).description;
    return texts;
}

// An entry with several patterns comes back as one string joined by semicolons, so positions line
// up with those of Descriptions.
QStringList Patterns(const CString& filter)
{
    const FileFilterList list = FileFilterList::Parse(filter);
    QStringList texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts << list.GetAt(i).patterns.join(u';');
    return texts;
}

// The order counts, because the Save As test appends this list to the document entries and
// compares the whole. A kind with four document entries therefore has eleven in all.
const QStringList kPictureEntries = {Q(u"BMP"), Q(u"PNG"), Q(u"GIF"), Q(u"JPG"), Q(u"PCX"), Q(u"TGA"), Q(u"TIF")};

} // namespace

TEST(CDtpApp, GetFileTypeIndexMapsEveryKind)
{
    // kind -> file type: 1 to 13 themselves, then the table's order; 14 and unknowns none.
    const int expected[31] = {0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 0, 14,
                              15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 25, 24, 27, 28, 0};
    // Past 14 the types run one behind the kinds (15 gives 14, 24 gives 23), except that 25, 26
    // and 27 give 26, 25 and 24. Zero means no file type.
    for (int kind = 0; kind <= 30; ++kind)
        EXPECT_EQ(CDtpApp::GetFileTypeIndex(kind), expected[kind]) << kind;
    // A kind below the table must also give no type.
    EXPECT_EQ(CDtpApp::GetFileTypeIndex(-1), 0);
}

TEST(CDtpApp, OffersOlderFormatByKindLevelAndOption)
{
    struct Case {
        int kind, option;
        bool v8, v7, v6;
    };
    // The option matters for kinds 5 and 16: kind 5 loses versions 7 and 6 with option 2 but not
    // with option 1, and kind 16 loses version 7 with option 1.
    const Case cases[] = {
        {1, 0, true, true, true},     {2, 0, true, false, false},  {3, 0, true, true, true},
        {5, 0, true, true, true},     {5, 2, true, false, false},  {5, 1, true, true, true},
        {9, 0, false, false, false},  {13, 0, true, true, true},   {15, 0, true, true, true},
        {16, 0, true, true, false},   {16, 1, true, false, false}, {17, 0, true, true, false},
        {18, 0, true, true, false},   {19, 0, true, false, false}, {23, 0, true, false, false},
        {24, 0, false, false, false}, {29, 0, false, false, false}, {0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " option " << c.option);
        // Levels 1, 2 and 3 stand for versions 8, 7 and 6.
        EXPECT_EQ(CDtpApp::OffersOlderFormat(c.kind, 1, c.option) != FALSE, c.v8);
        EXPECT_EQ(CDtpApp::OffersOlderFormat(c.kind, 2, c.option) != FALSE, c.v7);
        EXPECT_EQ(CDtpApp::OffersOlderFormat(c.kind, 3, c.option) != FALSE, c.v6);
        // Level 0 is the current format and 4 lies past the oldest, so neither counts as an older
        // format, even for kinds that offer all three.
        EXPECT_FALSE(CDtpApp::OffersOlderFormat(c.kind, 0, c.option));
        EXPECT_FALSE(CDtpApp::OffersOlderFormat(c.kind, 4, c.option));
    }
}

TEST_F(FileCommandsTest, OffersOlderFormatReadsTheCurrentDocumentsOption)
{
    // The two-argument call takes the option from the open document, so one must exist first. The
    // kind is still the argument, 5 here.
    CDtpDocument* pDoc = NewDocWithView();
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_nKindOption = 2;
    EXPECT_FALSE(app->OffersOlderFormat(5, 2));
    pDoc->m_nKindOption = 0;
    EXPECT_TRUE(app->OffersOlderFormat(5, 2));
}

TEST_F(FileCommandsTest, OpenFilterListsTheKindsAndPreselectsTheCurrentOne)
{
    struct Case {
        int kind;
        int entries;
        DWORD preselected;
        UINT label; // of the preselected entry
    };
    // 27 listed types and the entry for all documents; the photo sticker, kind 14 and no kind
    // list only the latter.
    const Case cases[] = {{1, 28, 1, 33154},  {13, 28, 12, 33199}, {26, 28, 24, 62554}, {25, 28, 25, 62704},
                          {29, 28, 27, 62703}, {11, 1, 1, 33153},  {14, 1, 1, 33153},   {0, 1, 1, 33153}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starts at 0, which no case expects, so an index left unwritten fails the check.
        DWORD index = 0;
        const CString filter = CDtpApp::BuildOpenFilter(c.kind, &index);
        const QStringList texts = Descriptions(filter);
        // Stops here on a wrong count, since the fixed positions read below would run past a
        // shorter list.
        ASSERT_EQ(texts.size(), c.entries);
        EXPECT_EQ(index, c.preselected);
        EXPECT_EQ(texts.back(), Text(33153));
        EXPECT_EQ(Patterns(filter).back(),
                  QStringLiteral("*.KVSX;*.KVGX;*.KVLX;*.KVEX;*.KVCX;*.KVBX;*.KVKX;*.KVTX;*.KVAX;*.KVDX;*.KVOX;*.KVXX;*.KVNX;"
                  "*.KVHX;*.KVRX;*.KVMX;*.KVS;*.KVG;*.KVL;*.KVE;*.KVC;*.KVB;*.KVK;*.KVT;*.KVA;*.KVD;*.KVO;*.KVX;"
                  "*.KVN;*.KVH;*.KVR;*.KVM"));
        if (c.entries == 28) {
            EXPECT_EQ(texts[0], Q(u"海報(*.KVSX)"));
            EXPECT_EQ(texts[10], Q(u"書籤(*.KVOX)")); // the photo sticker is left out
            EXPECT_EQ(texts[26], Q(u"修修圖(*.KVKX)"));
            // The preselected index counts from 1. Kind 26 has file type 25; with the photo
            // sticker (type 11) left out it moves up to 24, which is texts[23].
            EXPECT_EQ(texts[int(c.preselected) - 1], Text(c.label));
        }
    }
}

TEST_F(FileCommandsTest, SaveAsFilterListsTheDocumentEntriesThenThePictureTypes)
{
    struct Case {
        int kind, option;
        QStringList documents;
        std::vector<int> levels;
        const char16_t* defExt;
    };
    const Case cases[] = {
        {1, 0, {Q(u"海報(*.KVSX)"), Q(u"Vellumetry8兼容檔案KVS"), Q(u"Vellumetry7兼容檔案KVS"), Q(u"Vellumetry6兼容檔案KVS")},
         {0, 1, 2, 3}, u"KVSX"},
        {2, 0, {Q(u"賀卡(*.KVGX)"), Q(u"Vellumetry8兼容檔案KVG")}, {0, 1}, u"KVGX"},
        {5, 2, {Q(u"月曆(*.KVCX)"), Q(u"Vellumetry8兼容檔案KVC")}, {0, 1}, u"KVCX"},
        {16, 1, {Q(u"Q版人物(*.KVKX)"), Q(u"Vellumetry8兼容檔案KVK")}, {0, 1}, u"KVKX"},
        {9, 0, {Q(u"紙雕(*.KVAX)")}, {0}, u"KVAX"},
        {26, 0, {Q(u"網誌專區(*.KVKX)")}, {0}, u"KVKX"},
        {11, 0, {}, {}, u"BMP"},
        {14, 0, {}, {}, u"BMP"},
        {0, 0, {}, {}, u"BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starts with a stray element, so the picture-only kinds pass only if the call empties the
        // vector.
        std::vector<int> levels{-1};
        CString defExt;
        const CString filter = CDtpApp::BuildSaveAsFilter(c.kind, c.option, &levels, &defExt);
        EXPECT_EQ(Descriptions(filter), c.documents + kPictureEntries);
        // One level for each document entry, in list order; picture entries have none.
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(defExt, QString::fromUtf16(c.defExt));
        const QStringList patterns = Patterns(filter);
        EXPECT_EQ(patterns.back(), Q(u"*.TIF"));
        if (!c.levels.empty()) {
            EXPECT_EQ(patterns.front(), Q(u"*.") + QString::fromUtf16(c.defExt));
        }
        // With a single document entry, as for kinds 9 and 26, the second pattern is already a
        // picture type.
        if (c.levels.size() > 1) {
            // The older extension is the current one without its last letter: KVSX becomes KVS.
            EXPECT_EQ(patterns[1], Q(u"*.") + QString::fromUtf16(c.defExt).chopped(1));
        }
    }
}

TEST(CDtpApp, PictureAndDocumentExtensions)
{
    struct Case {
        const char16_t* ext;
        bool picture, document;
    };
    // The leading dot is required, case is ignored and the whole extension must match, so KVSX
    // without a dot, .KVSXX and .jpegx are neither picture nor document.
    const Case cases[] = {
        {u".JPEG", true, false}, {u".jpeg", true, false}, {u".Gif", true, false},  {u".tiff", true, false},
        {u".emf", true, false},  {u".wmf", true, false},  {u".psd", true, false},  {u".KVSX", false, true},
        {u".kvsx", false, true}, {u".KVS", false, true},  {u".kvm", false, true},  {u".KVMX", false, true},
        {u".KVI", false, false}, {u".KVIX", false, false}, {u".txt", false, false}, {u"", false, false},
        {u"KVSX", false, false}, {u".KVSXX", false, false}, {u".jpegx", false, false},
    };
    for (const Case& c : cases) {
        const CString ext(c.ext);
        EXPECT_EQ(CDtpApp::IsPictureExtension(ext) != FALSE, c.picture) << QString(ext).toStdString();
        EXPECT_EQ(CDtpApp::IsDocumentExtension(ext) != FALSE, c.document) << QString(ext).toStdString();
    }
}
