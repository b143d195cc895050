// The title's record: defaults, every save level, the older effect form, the calendar tail,
// cut records, copies, clones, calendar captions and the web-print section.
#include "../document/DocumentTestSupport.h"
#include "app/SerialClasses.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CFont.h"
#include "framework/file/CMemFile.h"
#include "framework/profile/ProfileFile.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/TitlePolygonSet.h"
#include "text/TitleSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <memory>

namespace {

using doctest::readsWhole;
using doctest::store;

// Runs a store against a memory file and returns what was written. The archive is closed, and
// gone, before the file is detached, so bytes still in its buffer reach the file first.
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

// Measured with the real serializer, because the stored form of a string depends on the save
// level.
int DocStringSize(int level, const CString& text)
{
    return Bytes([&](CArchive& ar) { SerializeDocString(ar, level, text); }).size();
}

// Stores a bare CGraphObj at the same position. A title's record begins with this base part, so
// its size tells where the title's own fields start.
QByteArray GraphPart(CDtpDocument* pDoc, const CRect& pos)
{
    CGraphObj base(pos);
    return store(base, pDoc);
}

// 600 by 200; the web-print section shows these same numbers as its POS line.
const CRect kFrame(100, 100, 700, 300);

// The values differ from the constructor's defaults wherever the round trip compares them, so a
// field lost in saving cannot pass unnoticed. The role decides whether the calendar values are
// stored.
std::unique_ptr<CDrawTitle> MakeTitle(int role)
{
    auto title = std::make_unique<CDrawTitle>(kFrame);
    title->m_strText = CString(u"新年快樂");
    title->m_logFont.lfWeight = 700;
    title->m_logFont.lfCharSet = 136;
    CFont::SetFaceName(title->m_logFont, QString::fromUtf16(u"標楷體"));
    title->m_crFill = RGB(200, 10, 20);
    title->m_nPreset = 15;
    title->m_effect = kTitleEffectPresets[15];
    // The preset table holds 0 for both shadow steps, so they are set here, one of them negative
    // to exercise the sign.
    title->m_effect.nShadowDx = 12;
    title->m_effect.nShadowDy = -7;
    title->m_nWarpStyle = 19;
    title->m_nCalendarRole = role;
    title->m_nReserved = 9;
    title->m_wYear = 2015;
    title->m_wMonth = 2;
    return title;
}

}  // namespace

TEST(CDrawTitleRecord, MadeFromItsClassNameWithTheDefaults)
{
    // Creation through the runtime class is the way an archive makes an object when it reads one.
    std::unique_ptr<CObject> obj(RUNTIME_CLASS(CDrawTitle)->CreateObject());
    auto* title = dynamic_cast<CDrawTitle*>(obj.get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CDrawTitle)->m_wSchema, 0u);
    EXPECT_TRUE(title->m_strText.IsEmpty());
    EXPECT_EQ(CFont::FaceName(title->m_logFont), QStringLiteral("Times New Roman"));
    EXPECT_EQ(title->m_logFont.lfWeight, 400);
    EXPECT_EQ(title->m_logFont.lfHeight, 0);
    EXPECT_EQ(title->m_crFill, 0xFF00FFu);
    EXPECT_EQ(title->m_nPreset, 0);
    EXPECT_EQ(title->m_effect.nShadowPosition, 1);
    EXPECT_EQ(title->m_effect.crShadow, 0x808080);
    EXPECT_EQ(title->m_effect.crGradient1, 0x00FF00);
    // Colours keep red in the low byte, so this is pure red and the value above is pure green.
    EXPECT_EQ(title->m_effect.crGradient2, 0x0000FF);
    EXPECT_EQ(title->m_effect.nOutline, 0);
    EXPECT_EQ(title->m_nWarpStyle, 0);
    EXPECT_EQ(title->m_nCalendarRole, 0);
    EXPECT_EQ(title->m_wYear, 1997);
    EXPECT_EQ(title->m_wMonth, 5);
    EXPECT_EQ(title->m_fill.nKind, 1);
    // No text has been set, so nothing has been built.
    EXPECT_EQ(title->Outline(), nullptr);
    EXPECT_FALSE(title->m_bNoBox);

    // The second constructor argument sets m_bNoBox and turns the fill and the shadow black, where
    // the default title has magenta and grey.
    CDrawTitle sample(CRect(0, 0, 100, 50), TRUE);
    EXPECT_TRUE(sample.m_bNoBox);
    EXPECT_EQ(sample.m_crFill, 0u);
    EXPECT_EQ(sample.m_effect.crShadow, 0);
    EXPECT_EQ(sample.m_effect.nShadowPosition, 1);
}

TEST(CDrawTitleRecord, PresetTableHoldsTheFixedFields)
{
    for (const TitleEffect& e : kTitleEffectPresets) {
        EXPECT_EQ(e.nApplied, 1);
        EXPECT_EQ(e.nShadowDx, 0);
        EXPECT_EQ(e.nShadowDy, 0);
        // The table leaves the step count at 0; loading a record or applying dialog settings fills
        // it in.
        EXPECT_EQ(e.nSteps, 0);
    }
    // Thirteen four-byte fields. The record stores the effect at this size, so a field added or
    // widened would shift everything after it in saved files.
    EXPECT_EQ(sizeof(TitleEffect), 52u);
}

TEST(CDrawTitleRecord, EveryLevelRoundTripsWithAndWithoutTheCalendarTail)
{
    // Role 0 is stored without the calendar tail, 7 and 8 with it.
    for (int role : {0, 7, 8}) {
        for (int level = 0; level <= 3; ++level) {
            SCOPED_TRACE(testing::Message() << "role " << role << " level " << level);
            CDtpDocument doc;
            doc.m_nSaveLevel = level;
            std::unique_ptr<CDrawTitle> title = MakeTitle(role);
            const QByteArray bytes = store(*title, &doc);
            // Taken from the same document, because the base part depends on the save level too.
            const int base = GraphPart(&doc, kFrame).size();
            // Version, text, preset, 52-byte effect, warp, font (92 or 60), colour, role, and
            // the three 16-bit calendar values when the record version is 1.
            const int font = level == 0 ? 92 : 60;
            // At level 3 with role 8 the fixed fields add up to 2 + 2 + 52 + 2 + 60 + 4 + 2 + 6 =
            // 130 bytes, and the text comes on top. At level 0 with role 0 they make 156.
            const int expected = 2 + DocStringSize(level, title->m_strText) + 2 + 52 + 2 + font + 4 + 2 + (role ? 6 : 0);
            ASSERT_EQ(bytes.size(), base + expected);
            // The version is the first field after the base part and tells the reader whether the
            // tail follows.
            EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + base), role ? 1 : 0);

            CDtpDocument reader;
            reader.m_nSaveLevel = level;
            // The reader needs the file version that belongs to the level, since the version also
            // selects the form of the record.
            reader.m_wFileVersion = CDtpDocument::kVersionForLevel[level];
            CDrawTitle copy;
            ASSERT_TRUE(readsWhole(copy, bytes, &reader));
            EXPECT_EQ(copy.m_strText, title->m_strText);
            EXPECT_EQ(CFont::FaceName(copy.m_logFont), QString::fromUtf16(u"標楷體"));
            EXPECT_EQ(copy.m_logFont.lfWeight, 700);
            EXPECT_EQ(copy.m_crFill, title->m_crFill);
            EXPECT_EQ(copy.m_nPreset, 15);
            EXPECT_EQ(copy.m_nWarpStyle, 19);
            EXPECT_EQ(copy.m_nCalendarRole, role);
            EXPECT_EQ(copy.m_effect.nShadowKind, 2);
            EXPECT_EQ(copy.m_effect.crOutline, 0xFF);
            // The stored effect has 0 steps, copied from the preset table, so this value comes
            // from the program and not from the file.
            EXPECT_EQ(copy.m_effect.nSteps, CDrawTitle::ScreenStepCount());
            // With no tail in the record, the year, the month and the reserved value keep what the
            // constructor gave them.
            EXPECT_EQ(copy.m_wYear, role ? 2015 : 1997);
            EXPECT_EQ(copy.m_wMonth, role ? 2 : 5);
            EXPECT_EQ(copy.m_nReserved, role ? 9 : 0);
            // A second save of what was read gives the same bytes.
            copy.m_effect.nShadowDx = title->m_effect.nShadowDx;
            // These fields can change after loading: the step count is set anew and the shadow
            // steps follow the built outline. They are put back so that the byte comparison covers
            // what was stored.
            copy.m_effect.nShadowDy = title->m_effect.nShadowDy;
            copy.m_effect.nSteps = title->m_effect.nSteps;
            EXPECT_EQ(store(copy, &doc), bytes);
        }
    }
}

TEST(CDrawTitleRecord, FilesBeforeVersion0x200HoldTheShortEffect)
{
    CDtpDocument doc;
    doc.m_nSaveLevel = 3;
    doc.m_wFileVersion = 0x100;
    // The base record of files before 0x200: leading, four 16-bit edges, the 73-byte border,
    // the 14-byte fill, lock and angle.
    const QByteArray graph(2 + 8 + 73 + 14 + 4, '\0');
    const QByteArray tail = Bytes([&](CArchive& ar) {
        // Version 0, so no calendar tail is written at the end.
        ar << WORD(0);
        SerializeDocString(ar, 3, CString("ABC"));
        ar << short(8);
        // The 34-byte effect: 16-bit counts (widened with sign), 32-bit colours.
        ar << short(1) << short(3) << short(1) << int(0x123456) << short(-4) << short(5) << short(2) << int(0x808080)
           << short(3) << int(0xFF0000) << int(0xC0C0C0) << short(99) << short(1);
        ar << short(4);
        // The 16-bit font record: 18 bytes of fixed fields, then 32 bytes for the face name. The
        // zeros left behind the five letters end the name.
        BYTE font16[50] = {};
        font16[0] = 0xF0;   // height -16
        font16[1] = 0xFF;
        std::memcpy(font16 + 18, "Arial", 5);
        ar.Write(font16, sizeof font16);
        ar << unsigned(0x00FF00) << short(0);
    });
    CDrawTitle title;
    ASSERT_TRUE(readsWhole(title, graph + tail, &doc));
    EXPECT_EQ(title.m_strText, CString("ABC"));
    EXPECT_EQ(title.m_nPreset, 8);
    EXPECT_EQ(title.m_effect.nOutline, 1);
    EXPECT_EQ(title.m_effect.nShadowKind, 3);
    EXPECT_EQ(title.m_effect.crOutline, 0x123456);
    EXPECT_EQ(title.m_effect.nShadowPosition, 2);
    EXPECT_EQ(title.m_effect.crShadow, 0x808080);
    EXPECT_EQ(title.m_effect.nGradientMode, 3);
    EXPECT_EQ(title.m_effect.crGradient1, 0xFF0000);
    EXPECT_EQ(title.m_effect.crGradient2, 0xC0C0C0);
    EXPECT_EQ(title.m_effect.nThreeColour, 1);
    // The program's own count replaces whatever the record held, as with the newer form.
    EXPECT_EQ(title.m_effect.nSteps, CDrawTitle::ScreenStepCount());
    EXPECT_EQ(title.m_nWarpStyle, 4);
    EXPECT_EQ(CFont::FaceName(title.m_logFont), QStringLiteral("Arial"));
    EXPECT_EQ(title.m_crFill, 0x00FF00u);
    EXPECT_EQ(title.m_wYear, 1997);
    EXPECT_EQ(title.m_wMonth, 5);
}

// Uses the longest record, level 0 with its 92-byte font and role 8 with the calendar tail, so
// that cuts fall in all of its parts.
TEST(CDrawTitleRecord, CutRecordsRaiseTheArchiveErrorAtEveryLength)
{
    CDtpDocument doc;
    doc.m_nSaveLevel = 0;
    const QByteArray bytes = store(*MakeTitle(8), &doc);
    const int base = GraphPart(&doc, kFrame).size();
    // Starts where the title's own fields begin and stops short of the full length, which would
    // load without error. Steps of 3 cut inside fields as well as between them.
    for (int n = base; n < bytes.size(); n += 3) {
        CDrawTitle title;
        EXPECT_NE(doctest::load(title, bytes.left(n), &doc), 0) << n;
    }
}

TEST(CDrawTitleRecord, StepCountComesFromTheProgramIniCappedAt127)
{
    QTemporaryDir dir;
    // The ini path is a global shared with other tests, so it is saved here and put back at the
    // end.
    const CString saved = g_strProgIni;
    g_strProgIni = dir.filePath("prog.ini");
    struct Case {
        const char* value;
        int expected;
    };
    // The case without a value must come first, while the new directory holds no ini file. Later
    // cases overwrite the same key; 200 is cut to 127.
    for (const Case& c : {Case{nullptr, 15}, Case{"40", 40}, Case{"200", 127}}) {
        if (c.value)
            WritePrivateProfileStringW(QStringLiteral("Blend"), QStringLiteral("DrawLine"), QString::fromLatin1(c.value),
                                       g_strProgIni);
        // Made after the ini file is written and before the count is read. Keep this order, so
        // that whatever the constructor takes from the file is current.
        CDrawTitle title;
        EXPECT_EQ(CDrawTitle::ScreenStepCount(), c.expected);
        TitleSettings s;
        s.nPreset = 3;
        // The table's entry has 0 steps, so the count checked below must have been filled in by
        // this call.
        title.ApplyDialogSettings(s);
        EXPECT_EQ(title.m_effect.nSteps, c.expected);
    }
    g_strProgIni = saved;
    // Made once the old path is back, so that nothing a constructor reads from the ini file stays
    // at this test's values for later tests.
    CDrawTitle reset;
}

TEST(CDrawTitleRecord, DialogSettingsTakeThePresetOrTheCustomFields)
{
    TitleSettings s;
    s.strText = CString("ABC");
    s.crFill = RGB(1, 2, 3);
    s.nWarpStyle = 5;
    s.bOutline = 1;
    s.crOutline = 0x111111;
    s.nShadowKind = 3;
    s.nShadowPosition = 2;
    s.crShadow = 0x222222;
    s.nGradientMode = 2;
    s.crGradient1 = 0x333333;
    s.crGradient2 = 0x444444;
    s.bThreeColour = 1;

    CDrawTitle custom(kFrame);
    custom.m_effect.nShadowDx = 77;
    // This marker is not an index into the table; it tells ApplyDialogSettings to take the effect
    // from the single fields above.
    s.nPreset = kCustomTitleEffect;
    custom.ApplyDialogSettings(s);
    EXPECT_EQ(custom.m_effect.nShadowKind, 3);
    EXPECT_EQ(custom.m_effect.crShadow, 0x222222);
    EXPECT_EQ(custom.m_effect.nThreeColour, 1);
    EXPECT_EQ(custom.m_effect.nApplied, 1);
    EXPECT_EQ(custom.m_nWarpStyle, 5);

    CDrawTitle named(kFrame);
    // The custom fields are still filled in, so the checks show that a named preset wins over
    // them: the shadow position becomes 3, not the 2 set above.
    s.nPreset = 26;
    named.ApplyDialogSettings(s);
    TitleEffect expected = kTitleEffectPresets[26];
    EXPECT_EQ(named.m_effect.crGradient1, expected.crGradient1);
    EXPECT_EQ(named.m_effect.nShadowPosition, 3);
    EXPECT_EQ(named.m_effect.nGradientMode, 2);
    EXPECT_EQ(named.m_effect.nSteps, CDrawTitle::ScreenStepCount());
}

TEST(CDrawTitleRecord, CopyAndCloneCarryEverythingStored)
{
    CDtpDocument doc;
    std::unique_ptr<CDrawTitle> title = MakeTitle(7);
    title->m_pDocument = &doc;
    title->m_nAngle = 30;
    title->m_ptCenter = CPoint(5, 6);
    // Planted bounds that no build for this frame would give, to show whether the clone copies
    // them or works them out again.
    title->m_rectOutlineBounds = RECT{1, 2, 3, 4};

    // Clone hands over a new object that the caller must delete.
    std::unique_ptr<CDrawTitle> clone(static_cast<CDrawTitle*>(title->Clone(nullptr)));
    EXPECT_EQ(clone->m_position, title->m_position);
    EXPECT_EQ(clone->m_strText, title->m_strText);
    EXPECT_EQ(clone->m_nAngle, 30);
    EXPECT_EQ(clone->m_ptCenter, CPoint(5, 6));
    EXPECT_EQ(CRect(clone->m_rectOutlineBounds), CRect(1, 2, 3, 4));
    EXPECT_EQ(clone->m_nPreset, 15);
    EXPECT_EQ(clone->m_nWarpStyle, 19);
    EXPECT_EQ(clone->m_nCalendarRole, 7);
    EXPECT_EQ(clone->m_wYear, 2015);
    EXPECT_EQ(clone->m_nReserved, 9);
    EXPECT_EQ(clone->m_effect.crOutline, title->m_effect.crOutline);
    // The clone has built an outline of its own, yet keeps the source's bounds, as checked above.
    EXPECT_GT(clone->m_nOutlineBuilds, 0);

    CDrawTitle target(CRect(0, 0, 50, 40));
    target.CopyFrom(title.get());
    EXPECT_EQ(target.m_strText, title->m_strText);
    // CopyFrom takes the content but leaves the target's place alone: 25, 20 is the middle of its
    // own 50 by 40 frame. It also builds no outline, as the next line checks.
    EXPECT_EQ(target.m_ptCenter, CPoint(25, 20));
    EXPECT_EQ(target.m_nOutlineBuilds, 0);
}

TEST(CDrawTitleRecord, DocumentsHoldingTitlesOpen)
{
    RegisterSerialClasses();
    // An archive finds the class of a stored object by this name, so a document holding a title
    // can be read only if the lookup succeeds.
    const CRuntimeClass* pClass = CRuntimeClass::FromName("CDrawTitle");
    ASSERT_NE(pClass, nullptr);
    std::unique_ptr<CObject> obj(pClass->CreateObject());
    EXPECT_NE(dynamic_cast<CDrawTitle*>(obj.get()), nullptr);
}

// The new caption follows the form of the old one: Chinese numerals, a plain number, a number with
// the English name, or the name alone. An empty caption gets the English name, and a placeholder
// in angle brackets stays as it is.
TEST(CDrawTitleRecord, CalendarCaptionsKeepTheirWrittenForm)
{
    struct Case {
        const char16_t* before;
        int month;
        const char16_t* after;
    };
    const Case months[] = {
        {u"五月", 11, u"十一月"},
        {u"5", 12, u"12"},
        {u"5 May", 1, u"1 January"},
        {u"May", 10, u"October"},
        {u"", 3, u"March"},
        {u"<M>", 3, u"<M>"},
    };
    for (const Case& c : months) {
        CDrawTitle title(kFrame);
        title.m_strText = CString(c.before);
        title.m_wMonth = WORD(c.month);
        // The form is read from the text being replaced, so the old caption must still be in
        // m_strText when this is called.
        title.SetCalendarMonth();
        EXPECT_EQ(title.m_strText, CString(c.after)) << QString::fromUtf16(c.before).toStdString();
    }
    // The same struct serves here, with the year held in the month member.
    const Case years[] = {{u"1997", 2026, u"2026"}, {u"<Y>", 2026, u"<Y>"}};
    for (const Case& c : years) {
        CDrawTitle title(kFrame);
        title.m_strText = CString(c.before);
        title.m_wYear = WORD(c.month);
        const int builds = title.m_nOutlineBuilds;
        title.SetCalendarYear();
        EXPECT_EQ(title.m_strText, CString(c.after));
        // A caption that changes must also rebuild its outline, or the old year would go on being
        // drawn; a placeholder does not change, so no rebuild is asked of it.
        if (c.before[0] != u'<')
            EXPECT_GT(title.m_nOutlineBuilds, builds);
    }
}

TEST(CDrawTitleRecord, WebPrintSectionListsTheEffect)
{
    struct Case {
        int preset;
        bool coloring;
        const char* expected;
    };
    // Some lines depend on the effect: FLC appears with an outline, FGM and FGE with a gradient.
    // Preset 0 has no outline, but colouring mode adds a black one, turns the face white and makes
    // the shadow 192 grey.
    const Case cases[] = {
        {0, false, "[TTL]\r\nCHA=AB\r\nPOS=100,100,700,300\r\nRPS=0,0,0,0\r\nROT=0\r\nFTN=Arial\r\nFTT=-1\r\n"
                   "FTC=10,20,30\r\nSDS=0\r\nSDC=128,128,128\r\nSDP=0\r\nFGD=0\r\nSHP=2\r\n"},
        {12, false, "[TTL]\r\nCHA=AB\r\nPOS=100,100,700,300\r\nRPS=0,0,0,0\r\nROT=0\r\nFTN=Arial\r\nFTT=-1\r\n"
                    "FTC=10,20,30\r\nFLC=0,0,0\r\nSDS=1\r\nSDC=0,0,0\r\nSDP=2\r\nFGD=1\r\nFGM=0,0,255\r\n"
                    "FGE=192,192,192\r\nSHP=2\r\n"},
        {0, true, "[TTL]\r\nCHA=AB\r\nPOS=100,100,700,300\r\nRPS=0,0,0,0\r\nROT=0\r\nFTN=Arial\r\nFTT=-1\r\n"
                  "FTC=255,255,255\r\nFLC=0,0,0\r\nSDS=0\r\nSDC=192,192,192\r\nSDP=0\r\nFGD=0\r\nSHP=2\r\n"},
    };
    for (const Case& c : cases) {
        CDtpDocument doc;
        doc.m_bColoringMode = c.coloring;
        CDrawTitle title(kFrame);
        title.m_pDocument = &doc;
        title.m_strText = CString("A\r\nB").Left(1) + CString("B");
        CFont::SetFaceName(title.m_logFont, QStringLiteral("Arial"));
        title.m_crFill = RGB(10, 20, 30);
        title.m_effect = kTitleEffectPresets[c.preset];
        title.m_nWarpStyle = 2;
        CMemFile file;
        title.WriteWebPrint(&file, 0, 0);
        const QByteArray written = file.Detach();
        // Compares the beginning alone, so lines written after SHP do not matter here.
        EXPECT_TRUE(written.startsWith(QByteArray(c.expected))) << written.toStdString();
    }
    // A line break in the text keeps the value on its line.
    CDrawTitle title(kFrame);
    title.m_strText = CString("A\r\nB");
    CMemFile file;
    title.WriteWebPrint(&file, 0, 0);
    // Carriage return and line feed become one space each, hence the two spaces; left in, they
    // would end the CHA value after the A.
    EXPECT_TRUE(file.Detach().contains("CHA=A  B\r\n"));
}
