// The web-print package reader: the writer's files read back and written again, the reader's own
// forms of a picture's backing and shadow, the version check, the files it makes and where it may
// make them.
#include "PublishTestSupport.h"

#include "framework/core/Seam.h"
#include "framework/file/CMemFile.h"
#include "framework/profile/ProfileFile.h"
#include "publishing/CParseWPProgressDlg.h"
#include "publishing/CWebCLP.h"
#include "support/WinTestKit.h"
#include "settings/ProgramFolders.h"

#include <QFileInfo>
#include <QImage>

#include <initializer_list>

using publishtest::PublishTest;

namespace {

// A file that cannot be opened gives the text "<missing>" and not an empty array, so an absent
// result fails the content checks, prints visibly, and is never confused with an empty file.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. The ASSERT needs a void function and leaves only this helper,
// so the calling test goes on after a failed open. The file is closed on return, so the reader can
// open it at once.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Ends every line with CR LF, the last one included, so blocks can be joined with + and still form
// whole lines.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

// Two routes lead into the reader here: ReadAndWrite works on bytes in memory, while the tests
// that need folders, the version check or messages call ParseWebPrintFile on a real file.
class WebPrintReaderTest : public PublishTest {
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        // Enters version 0000 in the settings file. The tests that parse a file carry VER=0000 and
        // depend on this entry to be accepted.
        ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("WebPrint"), QStringLiteral("0000"), QStringLiteral("cvelmt"),
                                               m_user + QStringLiteral("WebPrintS.ini")));
    }
    void TearDown() override
    {
        // An export function set by a test may hold references to that test's locals. Clearing it
        // here covers tests that do not reset it, even when an ASSERT ends them early.
        Seam<CWebCLP::PictureExport>::Set({});
        m_doc.ClearParsedWebPrint();
        PublishTest::TearDown();
    }
    // One pass through the reader and the writer. The parsed data is cleared first, so nothing
    // from an earlier call mixes in, and again afterwards. No folder is passed, and picture names
    // come out bare, as they went in.
    QByteArray ReadAndWrite(const QByteArray& bytes)
    {
        m_doc.ClearParsedWebPrint();
        m_doc.ParseWebPrintBytes(bytes, CString());
        CMemFile out;
        m_doc.WriteParsedWebPrint(&out);
        m_doc.ClearParsedWebPrint();
        return out.Detach();
    }
};

} // namespace

TEST_F(WebPrintReaderTest, WritersFilesReadBackAndWriteTheSameBytesAgain)
{
    for (const char* name : {"poster.pi", "card-sides0.pi", "card-sides1.pi", "greeting-layout0.pi",
                             "greeting-layout1.pi", "invitation.pi"}) {
        SCOPED_TRACE(name);
        const QByteArray golden = ReadBytes(velmet::test::fixturePath(QStringLiteral("publishing/webprint/") + name));
        // Also catches a fixture that could not be opened, since "<missing>" does not start with
        // [DOC].
        ASSERT_TRUE(golden.startsWith("[DOC]"));
        const QByteArray once = ReadAndWrite(golden);
        // The first pass may change the text, so the second result is compared with the first and
        // not with the fixture: once in the reader's form, a file must stay as it is.
        EXPECT_EQ(ReadAndWrite(once), once);
        // What the reader drops or adds: SUBVER goes, every cut gets its ROT and OFF.
        EXPECT_FALSE(once.contains("SUBVER"));
        // Equal counts show that no section of these kinds was lost or doubled. The same would not
        // have to hold for [CLP], because one picture can be written as five sections.
        EXPECT_EQ(once.count("[DOC]"), golden.count("[DOC]"));
        EXPECT_EQ(once.count("[CUT]"), golden.count("[CUT]"));
        EXPECT_EQ(once.count("[RGP]"), golden.count("[RGP]"));
        EXPECT_EQ(once.count("[UGP]"), golden.count("[UGP]"));
        // The leading line break ties the match to the start of a line.
        EXPECT_EQ(once.count("\r\nPTS="), golden.count("\r\nPTS="));
    }
}

TEST_F(WebPrintReaderTest, SectionsAndKeysAreWrittenInTheReadersForm)
{
    // Mixes odd input with good: a key before [DOC], an unknown key UNK, colours with fewer than
    // three numbers, a repeated BGC, and STY with three digits.
    const QByteArray in = Lines({"KND=7", "[DOC]", "VER=0000", "SUBVER=0001", "TYP=KVS", "ORI=1", "DPI=100,100", "SIZ=827,1169",
                                 "CCH=x", "[TBL]", "KND=0", "POS=1,2,3,4", "STY=101", "ROW=6", "COL=7", "LST=3",
                                 "DAT=,,,,,,,,,,,,,,,,,", "[RGP]", "KND=2", "FLP=1", "BGC=1,2", "BGC=9,8,7", "FGC=300",
                                 "HDL=0.5", "RDN=3,4", "UNK=5", "[CUT]", "POS=0,0,827,1169"});
    // Keys come out in a fixed order, with defaults for those not given: the [RGP] gains
    // POS=0,0,0,0 ahead of its FLP. KND=7 and UNK are gone, STY=101 is padded to 0101, HDL=0.5
    // gets six decimals, BGC ends as 9,8,7, and the lone 300 leaves FGC at 0,0,0.
    const QByteArray expected = Lines({"[DOC]", "VER=0000", "TYP=KVS", "ORI=1", "DPI=100,100", "SIZ=827,1169", "CCH=x",
                                       "[TBL]", "KND=0", "POS=1,2,3,4", "ROT=0", "OLC=", "OLW=0", "BGC=0,0,0", "FGC=0,0,0",
                                       "GDD=0", "GDR=0", "FPT=0", "FPN=", "STY=0101", "ROW=6", "COL=7", "LST=3",
                                       "DAT=,,,,,,,,,,,,,,,,,", "[RGP]", "KND=2", "POS=0,0,0,0", "ROT=0", "FLP=1", "OLC=",
                                       "OLW=0", "BGC=9,8,7", "FGC=0,0,0", "GDD=0", "GDR=0", "FPT=0", "FPN=", "HDL=0.500000",
                                       "RDN=3,4", "[CUT]", "POS=0,0,827,1169", "ROT=0", "OFF="});
    EXPECT_EQ(ReadAndWrite(in).toStdString(), expected.toStdString());
}

TEST_F(WebPrintReaderTest, LongLinesArriveWhole)
{
    // Each of the 100 pairs takes 13 characters and all but the last a comma, so the value is 100
    // * 14 - 1 = 1399 bytes long. PTC below states the same number of pairs.
    QByteArray points;
    for (int i = 0; i < 100; ++i)
        points += QByteArray::number(-10000 - i) + ',' + QByteArray::number(-20000 - i) + (i < 99 ? "," : "");
    ASSERT_GT(points.size(), 1022);
    const QByteArray in = Lines({"[DOC]", "[UGP]", "PTC=100"}) + "PTS=" + points + "\r\n" + Lines({"[CUT]"});
    // Matching from line break to line break means a value that was cut short or split over two
    // lines fails.
    EXPECT_TRUE(ReadAndWrite(in).contains("\r\nPTS=" + points + "\r\n"));
}

TEST_F(WebPrintReaderTest, PicturesSpellOutBackingAndShadowBeforeTheirOwnSection)
{
    const QByteArray in = Lines({"[DOC]", "[CLP]", "KND=0", "FNM=pic.png", "POS=0,0,3200,1600", "FLP=0,1",
                                 "EFT=1,0,0,0,0,0,0,0,0,1,1,0", "SPE=COMMON", "[CUT]"});
    const QByteArray out = ReadAndWrite(in);
    // Gathers the file names in the order written. Splitting at the line feed leaves a carriage
    // return on each line, which trimmed() takes off.
    const QList<QByteArray> names = [&] {
        QList<QByteArray> list;
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("FNM="))
                list << line.trimmed();
        return list;
    }();
    // The order matters as well as the names: backing first, then the three shadows, then the
    // picture itself.
    EXPECT_EQ(names, (QList<QByteArray>{"FNM=pic_U.png", "FNM=pic_S1.png", "FNM=pic_S2.png", "FNM=pic_S3.png", "FNM=pic.png"}));
    EXPECT_EQ(out.count("[CLP]"), 5);
    // Of the five sections made from this one picture, a single one carries the SPE value.
    EXPECT_EQ(out.count("SPE=COMMON"), 1);
    // The backing is written with its value set; the sections after it without.
    EXPECT_TRUE(out.contains("EFT=1,0,0,0,0,0,0,0,0,1,1,0,\r\n"));
    // Only the eleventh value differs from the backing's line: 1 there, 0 here.
    EXPECT_TRUE(out.contains("EFT=1,0,0,0,0,0,0,0,0,1,0,0,\r\n"));
    // Backing: 3200/32 = 100 in on every side; shadow: 3000/100 = 30 in, 2940/64 = 45 up and left,
    // the three shadows 3, 2 and 1 times 2940/150 = 19 down and right.
    EXPECT_TRUE(out.contains("FNM=pic_U.png"));
    EXPECT_TRUE(out.contains("POS=0,0,3200,1600\r\nROT=0\r\nFLP=0,1"));
    // The first shadow. With whole-number division, 100 in gives 100,100,3100,1500, 30 more gives
    // 130,130,3070,1470, and 45 up and left gives 85,85,3025,1425. Adding 3 * 19 = 57 to each
    // number gives 142,142,3082,1482.
    EXPECT_TRUE(out.contains("POS=142,142,3082,1482\r\n"));
    // The picture itself stays at 85,85,3025,1425, without the shadows' shift. Matching the whole
    // run of keys down to FNM proves that this position belongs to pic.png and not to a shadow.
    EXPECT_TRUE(out.contains("POS=85,85,3025,1425\r\nROT=0\r\nFLP=0,1\r\nOLC=\r\nOLW=0\r\nBGC=0,0,0\r\nFGC=0,0,0\r\nGDD=0\r\n"
                             "GDR=0\r\nFPT=0\r\nFPN=\r\nFNM=pic.png"));
}

TEST_F(WebPrintReaderTest, FileIsReadOnlyWithAnAcceptedVersion)
{
    const QString folder = m_out + QStringLiteral("job/");
    QDir().mkpath(folder);
    // The body starts after the VER line, because each case below writes its own [DOC] and version
    // in front of it.
    const QByteArray body = Lines({"TYP=KVS", "[RGP]", "KND=0", "POS=0,0,10,10", "[CUT]", "POS=0,0,10,10"});
    struct Case {
        const char* version;
        // 0000 is the version entered in SetUp, 9999 has no entry there, and the last case has a
        // VER key with nothing after it.
        bool accepted;
    } cases[] = {{"0000", true}, {"9999", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The accepted case leaves its result in the folder. Without this removal the refused
        // cases would find that file and seem to have written one.
        QFile::remove(folder + QStringLiteral("VellumetryParsed.pi"));
        WriteBytes(folder + QStringLiteral("in.pi"), "[DOC]\r\nVER=" + QByteArray(c.version) + "\r\n" + body);
        // Made anew for each case, so the number of boxes counted below belongs to this case
        // alone.
        AfxMessageBoxHook boxes(IDOK);
        EXPECT_EQ(bool(m_doc.ParseWebPrintFile(CString(folder + QStringLiteral("in.pi")))), c.accepted);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("VellumetryParsed.pi")), c.accepted);
        EXPECT_EQ(boxes.Calls().size(), c.accepted ? 0u : 1u);
        // The count check above does not stop the test, so the list is tested again before its
        // first entry is read.
        if (!c.accepted && !boxes.Calls().empty())
            EXPECT_EQ(QString(boxes.Calls()[0].text), QStringLiteral("版本號碼不和或錯誤！"));
    }
    // The result is recorded for the production side; nothing is started.
    EXPECT_EQ(GetPrivateProfileStringW(QStringLiteral("WEBPRINT"), QStringLiteral("PIName"), QString(),
                                       m_user + QStringLiteral("WebPrintS.ini")),
              QStringLiteral("VellumetryParsed.pi"));
    EXPECT_TRUE(m_launched.isEmpty());
}

TEST_F(WebPrintReaderTest, ResourcesAreMadeInTheImageFolderFromBareNamesOnly)
{
    const QString folder = m_out + QStringLiteral("pkg/");
    QDir().mkpath(folder + QStringLiteral("import"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("import/pic.png")));
    // Lies one level above the package, exactly where "../../secret.png" leads from the import or
    // image folder. The file has to exist, or the name would fail to be found whatever the reader
    // did with it.
    ASSERT_TRUE(picture.save(m_out + QStringLiteral("secret.png")));
    QDir().mkpath(folder + QStringLiteral("image"));
    // Left over from a supposed earlier run, to show that the image folder is emptied before new
    // files are made.
    WriteBytes(folder + QStringLiteral("image/stale.txt"), "old");
    QStringList exported;
    // Stands in for the real export: notes source and target one after the other, so even places
    // hold sources and odd ones targets, then copies the file. It refers to the local list, and
    // TearDown removes it.
    Seam<CWebCLP::PictureExport>::Set([&](const QString& source, const QString& target, const CWebCLP&) {
        exported << source << target;
        return QFile::copy(source, target);
    });
    WriteBytes(folder + QStringLiteral("in.pi"),
               Lines({"[DOC]", "VER=0000", "TYP=KVS", "[CLP]", "KND=1", "FNM=pic.png", "[CLP]", "KND=1", "FNM=../../secret.png",
                      "[CLP]", "KND=1", "FNM=missing.png", "[RGP]", "KND=0", "POS=0,0,100,100", "FPT=5", "FPN=../../secret.png",
                      "[TXT]", "FTN=NoSuchFace", "FTA=1000", "FTT=-1", "[CUT]", "POS=0,0,100,100"}));
    AfxMessageBoxHook boxes(IDOK);
    ASSERT_TRUE(m_doc.ParseWebPrintFile(CString(folder + QStringLiteral("in.pi"))));
    const QByteArray out = ReadBytes(folder + QStringLiteral("VellumetryParsed.pi"));
    // The picture in the package is made; a name leading out of it is taken by its last part.
    ASSERT_GE(exported.size(), 2);
    EXPECT_EQ(exported[0], folder + QStringLiteral("import/pic.png"));
    EXPECT_EQ(exported[1], folder + QStringLiteral("image/pic.png"));
    EXPECT_TRUE(out.contains("FNM=" + (folder + QStringLiteral("image/pic.png")).toUtf8() + "\r\n"));
    // Covers sources and targets alike, so neither reading nor writing may start from a path
    // outside the package.
    for (const QString& path : exported)
        EXPECT_TRUE(path.startsWith(folder)) << path.toStdString();
    // A missing picture leaves its name empty.
    EXPECT_EQ(out.count("FNM=\r\n"), 2);
    // The pattern is made in the image folder; the old files there are gone.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("image/Pattern.WMF")));
    EXPECT_TRUE(out.contains("FPN=" + (folder + QStringLiteral("image/Pattern.WMF")).toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("image/stale.txt")));
    // A face on no list prints with the default face.
    EXPECT_TRUE(out.contains("FTN=MingLiU\r\nFTT=-1\r\n"));
    // Neither the missing pictures nor the unknown face puts up a message.
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(WebPrintReaderTest, EachSectionKindMapsItsFacesWithItsOwnStyleDigits)
{
    // Lists three faces under their own names. Plain "Serif" is not among them, so a section
    // asking for Serif gets a listed face only if its style digits are added to the name.
    for (const char* face : {"Mono", "Mono Bold", "Serif Bold Italic"})
        ASSERT_TRUE(WritePrivateProfileStringW(QStringLiteral("EngFonts"), QString::fromLatin1(face),
                                               QString::fromLatin1(face), m_user + QStringLiteral("Fonts.ini")));
    const QString folder = m_out + QStringLiteral("faces/");
    QDir().mkpath(folder);
    WriteBytes(folder + QStringLiteral("in.pi"),
               Lines({"[DOC]", "VER=0000", "TYP=KVS",
                      // A text: bold and italic are FTA's first two digits.
                      "[TXT]", "FTN=Serif", "FTA=1100", "FTT=9",
                      // A title maps its face without a style.
                      "[TTL]", "FTN=Mono", "FTT=9",
                      // A grid: the day numbers' style in the last three digits, each cell's in
                      // its third and fourth flag; a blank cell is left alone.
                      "[TBL]", "DST=Mono,35,100", "DAT=Serif,0011,x", "DAT=Nothing,0000", "DAT=, ,",
                      "[CUT]", "POS=0,0,100,100"}));
    AfxMessageBoxHook boxes(IDOK);
    ASSERT_TRUE(m_doc.ParseWebPrintFile(CString(folder + QStringLiteral("in.pi"))));
    const QByteArray out = ReadBytes(folder + QStringLiteral("VellumetryParsed.pi"));
    // FTA=1100 sets both digits, which turns Serif into "Serif Bold Italic". FTT goes from 9 to 0
    // for a face found on the list.
    EXPECT_TRUE(out.contains("FTN=Serif Bold Italic\r\nFTT=0\r\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("FTN=Mono\r\nFTT=0\r\n")) << out.toStdString();
    // In 100 only the first digit is set, so Mono becomes "Mono Bold". The size and the digits
    // themselves are written back unchanged.
    EXPECT_TRUE(out.contains("DST=Mono Bold,35,100\r\n")) << out.toStdString();
    // Flags 0011 have the third and fourth set, giving bold and italic, while the rest of the cell
    // is kept.
    EXPECT_TRUE(out.contains("DAT=Serif Bold Italic,0011,x\r\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("DAT=MingLiU,0000\r\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("DAT=, ,\r\n")) << out.toStdString();
}

TEST_F(WebPrintReaderTest, MaskedPictureTakesTheFileTheExportMade)
{
    // A frame mask: left half opaque, right half clear, behind its 19-byte header.
    const QString frames = m_out + QStringLiteral("FRAME/");
    QDir().mkpath(frames);
    QImage mask(10, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            mask.setPixel(x, y, x < 5 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 0));
    ASSERT_TRUE(mask.save(m_out + QStringLiteral("m.png")));
    WriteBytes(frames + QStringLiteral("half.msk"), QByteArray(19, '\0') + ReadBytes(m_out + QStringLiteral("m.png")));
    // The frame folder is a global that other tests share, so its value is kept to be put back
    // after the parse.
    const CString savedFrames = g_strFrameDir;
    g_strFrameDir = CString(frames);

    const QString folder = m_out + QStringLiteral("pkg/");
    QDir().mkpath(folder + QStringLiteral("import"));
    // No export function is set in this test, so the picture goes through the real export, which
    // is what chooses the file's kind.
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(QColor(30, 160, 60));
    ASSERT_TRUE(photo.save(folder + QStringLiteral("import/photo.jpg"), "JPG"));
    ASSERT_TRUE(photo.save(folder + QStringLiteral("import/plain.jpg"), "JPG"));
    WriteBytes(folder + QStringLiteral("in.pi"),
               Lines({"[DOC]", "VER=0000", "TYP=KVS", "[CLP]", "KND=1", "FNM=photo.jpg", "POS=0,0,40,20", "MKP=half.msk",
                      "[CLP]", "KND=1", "FNM=plain.jpg", "POS=0,0,40,20", "EFT=0,0,10,0,0,0,0,0,0,0,0,0,", "[CUT]",
                      "POS=0,0,100,100"}));
    AfxMessageBoxHook boxes(IDOK);
    const bool parsed = m_doc.ParseWebPrintFile(CString(folder + QStringLiteral("in.pi")));
    // Put back before the result is asserted, so a failed parse cannot leave the changed folder
    // behind.
    g_strFrameDir = savedFrames;
    ASSERT_TRUE(parsed);
    const QByteArray out = ReadBytes(folder + QStringLiteral("VellumetryParsed.pi"));
    // The masked picture went out as a PNG with its transparency; the section names that file,
    // not the ".jpg" asked for.
    const QString masked = folder + QStringLiteral("image/photo.PNG");
    ASSERT_TRUE(QFileInfo::exists(masked)) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("image/photo.jpg")));
    EXPECT_TRUE(out.contains("FNM=" + masked.toUtf8() + "\r\n")) << out.toStdString();
    const QImage made(masked);
    EXPECT_TRUE(made.hasAlphaChannel());
    // The point is taken from the picture's own size, two pixels from the right edge at half
    // height, where the mask is clear. In a 40 by 20 picture that is (38, 10).
    EXPECT_EQ(qAlpha(made.pixel(made.width() - 2, made.height() / 2)), 0);
    // Without a mask the picture keeps its own kind and the name asked for.
    EXPECT_TRUE(out.contains("FNM=" + (folder + QStringLiteral("image/plain.jpg")).toUtf8() + "\r\n"));
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(WebPrintReaderTest, CommandShowsItsProgressWindowWhileItWorks)
{
    const QString folder = m_out + QStringLiteral("cmd/");
    QDir().mkpath(folder);
    WriteBytes(folder + QStringLiteral("in.pi"),
               Lines({"[DOC]", "VER=0000", "TYP=KVS", "[RGP]", "KND=0", "POS=0,0,10,10", "[CUT]", "POS=0,0,10,10"}));
    // Takes the place of the file chooser: fills in the path and returns TRUE, as if the user had
    // picked the file.
    Seam<CDtpDocument::ParseWPChooser>::Set([&](CString& path) {
        path = CString(folder + QStringLiteral("in.pi"));
        return TRUE;
    });
    bool shown = false;
    QString text;
    CSize size;
    // Called while the window is up, so everything about it is noted here, and the checks after
    // the command use only these copies.
    Seam<CParseWPProgressDlg::Shown>::Set([&](CParseWPProgressDlg& dlg) {
        shown = dlg.GetSafeHwnd() && dlg.IsWindowVisible();
        text = QString(dlg.GetDlgItemText(CParseWPProgressDlg::IDC_TEXT));
        CRect rc;
        dlg.GetWindowRect(&rc);
        size = rc.Size();
        velmet::test::win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("webprint-reader-progress"));
    });
    // The command does its work before this call returns, so the noted values and the result file
    // can be checked straight afterwards.
    EXPECT_TRUE(m_doc.OnCmdMsg(32960, 0, nullptr, nullptr));
    // TearDown clears only the picture export. These two functions refer to locals of this test,
    // so they have to be removed here, before the locals go.
    Seam<CParseWPProgressDlg::Shown>::Set({});
    Seam<CDtpDocument::ParseWPChooser>::Set({});
    EXPECT_TRUE(shown);
    EXPECT_EQ(text, QStringLiteral("網絡打印文件解析..."));
    EXPECT_GT(size.cx, size.cy);
    // The reader ran while it showed.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("VellumetryParsed.pi")));
}

TEST_F(WebPrintReaderTest, CommandIsReachedByItsIdAndCancelDoesNothing)
{
    int asked = 0;
    // Returning FALSE stands for a cancelled choice, and the path is left untouched.
    Seam<CDtpDocument::ParseWPChooser>::Set([&](CString&) {
        ++asked;
        return FALSE;
    });
    // The command counts as handled even when the choice is cancelled. The count that follows
    // shows that the chooser was asked exactly once.
    EXPECT_TRUE(m_doc.OnCmdMsg(32960, 0, nullptr, nullptr));
    EXPECT_EQ(asked, 1);
    // TearDown does not reset the chooser, and this function holds a reference to the local
    // counter.
    Seam<CDtpDocument::ParseWPChooser>::Set({});
}
