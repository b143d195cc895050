// Damaged copies of a saved document's "Contents" stream, wrapped back into a compound file:
// opening one fails with the open-failure message, leaves the document without pages and
// never touches the file. Also writes the fuzz target's seed streams when asked to.
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "framework/dc/CBitmap.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/storage/CStorage.h"
#include "framework/wnd/WinMessages.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "view/CDtpView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kOpenFailed = QStringLiteral("無法開啟文件。");
const QString kBadVersion = QStringLiteral("這個檔案版本不合,無法讀取.");
const QString kCaption = QStringLiteral("頁面標題 caption");

QByteArray Le16(unsigned v)
{
    const char bytes[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(bytes, 2);
}
QByteArray Le32(quint32 v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// The tag that introduces a class the first time: 0xFFFF, schema 0, name length, name.
QByteArray NewClassTag(const char* name)
{
    const QByteArray n(name);
    return Le16(0xFFFF) + Le16(0) + Le16(unsigned(n.size())) + n;
}

// A document of the kind with three pages; page 1 holds a plain object and a graphic object,
// page 3 a caption. With shared set, page 2's list holds page 1's first object too (the writer
// stores it as a back-reference), so the stream gives one object two owners.
struct SampleDocument {
    std::unique_ptr<CDtpDocument> doc;
    CDtpObj* shared = nullptr;
    CDtpPage* second = nullptr;

    SampleDocument(int kind, bool share)
    {
        doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        EXPECT_TRUE(doc->OnNewDocument());
        doc->m_nDocKind = kind;
        doc->m_strReserved = CString(u"保留");
        for (int p = 0; p < 3; ++p) {
            auto* page = new CDtpPage(500 + p, 700, p * 10, 0, p == 1);
            page->m_pDocument = doc.get();
            if (p == 2)
                page->m_strCaption = CString(kCaption);
            if (kind == 26 && p == 0) {
                QImage image(4, 2, QImage::Format_RGB32);
                image.fill(Qt::red);
                auto* bitmap = new CBitmap;
                EXPECT_TRUE(bitmap->CreateFromImage(image));
                page->SetBitmap(bitmap);
            }
            doc->m_pages.AddTail(page);
            if (p == 0) {
                auto* obj = new CDtpObj(CRect(1, 2, 30, 40));
                obj->m_strHyperlink = CString(u"https://example.org/連結");
                page->AddObject(obj);
                auto* graph = new CGraphObj(CRect(5, 6, 70, 80));
                graph->m_nAngle = 45;
                page->AddObject(graph);
                shared = obj;
            }
            if (p == 1)
                second = page;
        }
        if (share)
            second->m_objects.AddTail(shared);
        else
            shared = nullptr;
    }
    ~SampleDocument()
    {
        if (shared)
            second->m_objects.RemoveAt(second->m_objects.Find(shared));
    }

    // The "Contents" stream as the document writes it at the level.
    QByteArray Contents(const QString& dir, int level)
    {
        const QString file = dir + QStringLiteral("/sample.tmp");
        doc->m_nSaveLevel = level;
        EXPECT_TRUE(doc->OnSaveDocument(CString(file)));
        doc->m_nSaveLevel = 0;
        const QByteArray bytes = CStorage::OpenTransacted(file)->ReadStream(QStringLiteral("Contents"));
        QFile::remove(file);
        return bytes;
    }
};

// Replaces the first occurrence of what, which must be there.
QByteArray ReplaceFirst(QByteArray bytes, const QByteArray& what, const QByteArray& with)
{
    const qsizetype at = bytes.indexOf(what);
    EXPECT_GE(at, 0) << what.toHex(' ').constData();
    if (at >= 0)
        bytes.replace(at, what.size(), with);
    return bytes;
}

// A document stream with something damaged, and what opening it shows.
struct Damage {
    const char* name;
    int kind;
    bool share;
    std::function<QByteArray(const QByteArray&)> damage;
    QString message = kOpenFailed;
};

const std::vector<Damage>& Damages()
{
    // The caption's Unicode string: FF FE FF, then its length in one byte.
    static const QByteArray captionHead = QByteArray("\xFF\xFE\xFF", 3) + char(kCaption.size());
    static const std::vector<Damage> damages = {
        {"string_length_huge_dword", 1, false,
         [](const QByteArray& b) {
             // The page caption claims 0x7FFFFFF0 units.
             return ReplaceFirst(b, captionHead,
                                 QByteArray("\xFF\xFE\xFF\xFF\xFF\xFF", 6) + Le32(0x7FFFFFF0));
         }},
        {"string_length_past_the_end", 1, false,
         [](const QByteArray& b) {
             return ReplaceFirst(b, captionHead, QByteArray("\xFF\xFE\xFF\xFF", 4) + Le16(0xFFFD));
         }},
        {"page_list_count_huge", 1, false,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le16(3) + NewClassTag("CDtpPage"),
                                 Le16(0xFFFF) + Le32(0x7FFFFFFF) + NewClassTag("CDtpPage"));
         }},
        {"page_list_count_one_too_many", 1, false,
         [](const QByteArray& b) { return ReplaceFirst(b, Le16(3) + NewClassTag("CDtpPage"), Le16(4) + NewClassTag("CDtpPage")); }},
        {"object_list_count_huge", 1, false,
         [](const QByteArray& b) {
             return ReplaceFirst(b, Le16(2) + NewClassTag("CDtpObj"), Le16(0xFFFF) + Le32(0xFFFFFFF0) + NewClassTag("CDtpObj"));
         }},
        {"page_list_holds_an_object", 1, false,
         [](const QByteArray& b) {
             // The first page's record is read as an object where a page belongs.
             return ReplaceFirst(b, NewClassTag("CDtpPage"), NewClassTag("CDtpObj"));
         }},
        {"object_list_holds_a_page", 1, false,
         [](const QByteArray& b) { return ReplaceFirst(b, NewClassTag("CDtpObj"), NewClassTag("CDtpPage")); }},
        {"object_in_two_pages", 1, true, [](const QByteArray& b) { return b; }},
        {"unknown_class_CDrawText", 1, false,
         [](const QByteArray& b) { return ReplaceFirst(b, QByteArray("CGraphObj"), QByteArray("CDrawText")); }},
        {"class_name_longer_than_the_stream", 1, false,
         [](const QByteArray& b) { return ReplaceFirst(b, NewClassTag("CGraphObj"), Le16(0xFFFF) + Le16(0) + Le16(0x7FFF) + "CGraphObj"); }},
        {"back_reference_to_nothing", 1, false,
         [](const QByteArray& b) {
             // The graphic object (first seen as a new class) is replaced by object index 200.
             return ReplaceFirst(b, NewClassTag("CGraphObj"), Le16(200));
         }},
        {"schema_not_accepted", 1, false,
         [](const QByteArray& b) { return ReplaceFirst(b, NewClassTag("CGraphObj"), Le16(0xFFFF) + Le16(7) + Le16(9) + "CGraphObj"); }},
        {"frame_picture_length_negative", 26, false,
         [](const QByteArray& b) {
             // The first page's picture: its BMP bytes begin with "BM" after the int32 length.
             const qsizetype at = b.indexOf("BM");
             EXPECT_GE(at, 4);
             QByteArray d = b;
             d.replace(at - 4, 4, Le32(0xFFFFFFFE));
             return d;
         }},
        {"frame_picture_length_huge", 26, false,
         [](const QByteArray& b) {
             const qsizetype at = b.indexOf("BM");
             EXPECT_GE(at, 4);
             QByteArray d = b;
             d.replace(at - 4, 4, Le32(0x7FFFFFF0));
             return d;
         }},
        {"version_0A00", 1, false,
         [](const QByteArray& b) {
             QByteArray d = b;
             d.replace(4, 2, Le16(0x0A00));
             return d;
         },
         kBadVersion},
    };
    return damages;
}

class DamagedDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_tmp.isValid());
        CDtpDocument::SetUserDirForTesting(CString(m_tmp.path() + QStringLiteral("/user/")));
    }
    void TearDown() override { CDtpDocument::SetUserDirForTesting(CString()); }

    // The stream in a compound file of its own.
    QString Wrap(const QString& name, const QByteArray& contents) const
    {
        auto root = CStorage::CreateTemporary();
        root->WriteStream(QStringLiteral("Contents"), contents);
        const QString file = m_tmp.path() + u'/' + name;
        root->SaveAs(file);
        const QString keep = velmet::test::outputDir(QStringLiteral("documents")) + QStringLiteral("/damaged_") + name;
        QFile::remove(keep);
        QFile::copy(file, keep);
        return file;
    }

    static QByteArray FileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    struct OpenResult {
        BOOL ok = FALSE;
        int pages = -1;
        QStringList boxes;
        bool fileUnchanged = false;
    };

    // Opens the file in a document that has a view and pages of its own.
    OpenResult Open(const QString& file)
    {
        const QByteArray before = FileBytes(file);
        auto doc = std::make_unique<CDtpDocument>();
        doc->m_bAutoDelete = FALSE;
        doc->OnNewDocument();
        doc->m_nDocKind = 1;
        for (int i = 0; i < 2; ++i) {
            auto* page = new CDtpPage(100, 100, 0, 0, FALSE);
            page->m_pDocument = doc.get();
            page->AddObject(new CDtpObj(CRect(0, 0, 10, 10)));
            doc->m_pages.AddTail(page);
        }
        CDtpView view;
        doc->AddView(&view);
        OpenResult r;
        {
            AfxMessageBoxHook boxes(IDOK);
            r.ok = doc->OnOpenDocument(CString(file));
            for (const auto& call : boxes.Calls())
                r.boxes << call.text;
        }
        r.pages = doc->GetPageCount();
        doc->RemoveView(&view);
        r.fileUnchanged = FileBytes(file) == before;
        return r;
    }

    QTemporaryDir m_tmp;
};

} // namespace

TEST_F(DamagedDocument, UndamagedSamplesOpen)
{
    for (int kind : {1, 26}) {
        SampleDocument sample(kind, false);
        const OpenResult r = Open(Wrap(QStringLiteral("sample_kind%1.doc").arg(kind), sample.Contents(m_tmp.path(), 0)));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.pages, 3);
        EXPECT_TRUE(r.boxes.isEmpty());
    }
}

TEST_F(DamagedDocument, EachDamageFailsWithTheDocumentEmptiedAndTheFileUntouched)
{
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.name);
        SampleDocument sample(d.kind, d.share);
        const QByteArray good = sample.Contents(m_tmp.path(), 0);
        const QByteArray bad = d.damage(good);
        ASSERT_FALSE(bad.isEmpty());
        const OpenResult r = Open(Wrap(QString::fromLatin1(d.name) + QStringLiteral(".doc"), bad));
        // A version too new is refused with its own message and completes as an empty open.
        EXPECT_EQ(bool(r.ok), d.message == kBadVersion);
        EXPECT_EQ(r.pages, 0);
        EXPECT_EQ(r.boxes, QStringList{d.message});
        EXPECT_TRUE(r.fileUnchanged);
    }
}

TEST_F(DamagedDocument, TruncatedAnywhereFailsWithTheDocumentEmptied)
{
    for (int level = 0; level <= 3; ++level) {
        for (int kind : {13, 26}) {
            SampleDocument sample(kind, false);
            const QByteArray good = sample.Contents(m_tmp.path(), level);
            // Every offset near the head (the fixed fields), then a stride through the rest.
            for (qsizetype cut = 1; cut < good.size(); cut += cut < 80 ? 1 : 13) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " level " << level << " cut at " << cut);
                const OpenResult r = Open(Wrap(QStringLiteral("truncated.doc"), good.left(cut)));
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.pages, 0);
                EXPECT_EQ(r.boxes, QStringList{kOpenFailed});
                EXPECT_TRUE(r.fileUnchanged);
            }
        }
    }
}

// Writes the seed streams of the document fuzz target into its corpus folder. Runs only with
// VELMET_WRITE_DOCUMENT_SEEDS set (to anything).
TEST_F(DamagedDocument, WritesFuzzSeedsWhenAsked)
{
    if (qEnvironmentVariableIsEmpty("VELMET_WRITE_DOCUMENT_SEEDS"))
        GTEST_SKIP() << "set VELMET_WRITE_DOCUMENT_SEEDS to write the seeds";
    const QString dir = velmet::test::sourceDir() + QStringLiteral("/tests/fuzz/corpus/document");
    ASSERT_TRUE(QDir().mkpath(dir));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    struct Seed {
        int kind;
        int level;
    };
    for (const Seed s : {Seed{1, 0}, Seed{2, 3}, Seed{7, 2}, Seed{10, 0}, Seed{13, 1}, Seed{17, 0}, Seed{26, 0},
                         Seed{26, 2}, Seed{5, 1}, Seed{29, 3}, Seed{6, 0}}) {
        SampleDocument sample(s.kind, false);
        sample.doc->m_nKindOption = 1;
        if (s.kind == 13) {
            CDtpDocument::SetPasswordIterationsForTesting(64);
            sample.doc->SetDiaryPassword(CString(u"pw"));
            CDtpDocument::SetPasswordIterationsForTesting(0);
        }
        write(QStringLiteral("valid_kind%1_level%2").arg(s.kind, 2, 10, QLatin1Char('0')).arg(s.level),
              sample.Contents(m_tmp.path(), s.level));
    }
    for (const char* name : {"object_in_two_pages", "unknown_class_CDrawText", "page_list_holds_an_object",
                             "frame_picture_length_huge", "version_0A00", "object_list_count_huge"}) {
        for (const Damage& d : Damages()) {
            if (QByteArray(d.name) != name)
                continue;
            SampleDocument sample(d.kind, d.share);
            write(QStringLiteral("damaged_") + QString::fromLatin1(name), d.damage(sample.Contents(m_tmp.path(), 0)));
        }
    }
}

// An older greeting card (read below version 0x800) has its pages resized to the panel size
// and its objects rescaled; a turned object far out on the page must keep its place, not have
// its centre wrap around the integer range (UBSan reports a signed overflow if the corners are
// added in 32 bits).
TEST_F(DamagedDocument, OldGreetingCardKeepsAFarTurnedObjectInPlace)
{
    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    doc->m_nDocKind = 2;
    auto* page = new CDtpPage(500, 700, 0, 0, FALSE);
    page->m_pDocument = doc.get();
    doc->m_pages.AddTail(page);
    auto* obj = new CGraphObj(CRect(2000000000, 0, 2100000000, 100));
    obj->m_nAngle = 90;
    page->AddObject(obj);
    const QString file = m_tmp.path() + QStringLiteral("/far_turned_card.KVGX");
    doc->m_nSaveLevel = 2; // version 0x700
    ASSERT_TRUE(doc->OnSaveDocument(CString(file)));

    auto back = std::make_unique<CDtpDocument>();
    back->m_bAutoDelete = FALSE;
    ASSERT_TRUE(back->OnOpenDocument(CString(file)));
    auto* pageBack = static_cast<CDtpPage*>(back->m_pages.GetHead());
    ASSERT_EQ(pageBack->m_nWidth, 413); // (1169 - 1) / 2 wide, as the page is higher than wide
    ASSERT_EQ(pageBack->m_objects.GetCount(), 1);
    const CRect pos = static_cast<CDtpObj*>(pageBack->m_objects.GetHead())->m_position;
    // The centre scales with the page: 2,050,000,000 x 413 / 500.
    const double centerX = (double(pos.left) + double(pos.right)) / 2;
    EXPECT_NEAR(centerX, 1693300000.0, 1000.0);
}
