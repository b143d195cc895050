// The templates the program folder ships (data/Ready, listed in data/VELMETU.CFG): every entry
// of the catalogue is found and has a thumbnail, every template opens without a message, is of
// the kind its section stands for, draws, keeps its texts inside their boxes and its pictures
// loaded, saves the same bytes a second time and reads back at every format level.
#include "settings/ProgramFolders.h"
#include "app/AppTestSupport.h"
#include "app/CDtpApp.h"
#include "catalogue/CatalogueList.h"
#include "catalogue/TemplateCatalogue.h"
#include "document/CDrawGroup.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "controls/DibHelpers.h"
#include "pictures/CDrawImage.h"
#include "controls/ClipPackBitmap.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "text/CDrawText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <map>

#include <gtest/gtest.h>

namespace {

using velmet::test::sourceDir;

struct ShippedTemplate {
    QString section;   // "RDMG"
    QString code;      // "RDMG_001"
    QString file;      // as the catalogue hands it on: upper case
};

// The program's folders pointed at the source tree's data folder (read only) and a scratch
// folder, put back afterwards; the catalogue read from a copy of the shipped profiles.
class ShippedTemplates : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.isValid());
        for (CString* g : Globals())
            m_saved.push_back(*g);
        const QString data = sourceDir() + QStringLiteral("/data/");
        const QString scratch = m_scratch.path() + u'/';
        g_strProgDir = data;
        g_strLibsDir = data + QStringLiteral("Libs/");
        g_strReadyDir = data + QStringLiteral("Ready/");
        g_strFrameDir = data + QStringLiteral("FRAME/");
        g_strUserDir = scratch;
        g_strLayoutDir = scratch;
        g_strAddInReadyDir = scratch + QStringLiteral("addin/");
        g_strAddInLibsDir = scratch + QStringLiteral("addin/");
        QDir().mkpath(g_strAddInReadyDir);

        m_app.m_strCfgPath = scratch + QStringLiteral("VELMETU.CFG");
        m_app.m_strDetailCatyPath = scratch + QStringLiteral("DetailCatyU.cfg");
        m_app.m_strGifTemplatePath = scratch + QStringLiteral("GifTemplateU.cfg");
        m_app.m_strFramePath = scratch + QStringLiteral("FRAME.CFG");
        for (const char* name : {"VELMETU.CFG", "DetailCatyU.cfg", "GifTemplateU.cfg"})
            ASSERT_TRUE(QFile::copy(data + QLatin1String(name), scratch + QLatin1String(name)));
        ASSERT_TRUE(QFile::copy(data + QStringLiteral("FRAME/FRAME.CFG"), m_app.m_strFramePath));
        m_app.CreateProfiles();
    }

    void TearDown() override
    {
        m_app.DeleteProfiles();
        for (size_t i = 0; i < Globals().size(); ++i)
            *Globals()[i] = m_saved[i];
    }

    static std::vector<CString*> Globals()
    {
        return {&g_strProgDir, &g_strLibsDir, &g_strReadyDir, &g_strFrameDir, &g_strUserDir, &g_strLayoutDir,
                &g_strAddInReadyDir, &g_strAddInLibsDir};
    }

    // Every template of every sub-kind of every kind section, as the template browser reads them.
    std::vector<ShippedTemplate> Catalogue()
    {
        std::vector<ShippedTemplate> all;
        QStringList sections;
        for (int kind = 1; kind <= 29; ++kind) {
            const QString section = GetCatalogueSection(kind);
            if (sections.contains(section) || section == QStringLiteral("RDMZ"))
                continue;
            sections << section;
            QStringList codes, names;
            ReadSubKinds(&m_app, kind, &codes, &names);
            for (const QString& code : codes) {
                // A sub-kind listed in a second section too (the banners among the posters) is
                // taken once, from the section of its own letter.
                if (CodeOwnSection(code) != section &&
                    QString(m_app.GetCfgKeys(CString(CodeOwnSection(code))))
                        .split(QChar(0), Qt::SkipEmptyParts)
                        .contains(code, Qt::CaseInsensitive))
                    continue;
                CatalogueList list;
                list.SetUpperCaseKeys(true);
                list.ReadGroups(&m_app, CString(code));
                list.ReadEntries(&m_app, 0);
                EXPECT_FALSE(list.Keys().isEmpty()) << "the sub-kind " << code.toStdString() << " lists no template";
                for (const QString& file : list.Keys())
                    all.push_back({section, code, file});
            }
        }
        return all;
    }

    // The section a sub-kind code names: its letter's, with small cards and GIF banners exchanged.
    static QString CodeOwnSection(const QString& code)
    {
        QString section = code.left(4).toUpper();
        if (section == QStringLiteral("RDMF"))
            return QStringLiteral("RDMI");
        if (section == QStringLiteral("RDMI"))
            return QStringLiteral("RDMF");
        return section;
    }

    QTemporaryDir m_scratch;
    std::vector<CString> m_saved;
    CDtpApp m_app;
};

std::unique_ptr<CDtpDocument> Open(const QString& path, std::vector<QString>* pMessages)
{
    auto doc = std::make_unique<CDtpDocument>();
    doc->m_bAutoDelete = FALSE;
    AfxMessageBoxHook boxes(IDOK);
    const bool bOpened = doc->OnOpenDocument(CString(path));
    for (const auto& call : boxes.Calls())
        pMessages->push_back(call.text);
    return bOpened ? std::move(doc) : nullptr;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The page's objects, groups opened.
void Collect(CObList& objects, std::vector<CDtpObj*>* pAll)
{
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(objects.GetNext(pos));
        pAll->push_back(pObj);
        if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj))
            Collect(pGroup->m_members, pAll);
    }
}

int ObjectCount(CDtpDocument& doc)
{
    int n = 0;
    for (int i = 0; i < doc.GetPageCount(); ++i)
        n += doc.GetPage(i)->m_objects.GetCount();
    return n;
}

} // namespace

TEST_F(ShippedTemplates, EveryEntryIsFoundAndHasAThumbnail)
{
    const std::vector<ShippedTemplate> all = Catalogue();
    ASSERT_GE(all.size(), 30u) << "the shipped catalogue lists too few templates";
    QStringList listed;
    for (const ShippedTemplate& t : all) {
        SCOPED_TRACE(t.file.toStdString());
        listed << t.file;
        // The sub-kind's letter is its section's, except that small cards (RDMI_ codes) are listed
        // in [RDMF] and GIF banners (RDMF_ codes) in [RDMI].
        QString expected = t.section;
        if (expected == QStringLiteral("RDMF"))
            expected = QStringLiteral("RDMI");
        else if (expected == QStringLiteral("RDMI"))
            expected = QStringLiteral("RDMF");
        EXPECT_EQ(t.code.left(4), expected);
        EXPECT_FALSE(QString(ResolveTemplatePath(CString(t.file), FALSE)).isEmpty());
        HDIB dib = LoadTemplateThumbnail(CString(t.file));
        ASSERT_NE(dib, nullptr);
        const int w = DIBWidth(dib), h = DIBHeight(dib);
        FreeDib(dib);
        EXPECT_TRUE(w > 0 && h > 0 && w <= 100 && h <= 100 && (w == 100 || h == 100)) << w << " x " << h;
    }
    EXPECT_EQ(listed.removeDuplicates(), 0) << "a template is listed twice";
    // Every document in the template folder is listed (no file the browser never shows).
    const QStringList files = QDir(g_strReadyDir).entryList({QStringLiteral("*.KV?X")}, QDir::Files);
    for (const QString& file : files)
        EXPECT_TRUE(listed.contains(file.toUpper())) << file.toStdString() << " is not in the catalogue";
    EXPECT_EQ(files.size(), listed.size());
    // The banners, whose section has no tab of the all-kinds chooser, are among the posters too.
    QStringList posters, names;
    ReadSubKinds(&m_app, CDtpDocument::kindPoster, &posters, &names);
    EXPECT_TRUE(posters.contains(QStringLiteral("RDMN_001")));
}

TEST_F(ShippedTemplates, OpenDrawAndSaveAsTheyAre)
{
    const QString out = m_scratch.path() + QStringLiteral("/saved");
    QDir().mkpath(out);
    std::map<int, int> perKind;
    for (const ShippedTemplate& t : Catalogue()) {
        SCOPED_TRACE(t.file.toStdString());
        const QString path = ResolveTemplatePath(CString(t.file), FALSE);
        std::vector<QString> messages;
        std::unique_ptr<CDtpDocument> doc = Open(path, &messages);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
        ASSERT_GT(doc->GetPageCount(), 0);
        ++perKind[doc->m_nDocKind];
        EXPECT_EQ(QString(GetCatalogueSection(doc->m_nDocKind)), t.section) << "kind " << doc->m_nDocKind;

        CDC measure;
        measure.CreateCompatibleDC(nullptr);
        for (int p = 0; p < doc->GetPageCount(); ++p) {
            CDtpPage* pPage = doc->GetPage(p);
            pPage->ReformatTexts(&measure);
            const CRect page(0, 0, pPage->m_nWidth, pPage->m_nHeight);
            std::vector<CDtpObj*> objects;
            Collect(pPage->m_objects, &objects);
            for (CDtpObj* pObj : objects) {
                CRect inPage;
                CRect position = pObj->m_position;
                position.NormalizeRect();
                position.InflateRect(1, 1);   // a straight line has no height or width
                EXPECT_TRUE(inPage.IntersectRect(position, page)) << "an object off page " << p + 1;
                if (auto* pText = dynamic_cast<CDrawText*>(pObj); pText && pText->m_nCalendarRole != CAL_ROLE_NEWBODY) {
                    // Every line is laid out and stays inside the box.
                    const CRect lines = pText->GetContentBounds();
                    CRect box = position;
                    box.InflateRect(2, 2);
                    EXPECT_FALSE(pText->m_bFitFailed);
                    EXPECT_TRUE(pText->m_bKeepDrawing) << QString(pText->m_strText).toStdString();
                    EXPECT_TRUE(lines.IsRectEmpty() || (box.left <= lines.left && lines.right <= box.right &&
                                                        box.top <= lines.top && lines.bottom <= box.bottom))
                        << "page " << p + 1 << ": " << QString(pText->m_strText).toStdString();
                }
                if (auto* pPicture = dynamic_cast<CDrawImage*>(pObj)) {
                    // A picture without a file is a frame left for the user's own picture: a panel
                    // of a comic page (fixed in place there) or a photo frame of a story book.
                    // Photo stickers and retouch pages hold a frame fixed in place, photo books
                    // loose frames that the loaded photos fill.
                    if (pPicture->m_strFileName.IsEmpty()) {
                        const int k = doc->m_nDocKind;
                        EXPECT_TRUE(k == CDtpDocument::kindComicBook ? pPage->m_nCover == 1 && pPicture->IsFixedInPlace()
                                    : k == CDtpDocument::kindPhotoSticker || k == CDtpDocument::kindPhotoRetouch
                                        ? pPicture->IsFixedInPlace()
                                        : (k == 18 || k == 19) && !pPicture->IsFixedInPlace())
                            << "an empty picture frame on page " << p + 1;
                    }
                    else
                        EXPECT_FALSE(pPicture->IsEmptyPlaceholder()) << QString(pPicture->m_strFileName).toStdString();
                }
            }
            // The page draws: something besides white paper.
            QImage image(pPage->m_nWidth / 3, pPage->m_nHeight / 3, QImage::Format_RGB32);
            ASSERT_TRUE(doc->DrawPagePicture(pPage, &image));
            bool bInk = false;
            for (int y = 0; y < image.height() && !bInk; y += 3)
                for (int x = 0; x < image.width() && !bInk; x += 3)
                    bInk = image.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_TRUE(bInk) << "page " << p + 1 << " draws nothing";
        }

        // Saved again as it is, the template gives the same bytes each time.
        const QString first = out + QStringLiteral("/first.tmp"), second = out + QStringLiteral("/second.tmp");
        ASSERT_TRUE(doc->OnSaveDocument(CString(first)));
        std::unique_ptr<CDtpDocument> again = Open(first, &messages);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->OnSaveDocument(CString(second)));
        EXPECT_EQ(Bytes(first), Bytes(second));
        EXPECT_EQ(Bytes(first), Bytes(path)) << "the shipped file is not what the writer writes of it";
        QFile::remove(first);
        QFile::remove(second);
    }
    // Every kind but the own templates can be started from at least three shipped templates.
    for (int kind = 1; kind <= 29; ++kind)
        if (kind != 14)
            EXPECT_GE(perKind[kind], 3) << "kind " << kind;
}

TEST_F(ShippedTemplates, ReadBackAtEveryFormatLevel)
{
    const QString out = m_scratch.path() + QStringLiteral("/levels");
    QDir().mkpath(out);
    for (const ShippedTemplate& t : Catalogue()) {
        std::vector<QString> messages;
        std::unique_ptr<CDtpDocument> doc = Open(ResolveTemplatePath(CString(t.file), FALSE), &messages);
        ASSERT_TRUE(doc) << t.file.toStdString();
        for (int level = 0; level <= 3; ++level) {
            SCOPED_TRACE(t.file.toStdString() + " at level " + std::to_string(level));
            const QString path = out + QStringLiteral("/level%1.tmp").arg(level);
            doc->m_nSaveLevel = level;
            ASSERT_TRUE(doc->OnSaveDocument(CString(path)));
            doc->m_nSaveLevel = 0;
            std::unique_ptr<CDtpDocument> back = Open(path, &messages);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->m_nDocKind, doc->m_nDocKind);
            EXPECT_EQ(back->m_nLayoutVariant, doc->m_nLayoutVariant);
            EXPECT_EQ(back->GetPageCount(), doc->GetPageCount());
            EXPECT_EQ(ObjectCount(*back), ObjectCount(*doc));
            QFile::remove(path);
        }
        EXPECT_TRUE(messages.empty()) << t.file.toStdString() << ": " << messages.front().toStdString();
    }
}

TEST_F(ShippedTemplates, ThumbnailsAreTheFirstPagesAsTheProgramDrawsThem)
{
    // The packed, run-length coded thumbnail gives back exactly the picture the program makes of
    // the template's first page: the pack is neither stale nor damaged by its compression.
    const QString out = m_scratch.path() + QStringLiteral("/thumbnails");
    QDir().mkpath(out);
    for (const ShippedTemplate& t : Catalogue()) {
        SCOPED_TRACE(t.file.toStdString());
        std::vector<QString> messages;
        std::unique_ptr<CDtpDocument> doc = Open(ResolveTemplatePath(CString(t.file), FALSE), &messages);
        ASSERT_TRUE(doc);
        const QString made = out + u'/' + QString(TemplateThumbnailName(CString(t.file)));
        ASSERT_TRUE(doc->SaveThumbnail(CString(made)));
        HDIB expected = ReadDibFromFile(made);
        HDIB shipped = LoadTemplateThumbnail(CString(t.file));
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(shipped, nullptr);
        const int w = DIBWidth(shipped), h = DIBHeight(shipped);
        EXPECT_EQ(w, DIBWidth(expected));
        EXPECT_EQ(h, DIBHeight(expected));
        EXPECT_EQ(DIBNumColors(shipped), DIBNumColors(expected));
        if (w == DIBWidth(expected) && h == DIBHeight(expected) && DIBNumColors(shipped) == DIBNumColors(expected)) {
            const size_t palette = size_t(DIBPaletteSize(expected));
            EXPECT_EQ(std::memcmp(DIBBits(shipped) - palette, DIBBits(expected) - palette, palette), 0);
            // The pixels of every row (the padding at a row's end is no part of the picture).
            const size_t stride = size_t((w * 8 + 31) / 32 * 4);
            int nDifferentRows = 0;
            for (int y = 0; y < std::abs(h); ++y)
                nDifferentRows += std::memcmp(DIBBits(shipped) + y * stride, DIBBits(expected) + y * stride, size_t(w)) != 0;
            EXPECT_EQ(nDifferentRows, 0);
        }
        FreeDib(expected);
        FreeDib(shipped);
    }
}
