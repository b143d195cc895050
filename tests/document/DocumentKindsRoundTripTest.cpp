// Documents of every kind, with three pages and objects of every serialisable object class,
// saved at the four format levels and read back: the fields each level keeps come back equal,
// the reopened document writes the same stream again, and two saves at the current level give
// the same bytes.
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "CDtpDocumentTestSupport.h"
#include "framework/dc/CBitmap.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/WinMessages.h"
#include "framework/object/CRuntimeClass.h"
#include "framework/storage/CStorage.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr WORD kVersions[4] = {0x901, 0x801, 0x700, 0x600};

// One document configuration of the table.
struct KindCase {
    int kind;
    bool password = false; // e-diary only
};

std::vector<KindCase> AllKinds()
{
    std::vector<KindCase> cases;
    for (int kind = 1; kind <= 29; ++kind)
        cases.push_back({kind, false});
    cases.push_back({13, true});
    return cases;
}

bool HasPaperStyle(int kind)
{
    switch (kind) {
    case 6: case 7: case 10: case 11: case 12: case 16: case 17: case 18: case 20: case 26: return true;
    default: return false;
    }
}

// The kind option the document is given (nonzero where the kind stores one).
int OptionFor(int kind)
{
    switch (kind) {
    case 5: return 4;
    case 7: return 2;
    case 16: return 3;
    case 29: return 5;
    default: return 0;
    }
}

// The kind option a reader holding 0 has after reading the level back.
int OptionBack(int kind, int level)
{
    const int option = OptionFor(kind);
    switch (kind) {
    case 7: return level <= 1 ? option : (option == 1 ? 1 : 0);
    case 5: case 16: return level <= 1 ? option : 0;
    case 29: return option;
    default: return 0;
    }
}

// The object classes a page can hold that can be read back by name.
std::vector<const CRuntimeClass*> SerialisableObjectClasses()
{
    std::vector<const CRuntimeClass*> classes;
    for (const char* name : {"CDtpObj", "CGraphObj", "CDrawRect", "CDrawLine", "CDrawPoly", "CDrawGroup"}) {
        const CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        if (pClass && pClass->IsSerializable() && pClass->IsDerivedFrom(RUNTIME_CLASS(CDtpObj)))
            classes.push_back(pClass);
    }
    return classes;
}

// Gives an object values that differ from every default.
void Decorate(CDtpObj& obj, int n)
{
    obj.m_position = CRect(10 + n * 30, 20 + n * 7, 150 + n * 30, 90 + n * 11);
    obj.m_rectTracking = obj.m_position;
    obj.m_border.pen.lopnStyle = 2;
    obj.m_border.pen.lopnWidth.x = 3 + n;
    obj.m_border.pen.lopnWidth.y = 4;
    obj.m_border.pen.lopnColor = 0x00123456 + n;
    obj.m_border.nPenKind = 3;
    for (int i = 0; i < int(sizeof(obj.m_border.extra)); ++i)
        obj.m_border.extra[i] = BYTE(i * 7 + n);
    obj.m_fill = FillBlock{2, 0x00ABCDEF, COLORREF(0x00102030 + n), 4, 1111};
    // Outside the ANSI code page on purpose: the link is always stored as Unicode.
    obj.m_strHyperlink = CString(QStringLiteral("https://例子.tw/é?n=%1").arg(n));
    if (auto* pGraph = dynamic_cast<CGraphObj*>(&obj)) {
        pGraph->m_nLock = 1;
        pGraph->m_nAngle = 30 + n;
    }
}

std::unique_ptr<CDtpDocument> MakeDocument(const KindCase& c)
{
    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    EXPECT_TRUE(doc->OnNewDocument());
    doc->m_nDocKind = c.kind;
    doc->m_nKindOption = OptionFor(c.kind);
    doc->m_nLayoutVariant = 3;
    doc->m_strReserved = CString(u"保留文字");
    if (HasPaperStyle(c.kind)) {
        CPaperStyle& style = doc->m_paperStyle;
        style.m_nCategory = CPaperStyle::CategoryForDocKind(c.kind, doc->m_nKindOption);
        style.m_strName = CString(u"標籤紙 A4");
        style.m_nRows = 5;
        style.m_nColumns = 2;
        style.m_nShape = CPaperStyle::shapeRoundRect;
        style.m_fCellWidth = c.kind == 10 ? 41.0f : 85.5f;
        style.m_fCellHeight = c.kind == 10 ? 117.0f : 54.25f;
        style.m_fRowGap = 1.5f;
        style.m_fColumnGap = 2.0f;
    }
    if (c.password) {
        EXPECT_TRUE(doc->SetDiaryPassword(CString(u"日記 pw")));
    }

    // A folded card's three panels (their sizes and places survive the older greeting-card
    // layout); other kinds get pages of their own sizes.
    struct PagePlace {
        int w, h, x, y;
    };
    const bool card = c.kind == 2;
    const PagePlace places[3] = {
        card ? PagePlace{413, 584, 0, 0} : PagePlace{827, 1169, 0, 0},
        card ? PagePlace{413, 584, 413, 584} : PagePlace{600, 400, 12, -5},
        card ? PagePlace{413, 584, 413, 0} : PagePlace{300, 500, 7, 9},
    };
    const std::vector<const CRuntimeClass*> classes = SerialisableObjectClasses();
    for (int p = 0; p < 3; ++p) {
        auto* page = new CDtpPage(places[p].w, places[p].h, places[p].x, places[p].y, p == 1);
        page->m_pDocument = doc.get();
        page->m_wAttribute = WORD(0x0100 + p);
        page->m_bEntryStart = p == 0;
        if (p == 2)
            page->m_strCaption = CString(u"封面 Cover");
        page->m_nCover = p == 0 ? 1 : 0;
        page->m_fFrameDelay = 0.25f * (p + 1);
        if (c.kind == 26 && p == 1) {
            QImage image(5, 3, QImage::Format_RGB32);
            image.fill(QColor(10, 200, 30));
            auto* bitmap = new CBitmap;
            EXPECT_TRUE(bitmap->CreateFromImage(image));
            page->SetBitmap(bitmap);
        }
        doc->m_pages.AddTail(page);
        int n = p * 10;
        for (const CRuntimeClass* pClass : classes) {
            auto* obj = static_cast<CDtpObj*>(pClass->CreateObject());
            Decorate(*obj, n++);
            // A greeting card read from the older levels has its panels laid out again, which
            // turns a rotated object through the fixed-point table and back and may move it by
            // a unit (the page tests cover that); here the card's objects stay upright.
            if (auto* pGraph = dynamic_cast<CGraphObj*>(obj); pGraph && card)
                pGraph->m_nAngle = 0;
            page->AddObject(obj);
        }
    }
    return doc;
}

std::vector<CDtpObj*> ObjectsOf(CDtpPage* page)
{
    std::vector<CDtpObj*> objects;
    for (POSITION pos = page->m_objects.GetHeadPosition(); pos;)
        objects.push_back(static_cast<CDtpObj*>(page->m_objects.GetNext(pos)));
    return objects;
}

std::vector<CDtpPage*> PagesOf(CDtpDocument& doc)
{
    std::vector<CDtpPage*> pages;
    for (POSITION pos = doc.m_pages.GetHeadPosition(); pos;)
        pages.push_back(static_cast<CDtpPage*>(doc.m_pages.GetNext(pos)));
    return pages;
}

// What the level keeps of an object, against the original.
void ExpectObjectBack(const CDtpObj& a, const CDtpObj& b, int level)
{
    EXPECT_STREQ(a.GetRuntimeClass()->m_lpszClassName, b.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(a.m_position.EqualRect(b.m_position));
    EXPECT_TRUE(b.m_rectTracking.EqualRect(b.m_position));
    EXPECT_EQ(0, std::memcmp(&a.m_border.pen, &b.m_border.pen, sizeof(LOGPEN)));
    if (level == 0) {
        EXPECT_EQ(0, std::memcmp(&a.m_border, &b.m_border, sizeof(BorderBlock)));
    } else {
        // The older block keeps only the pen; the rest comes back cleared.
        BorderBlock cleared;
        cleared.nPenKind = 0;
        std::fill(std::begin(cleared.extra), std::end(cleared.extra), BYTE(0));
        cleared.pen = a.m_border.pen;
        EXPECT_EQ(0, std::memcmp(&cleared, &b.m_border, sizeof(BorderBlock)));
    }
    EXPECT_EQ(0, std::memcmp(&a.m_fill, &b.m_fill, sizeof(FillBlock)));
    EXPECT_EQ(b.m_strHyperlink, level <= 2 ? a.m_strHyperlink : CString());
    auto* ga = dynamic_cast<const CGraphObj*>(&a);
    auto* gb = dynamic_cast<const CGraphObj*>(&b);
    ASSERT_EQ(ga == nullptr, gb == nullptr);
    if (ga) {
        EXPECT_EQ(gb->m_nLock, ga->m_nLock);
        EXPECT_EQ(gb->m_nAngle, ga->m_nAngle);
    }
}

class DocumentKindsRoundTrip : public doctest::DocumentTest {
protected:
    // Saves at the level through the document's save path (under the full file name given);
    // the down-level questions are answered OK and counted.
    bool SaveAt(CDtpDocument& doc, const QString& file, int level, int* pQuestions = nullptr)
    {
        AfxMessageBoxHook boxes(IDOK);
        doc.m_nSaveLevel = level;
        const BOOL ok = doc.DoSave(CString(file), TRUE);
        EXPECT_EQ(doc.m_nSaveLevel, 0);
        EXPECT_EQ(doc.m_wFileVersion, 0x901);
        if (pQuestions)
            *pQuestions = int(boxes.Calls().size());
        if (ok)
            KeepCopy(file, QFileInfo(file).fileName());
        return ok;
    }
};

} // namespace

TEST_F(DocumentKindsRoundTrip, EveryKindAtEveryLevelReadsBackWhatTheLevelKeeps)
{
    const size_t nClasses = SerialisableObjectClasses().size();
    ASSERT_GE(nClasses, 2u); // CDtpObj and CGraphObj at least
    for (const KindCase& c : AllKinds()) {
        for (int level = 0; level <= 3; ++level) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.password ? " with password" : "")
                                            << " level " << level);
            auto doc = MakeDocument(c);
            CString ext = CDtpDocument::ExtensionForKind(c.kind);
            if (ext.isEmpty())
                ext = CString(u"doc");
            const QString stem = QStringLiteral("kind%1%2_level%3").arg(c.kind, 2, 10, QLatin1Char('0'))
                                     .arg(c.password ? QStringLiteral("_pw") : QString()).arg(level);
            const QString file = path(stem + u'.' + ext);
            int questions = -1;
            ASSERT_TRUE(SaveAt(*doc, file, level, &questions));
            // Only a protected e-diary saved in an older format is asked about.
            EXPECT_EQ(questions, c.password && level > 0 ? 1 : 0);
            const QByteArray contents = Contents(file);
            ASSERT_GE(contents.size(), 6);
            EXPECT_EQ(WORD(uchar(contents[4]) | uchar(contents[5]) << 8), kVersions[level]);

            auto back = std::make_unique<CDtpDocument>();
            back->m_bAutoDelete = FALSE;
            {
                AfxMessageBoxHook boxes(IDOK);
                ASSERT_TRUE(back->OnOpenDocument(CString(file)));
                EXPECT_TRUE(boxes.Calls().empty());
            }
            EXPECT_EQ(back->m_wFileVersion, 0x901);
            EXPECT_EQ(back->m_nDocKind, c.kind);
            EXPECT_EQ(back->m_nLayoutVariant, 3);
            EXPECT_EQ(back->m_nPageWidth, doc->m_nPageWidth);
            EXPECT_EQ(back->m_nPageHeight, doc->m_nPageHeight);
            EXPECT_EQ(back->m_strReserved, doc->m_strReserved);
            EXPECT_EQ(back->m_nKindOption, OptionBack(c.kind, level));
            EXPECT_EQ(bool(back->m_bPaperStyleInUse), HasPaperStyle(c.kind));
            if (HasPaperStyle(c.kind)) {
                EXPECT_EQ(back->m_paperStyle.Differs(doc->m_paperStyle), 0);
            }
            EXPECT_EQ(back->GetCdOuterCircle() != nullptr, c.kind == 10);
            EXPECT_EQ(back->m_nCoverPages, c.kind == 17 ? 1 : 0);
            if (c.kind == 13) {
                EXPECT_EQ(bool(back->m_bNoPassword), !c.password);
                EXPECT_EQ(back->GetStoredPassword(), doc->GetStoredPassword());
                EXPECT_EQ(bool(back->CheckDiaryPassword(CString(u"日記 pw"))), c.password);
                EXPECT_FALSE(back->CheckDiaryPassword(CString(u"日記 PW")));
            }

            const std::vector<CDtpPage*> pages = PagesOf(*doc), pagesBack = PagesOf(*back);
            ASSERT_EQ(pagesBack.size(), 3u);
            for (size_t p = 0; p < 3; ++p) {
                SCOPED_TRACE(testing::Message() << "page " << p + 1);
                const CDtpPage& a = *pages[p];
                const CDtpPage& b = *pagesBack[p];
                EXPECT_EQ(b.m_pDocument, back.get());
                EXPECT_EQ(b.m_wAttribute, a.m_wAttribute);
                EXPECT_EQ(b.m_nWidth, a.m_nWidth);
                EXPECT_EQ(b.m_nHeight, a.m_nHeight);
                EXPECT_EQ(b.m_nX, a.m_nX);
                EXPECT_EQ(b.m_nY, a.m_nY);
                EXPECT_EQ(b.m_nCenterX, a.m_nWidth / 2);
                EXPECT_EQ(b.m_nCenterY, a.m_nHeight / 2);
                EXPECT_EQ(bool(b.m_bUpsideDown), bool(a.m_bUpsideDown));
                EXPECT_EQ(bool(b.m_bEntryStart), bool(a.m_bEntryStart));
                EXPECT_EQ(bool(b.m_bDiaryPage), c.kind == 13);
                EXPECT_EQ(b.m_strCaption, a.m_strCaption);
                EXPECT_EQ(b.m_nCover, c.kind == 17 ? a.m_nCover : 0);
                const bool frames = c.kind == 26 && level == 0;
                EXPECT_FLOAT_EQ(b.m_fFrameDelay, frames ? a.m_fFrameDelay : 0.1f);
                if (frames && a.m_pBitmap) {
                    ASSERT_NE(b.m_pBitmap, nullptr);
                    BITMAP bm{};
                    b.m_pBitmap->GetBitmap(&bm);
                    EXPECT_EQ(bm.bmWidth, 5);
                    EXPECT_EQ(bm.bmHeight, 3);
                } else {
                    EXPECT_EQ(b.m_pBitmap, nullptr);
                }
                const std::vector<CDtpObj*> objects = ObjectsOf(pages[p]), objectsBack = ObjectsOf(pagesBack[p]);
                ASSERT_EQ(objectsBack.size(), nClasses);
                for (size_t i = 0; i < objects.size(); ++i) {
                    SCOPED_TRACE(objects[i]->GetRuntimeClass()->m_lpszClassName);
                    EXPECT_EQ(objectsBack[i]->m_pDocument, back.get());
                    ExpectObjectBack(*objects[i], *objectsBack[i], level);
                }
            }

            // The reopened document writes the same stream at the same level: nothing the
            // level stores was lost or changed by reading.
            const QString again = path(stem + QStringLiteral("_again.") + ext);
            ASSERT_TRUE(SaveAt(*back, again, level));
            EXPECT_EQ(Contents(again).toHex(), contents.toHex());

            if (level == 0) {
                // A second save of the same document gives the same stream and the same file.
                const QString second = path(stem + QStringLiteral("_second.") + ext);
                ASSERT_TRUE(SaveAt(*doc, second, 0));
                EXPECT_EQ(Contents(second), contents);
                EXPECT_EQ(FileBytes(second), FileBytes(file));
            }
        }
    }
}
