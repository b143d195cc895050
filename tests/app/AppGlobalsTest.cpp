/*
 * Checks what the program-wide objects hold at run time: extension tables, fixed strings,
 * registered ids, system metrics, undo labels, default colours, and the lists of drawing tools and
 * effect prototypes. Most tests only read these globals and compare them with tables written out
 * here. The undo label test swaps the installed string table, and the prototype test adds entries
 * to the shared effect list. Both put the shared state back before they end, because the exact
 * order and length checks on the same globals would otherwise depend on which test ran first.
 */
#include "app/SerialClasses.h"
#include "mainframe/ScannerSettings.h"
#include "pictures/FilterPrototypes.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/DocumentExtensions.h"
#include "settings/FixedNames.h"
#include "settings/RegisteredIds.h"
#include "settings/SystemValues.h"
#include "settings/UndoLabels.h"
#include "text/DefaultCalendarColors.h"
#include "view/MouseTools.h"
#include "adapters/scanner/ScanParam.h"
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/cursor/CursorApi.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/MessageRegistry.h"
#include "framework/wnd/WinApi.h"
#include "pictures/PEffectBase.h"
#include "pictures/PEffectDRY.h"
#include "pictures/PEffectEmboss.h"
#include "text/CCalendarColors.h"
#include "view/CDtpTool.h"
#include "view/CPolyTool.h"
#include "view/CRotateTool.h"
#include "view/CSelectTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

TEST(AppGlobals, DocumentExtensionTablesPairByIndex)
{
    // The letter at position i is the kind stored at index i of both tables. Position 15 is M, so
    // the old table must hold .KVM there and the new one .KVMX. The string has 16 letters, so
    // kDocExtCount may not grow past that without adding letters here.
    const char* const kinds = "SGLECABKDOTXNHRM";
    for (int i = 0; i < kDocExtCount; ++i) {
        const CString oldExt = CString(u".KV") + QChar(kinds[i]);
        EXPECT_EQ(g_aOldDocExt[i], oldExt) << i;
        EXPECT_EQ(g_aNewDocExt[i], oldExt + QChar(u'X')) << i;
    }
    // An extension that is absent yields kDocExtCount, the end position, so it can't be mistaken
    // for a valid index.
    const auto indexOf = [](const CString* table, const char16_t* ext) {
        return int(std::find(table, table + kDocExtCount, CString(ext)) - table);
    };
    EXPECT_EQ(indexOf(g_aNewDocExt, u".KVSX"), 0);
    EXPECT_EQ(indexOf(g_aOldDocExt, u".KVS"), 0);
    EXPECT_EQ(indexOf(g_aNewDocExt, u".KVMX"), 15);
    EXPECT_EQ(indexOf(g_aOldDocExt, u".KVM"), 15);
}

TEST(AppGlobals, FixedStrings)
{
    // The value member is a reference, so each row compares the global itself. Letter case counts:
    // VELMETU.CFG and GifTemplateU.cfg are spelled differently on purpose of the comparison.
    const struct {
        const CString& value;
        const char16_t* text;
    } cases[] = {
        {g_strPreviewCategory, u"PREVIEW"},
        {g_strCfgFile, u"VELMETU.CFG"},
        {g_strGifTemplateCfgFile, u"GifTemplateU.cfg"},
        {g_strFrameCfgFile, u"FRAME.CFG"},
        {g_strDetailCatyCfgFile, u"DetailCatyU.cfg"},
        {g_strFrameCfgName, u"FRAME.CFG"},
        {g_strPagePrevTag, u"${{DEF_PAGE_PREV}}$"},
        {g_strPageNextTag, u"${{DEF_PAGE_NEXT}}$"},
        {g_strCtgyPrefix, u"CTGY"},
        {g_strRdmPrefix, u"RDM"},
        {g_strTypeDlgBmp, u"TypeDlg.BMP"},
        {g_strTypeDlgDownBmp, u"TypeDlgD.BMP"},
        {g_strBackgroundBmp, u"backgrnd.bmp"},
        {g_strNotExist, u"NotExist"},
        {g_strCtgy003, u"CTGY_003"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, CString(c.text));
}

TEST(AppGlobals, RegisteredMessagesAndClipboardFormat)
{
    const struct {
        UINT id;
        const char* name;
    } messages[] = {
        {g_uScanOnePageMsg, "SCAN_ONE_PAGE_FINISH"},
        {g_uScanFinishMsg, "SCAN_FINISH"},
        {g_uScanErrorMsg, "SCAN_ERROR"},
        {g_uWinMgrMsg, "WM_WINMGR"},
    };
    std::vector<UINT> ids;
    for (const auto& m : messages) {
        // Registered window messages start at 0xC000, above the WM_USER and WM_APP ranges, so a
        // lower value (0 on failure) means that registration did not work.
        EXPECT_GE(m.id, 0xC000u) << m.name;
        EXPECT_EQ(MessageRegistry::NameOf(m.id), QString::fromLatin1(m.name));
        // Another module registering the same name gets the same id.
        EXPECT_EQ(RegisterWindowMessage(QString::fromLatin1(m.name)), m.id);
        ids.push_back(m.id);
    }
    // std::unique drops only neighbouring equals, so the ids must be sorted first. If it returns
    // the end, no two messages share an id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());

    EXPECT_GE(g_cfObjects, ClipboardFormats::kFirstRegistered);
    EXPECT_EQ(ClipboardFormats::Name(g_cfObjects), QStringLiteral("Vellumetry Object"));
    // The lookup uses another letter case than the registered name and must still find the same
    // format.
    EXPECT_EQ(ClipboardFormats::Find(QStringLiteral("vellumetry object")), g_cfObjects);
}

TEST(AppGlobals, SystemValues)
{
    EXPECT_GT(g_cxScrollBar, 0);
    EXPECT_EQ(g_cxHScrollMin, 3 * g_cxScrollBar);
    EXPECT_EQ(g_hCursorSizeWE, LoadStandardCursor(IDC_SIZEWE));
    EXPECT_EQ(g_hCursorSizeNS, LoadStandardCursor(IDC_SIZENS));
    EXPECT_NE(g_hCursorSizeWE, nullptr);
    EXPECT_NE(g_hCursorSizeWE, g_hCursorSizeNS);
}

TEST(AppGlobals, UndoNamesComeFromTheStringTable)
{
    // The lambda captures nothing, so the unary plus below can turn it into the plain function
    // pointer that Install takes. Unknown ids give null.
    static const auto lookup = [](UINT id) -> const char16_t* {
        switch (id) {
        case 33168: return u"z-order";
        case 33169: return u"resize";
        case 33170: return u"move or resize";
        case 33171: return u"rotate";
        case 33172: return u"mirror";
        case 33173: return u"shading";
        case 33174: return u"year and month";
        case 62460: return u"crop";
        default: return nullptr;
        }
    };
    // The table in place is kept so that it can be installed again at the end. The checks in
    // between are EXPECTs, which do not leave the test early, so the restoring lines are reached
    // even after a failure.
    const StringTable::LookupFn saved = StringTable::Installed();
    StringTable::Install(+lookup);
    LoadUndoNames();
    const std::vector<CString> got = {g_strUndoZOrder, g_strUndoResize, g_strUndoMoveResize,
                                      g_strUndoRotate, g_strUndoMirror, g_strUndoShading,
                                      g_strUndoYearMonth, g_strUndoCrop};
    const std::vector<CString> want = {u"z-order", u"resize", u"move or resize", u"rotate",
                                       u"mirror", u"shading", u"year and month", u"crop"};
    EXPECT_EQ(got, want);

    // Without a table the labels are emptied, not left stale.
    StringTable::Install(nullptr);
    LoadUndoNames();
    EXPECT_TRUE(g_strUndoCrop.isEmpty());
    EXPECT_TRUE(g_strUndoZOrder.isEmpty());
    StringTable::Install(saved);
    // Installing a table does not by itself refill the labels here; this reload replaces the
    // emptied ones for whatever runs next.
    LoadUndoNames();
}

TEST(AppGlobals, DefaultsOfTheProgramWideRecords)
{
    EXPECT_EQ(g_nDocType, 0);
    EXPECT_EQ(g_nLayoutVariant, 0);
    EXPECT_EQ(g_calendarColors.GetHolidayColor(), RGB(255, 0, 0));
    EXPECT_EQ(g_calendarColors.GetSaturdayColor(), RGB(0, 0, 128));
    EXPECT_EQ(g_calendarColors.GetDayColor(), RGB(0, 0, 0));
    EXPECT_EQ(g_calendarColors.GetMonthColor(), RGB(0, 0, 0));
    // Compares addresses, not colours: both names must refer to one object, so a change through
    // either is seen through the other.
    EXPECT_EQ(&g_defaultCalendarColors, &g_calendarColors);
    EXPECT_EQ(g_scanParam.bShowSourceUI, 0);
    EXPECT_EQ(g_scanParam.bNotifyEachPage, 0);
    EXPECT_EQ(g_scanParam.nPagesWanted, 0);
}

TEST(CCalendarColors, AccessorsTouchOnlyTheirOwnColour)
{
    // Each setter gets a value with bytes of its own, so a setter or getter that reached a
    // neighbouring field would show. The month colour is never set and must stay 0.
    CCalendarColors colors;
    colors.SetHolidayColor(0x010203);
    colors.SetSaturdayColor(0x040506);
    colors.SetDayColor(0x070809);
    EXPECT_EQ(colors.GetHolidayColor(), 0x010203u);
    EXPECT_EQ(colors.GetSaturdayColor(), 0x040506u);
    EXPECT_EQ(colors.GetDayColor(), 0x070809u);
    EXPECT_EQ(colors.GetMonthColor(), 0u);
}

TEST(CDtpTool, RegistryHoldsTheToolsInConstructionOrder)
{
    std::vector<UINT> ids;
    for (const CDtpTool* pTool : g_toolList)
        ids.push_back(pTool->m_nToolId);
    // Stops the test if the list is too short, since begin() + 7 below would then run past its
    // end. Further tools may follow the first seven.
    ASSERT_GE(ids.size(), 7u);
    // The order is that of the list, not of the ids: 4 stands before 3.
    EXPECT_EQ(std::vector<UINT>(ids.begin(), ids.begin() + 7), (std::vector<UINT>{0, 1, 2, 4, 3, 5, 6}));
    EXPECT_EQ(&CDtpTool::s_toolList, &g_toolList);
    EXPECT_EQ(g_toolList.front(), static_cast<CDtpTool*>(&g_selectTool));
}

TEST(CDtpTool, FindToolByIdAndNoneForStampMode)
{
    const struct {
        UINT id;
        const CDtpTool* tool;
    } cases[] = {
        {0, &g_selectTool},
        {4, &g_polyTool},
        {3, &g_polyTool3},
        {5, &g_polyTool5},
        {7, nullptr},
        {99, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDtpTool::FindTool(c.id), c.tool) << c.id;
    EXPECT_EQ(g_polyTool.m_pDrawObj, nullptr);
}

namespace {

// Walks the list through NextPrototype alone: null asks for the first entry, and a null answer
// ends the walk.
std::vector<int> PrototypeIds()
{
    std::vector<int> ids;
    for (PEffectBase* p = PEffectBase::NextPrototype(nullptr); p; p = PEffectBase::NextPrototype(p))
        ids.push_back(p->m_nCommandId);
    return ids;
}

// The expected order of the prototypes, which is not numeric: 33976, 33977 and 33975 come first,
// and 33961 is fifth. A new effect needs a row at its own place.
const std::vector<std::pair<int, const char*>> kGallery = {
    {33976, "PEffectShadow"},       {33977, "PEffect3DMosic"},      {33975, "PEffectRipple"},
    {33978, "PEffectZigZag"},       {33961, "PEffectDRY"},          {33962, "PEffectImpression"},
    {33974, "PEffectPointillist"},  {33963, "PEffectGaussionBlur"}, {33964, "PEffectDiffuseGlow"},
    {33965, "PEffectWind"},         {33966, "PEffectFindEdge"},     {33967, "PEffectEmboss"},
    {33968, "PEffectGlow"},         {33969, "PEffectFreeLight"},    {33970, "PEffectGlassEffect"},
    {33971, "PEffectPixlate"},      {33972, "PEffectBricksTexture"}, {33973, "PEffectUnsharpMask"},
};

} // namespace

TEST(PEffectBase, PrototypesStandInGalleryOrder)
{
    // Equal sizes must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(g_effectList.size(), kGallery.size());
    for (std::size_t i = 0; i < kGallery.size(); ++i) {
        const PEffectBase* p = g_effectList[i];
        EXPECT_EQ(p->m_nCommandId, kGallery[i].first) << i;
        EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, kGallery[i].second);
        EXPECT_TRUE(p->m_bPrototype);
    }
    std::vector<int> want;
    for (const auto& g : kGallery)
        want.push_back(g.first);
    EXPECT_EQ(PrototypeIds(), want);
}

TEST(PEffectBase, FindAndNextPrototype)
{
    PEffectBase* pDry = PEffectBase::FindPrototype(33961);
    ASSERT_NE(pDry, nullptr);
    EXPECT_TRUE(pDry->IsKindOf(RUNTIME_CLASS(PEffectDRY)));
    EXPECT_EQ(PEffectBase::FindPrototype(33960), nullptr);
    EXPECT_EQ(PEffectBase::FindPrototype(0), nullptr);
    EXPECT_EQ(PEffectBase::NextPrototype(nullptr)->m_nCommandId, 33976);
    EXPECT_EQ(PEffectBase::NextPrototype(g_effectList.back()), nullptr);
    // Built with FALSE, this object is not in the list, so asking for its successor gives null and
    // does not start again from the front.
    PEffectEmboss loose(FALSE);
    EXPECT_EQ(PEffectBase::NextPrototype(&loose), nullptr);
}

TEST(PEffectBase, RegistrationFollowsTheFlagAndEndsWithTheObject)
{
    // Snapshot of the ids; after each block below, the list must match it again.
    const std::vector<int> before = PrototypeIds();
    {
        PEffectEmboss filter(FALSE);
        EXPECT_EQ(PrototypeIds(), before);
    }
    EXPECT_EQ(PrototypeIds(), before);
    {
        auto extra = std::make_unique<PEffectDRY>(TRUE);
        EXPECT_EQ(g_effectList.back(), extra.get());
        // The first one registered still answers a lookup by id.
        EXPECT_NE(PEffectBase::FindPrototype(33961), extra.get());
        // Added after extra, so extra is now next to last. With 18 gallery entries, extra sits at
        // index 18 and this one at 19; once extra goes, this one moves up to 18.
        auto middle = std::make_unique<PEffectEmboss>(TRUE);
        extra.reset();   // leaving from the middle keeps the others in order
        EXPECT_EQ(g_effectList.back(), middle.get());
        // Removal must close the gap: a null left in the list would be met by code that walks it.
        EXPECT_EQ(std::count(g_effectList.begin(), g_effectList.end(), nullptr), 0);
    }
    EXPECT_EQ(PrototypeIds(), before);
}

TEST(AppGlobals, SerialClassesCanBeCreatedByName)
{
    RegisterSerialClasses();   // again: harmless
    for (const char* name :
         {"CDtpPage", "CDtpObj", "CGraphObj", "CDrawRect", "CDrawLine", "CDrawPoly", "CDrawGroup", "PEffectDRY", "PEffectUnsharpMask", "PEffectFreeLight"}) {
        const CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        ASSERT_NE(pClass, nullptr) << name;
        EXPECT_TRUE(pClass->IsSerializable()) << name;
    }
    for (const auto& g : kGallery) {
        const CRuntimeClass* pClass = CRuntimeClass::FromName(g.second);
        ASSERT_NE(pClass, nullptr) << g.second;
        EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(PEffectBase)));
    }
    // The base class can't be found by name, although the effects derived from it can.
    EXPECT_EQ(CRuntimeClass::FromName("PEffectBase"), nullptr);
}
