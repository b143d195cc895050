// OLE objects of other programs: documents written by another compound-file writer
// (scripts/make-ole-fixture.py) open, draw their items' cached pictures, copy an item byte for
// byte, and keep every item's storage through a save; damaged items are kept as they are and
// drawn as placeholders.
#include "CDtpDocumentTestSupport.h"
#include "document/CDtpClientItem.h"
#include "document/COleObj.h"
#include "framework/collections/CObList.h"
#include "framework/dc/CDC.h"
#include "framework/except/CArchiveException.h"
#include "framework/strings/StringTable.h"
#include "resources/StringResources.h"

#include <QCryptographicHash>
#include <QImage>
#include <QProcess>

#include <map>
#include <vector>

using namespace doctest;

namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 192, 0), kPlaceholder(236, 236, 236);

QString FixtureFile(const QString& name)
{
    return velmet::test::fixturePath(QStringLiteral("documents/ole/") + name);
}

// Every stream under the item storages as "storage/stream" -> SHA-1, and each item storage's
// class id as "storage/" -> the id's hex, read by our own reader.
std::map<QString, QByteArray> ItemStreams(const QString& file)
{
    std::map<QString, QByteArray> out;
    auto root = CStorage::OpenTransacted(file);
    for (const CStorage::Element& e : root->EnumElements()) {
        if (e.type != CStorage::STGTY_STORAGE || !e.name.startsWith(QStringLiteral("Embedding")))
            continue;
        auto item = root->OpenStorage(e.name);
        const auto clsid = item->GetClassId();
        out[e.name + u'/'] = QByteArray(reinterpret_cast<const char*>(clsid.data()), int(clsid.size())).toHex();
        for (const CStorage::Element& s : item->EnumElements())
            out[e.name + u'/' + s.name] =
                QCryptographicHash::hash(item->ReadStream(s.name), QCryptographicHash::Sha1).toHex();
    }
    return out;
}

// The same, read by python3-olefile (an independent reader).
std::map<QString, QByteArray> ItemStreamsByOlefile(const QString& file)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import olefile,sys,hashlib\n"
                             "o=olefile.OleFileIO(sys.argv[1])\n"
                             "for p in o.listdir(streams=False,storages=True):\n"
                             "  if p[0].startswith('Embedding') and len(p)==1:\n"
                             "    c=o.getclsid(p[0]).replace('-','')\n"
                             "    print(repr(p[0]+'/'), repr(c))\n"
                             "for p in o.listdir(streams=True,storages=False):\n"
                             "  if p[0].startswith('Embedding'):\n"
                             "    print(repr('/'.join(p)), repr(hashlib.sha1(o.openstream(p).read()).hexdigest()))\n"),
              file});
    std::map<QString, QByteArray> out;
    if (!py.waitForFinished(30000) || py.exitCode() != 0) {
        ADD_FAILURE() << py.readAllStandardError().toStdString();
        return out;
    }
    for (const QByteArray& line : py.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        // 'name' 'value', names may hold control characters, written as Python escapes.
        const int cut = line.lastIndexOf(" '");
        QString name = QString::fromUtf8(line.left(cut).mid(1).chopped(1));
        name.replace(QStringLiteral("\\x01"), QStringLiteral("\u0001")).replace(QStringLiteral("\\x02"), QStringLiteral("\u0002"));
        out[name] = line.mid(cut + 2).chopped(1);
    }
    return out;
}

// olefile shows a class id as text (first three fields byte-swapped); ours are the stored bytes.
QByteArray StoredToText(const QByteArray& hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    QByteArray t;
    for (int i : {3, 2, 1, 0, 5, 4, 7, 6})
        t += b.mid(i, 1);
    t += b.mid(8);
    return t.toHex().toUpper();
}

class OleObjects : public DocumentTest {
protected:
    // Opens a copy of the fixture (opening binds the document to its file).
    std::unique_ptr<CDtpDocument> Open(const QString& fixture)
    {
        const QString file = path(fixture);
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(FixtureFile(fixture), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        auto doc = EmptyDoc();
        EXPECT_TRUE(doc->OnOpenDocument(CString(file))) << Boxes().join(u'\n').toStdString();
        return doc;
    }

    static std::vector<COleObj*> OleObjectsOf(CDtpDocument& doc)
    {
        std::vector<COleObj*> out;
        if (doc.m_pages.IsEmpty())
            return out;
        auto* pPage = static_cast<CDtpPage*>(doc.m_pages.GetHead());
        for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
            if (auto* p = dynamic_cast<COleObj*>(static_cast<CObject*>(pPage->m_objects.GetNext(pos))))
                out.push_back(p);
        return out;
    }

    static QImage Render(const std::vector<COleObj*>& objects, const QString& name)
    {
        QImage img(600, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            CDC dc(&img);
            for (COleObj* p : objects)
                p->Draw(&dc, nullptr, 0);
        }
        img.save(velmet::test::outputDir(QStringLiteral("documents")) + u'/' + name);
        return img;
    }
};

} // namespace

TEST_F(OleObjects, OpenAndDrawTheirCachedPictures)
{
    auto doc = Open(QStringLiteral("ole-items.KVSX"));
    EXPECT_EQ(doc->GetItemCount(), 2);
    const auto objects = OleObjectsOf(*doc);
    ASSERT_EQ(objects.size(), 2u);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CDtpClientItem* pItem = objects[i]->GetOwnItem();
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetItemNumber(), DWORD(i + 1));
        EXPECT_EQ(pItem->GetItemState(), COleClientItem::loadedState);
        EXPECT_FALSE(pItem->IsLinkedItem());
    }
    const QImage img = Render(objects, QStringLiteral("ole_items.png"));
    // Item 1: the metafile, red left half and blue right half of (100, 100, 300, 200).
    EXPECT_EQ(img.pixelColor(150, 150), kRed);
    EXPECT_EQ(img.pixelColor(250, 150), kBlue);
    // Item 2: the green DIB stretched over (400, 100, 500, 200).
    EXPECT_EQ(img.pixelColor(410, 110), kGreen);
    EXPECT_EQ(img.pixelColor(490, 190), kGreen);
    // Nothing outside the objects.
    EXPECT_EQ(img.pixelColor(350, 150), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(150, 250), QColor(Qt::white));
}

// A clone gets its own item (a new number, its storage copied byte for byte); saving writes
// every item storage exactly as it was read, as two independent readers agree.
TEST_F(OleObjects, CloneAndSaveKeepTheItemStoragesByteForByte)
{
    auto doc = Open(QStringLiteral("ole-items.KVSX"));
    auto objects = OleObjectsOf(*doc);
    ASSERT_EQ(objects.size(), 2u);
    auto* pPage = static_cast<CDtpPage*>(doc->m_pages.GetHead());
    auto* pClone = dynamic_cast<COleObj*>(objects[0]->Clone(pPage));
    ASSERT_NE(pClone, nullptr);
    ASSERT_NE(pClone->GetOwnItem(), nullptr);
    EXPECT_EQ(pClone->GetOwnItem()->GetItemNumber(), 3u);
    EXPECT_EQ(pClone->m_position, objects[0]->m_position);
    EXPECT_EQ(pClone->m_sizeExtent, CSize(0, 0));
    EXPECT_EQ(doc->GetItemCount(), 3);
    pClone->Offset(0, 100); // (100, 200, 300, 300) lies below the original

    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("ole-saved.KVSX"), 0)) << Boxes().join(u'\n').toStdString();
    const QString saved = path(QStringLiteral("ole-saved.KVSX"));

    const auto before = ItemStreams(FixtureFile(QStringLiteral("ole-items.KVSX")));
    const auto after = ItemStreams(saved);
    ASSERT_EQ(before.size(), 10u); // two storages: a class id and four streams each
    for (const auto& [name, hash] : before) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(after.count(name));
        EXPECT_EQ(after.at(name), hash);
        // The clone's storage holds the same bytes under its own name.
        if (name.startsWith(QStringLiteral("Embedding 1/"))) {
            const QString cloneName = QStringLiteral("Embedding 3/") + name.mid(12);
            ASSERT_TRUE(after.count(cloneName));
            EXPECT_EQ(after.at(cloneName), hash);
        }
    }
    EXPECT_EQ(after.size(), 15u);

    // olefile reads the same storages from the saved file.
    const auto byOlefile = ItemStreamsByOlefile(saved);
    ASSERT_EQ(byOlefile.size(), after.size());
    for (const auto& [name, hash] : after) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(byOlefile.count(name));
        EXPECT_EQ(byOlefile.at(name), name.endsWith(u'/') ? StoredToText(hash) : hash);
    }

    // Read back, the copy draws the same picture below the original.
    auto back = EmptyDoc();
    ASSERT_TRUE(back->OnOpenDocument(CString(saved)));
    EXPECT_EQ(back->GetItemCount(), 3);
    const auto again = OleObjectsOf(*back);
    ASSERT_EQ(again.size(), 3u);
    const QImage img = Render(again, QStringLiteral("ole_saved_with_clone.png"));
    EXPECT_EQ(img.pixelColor(150, 150), kRed);
    EXPECT_EQ(img.pixelColor(150, 250), kRed);
    EXPECT_EQ(img.pixelColor(250, 250), kBlue);
    EXPECT_EQ(img.pixelColor(450, 150), kGreen);
}

// A storage without its presentation, or with one cut short, is kept as it is and drawn as
// a framed placeholder.
TEST_F(OleObjects, DamagedItemsAreKeptAndDrawnAsPlaceholders)
{
    auto doc = Open(QStringLiteral("ole-damaged.KVSX"));
    const auto objects = OleObjectsOf(*doc);
    ASSERT_EQ(objects.size(), 2u);
    for (COleObj* p : objects) {
        ASSERT_NE(p->GetOwnItem(), nullptr);
        COleClientItem::Presentation pres;
        EXPECT_FALSE(p->GetOwnItem()->GetPresentation(&pres));
    }
    const QImage img = Render(objects, QStringLiteral("ole_damaged.png"));
    // Inside, off the diagonals: the placeholder's grey; the frame and a diagonal: dark.
    EXPECT_EQ(img.pixelColor(200, 120), kPlaceholder);
    EXPECT_EQ(img.pixelColor(450, 110), kPlaceholder);
    EXPECT_EQ(img.pixelColor(100, 150), QColor(96, 96, 96));
    EXPECT_EQ(img.pixelColor(450, 150), QColor(96, 96, 96));

    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("ole-damaged-saved.KVSX"), 0));
    const QString saved = path(QStringLiteral("ole-damaged-saved.KVSX"));
    EXPECT_EQ(ItemStreams(saved), ItemStreams(FixtureFile(QStringLiteral("ole-damaged.KVSX"))));
}

// The clipboard carries an item in the archive itself (a whole compound file), so a copy read
// into another document keeps the item's streams; that document's next save stores them in a
// sub-storage of its own numbering.
TEST_F(OleObjects, TheClipboardFormKeepsTheItem)
{
    auto doc = Open(QStringLiteral("ole-items.KVSX"));
    const auto objects = OleObjectsOf(*doc);
    ASSERT_EQ(objects.size(), 2u);
    CObList copies;
    copies.AddTail(objects[1]->Clone(nullptr));
    const QByteArray block = Stream([&](CArchive& ar) { CDtpObj::WriteOwnedObjects(ar, copies); });
    CDtpObj::DeleteObjects(copies);
    EXPECT_EQ(doc->GetItemCount(), 2); // the copy's item left with it

    auto target = NewDoc(1);
    auto* pTargetPage = static_cast<CDtpPage*>(target->m_pages.GetHead());
    {
        CMemFile mem(block);
        CArchive ar(&mem, CArchive::load);
        ar.m_pDocument = target.get();
        CDtpObj::ReadOwnedObjects(ar, pTargetPage->m_objects, target.get(), nullptr);
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
    const auto pasted = OleObjectsOf(*target);
    ASSERT_EQ(pasted.size(), 1u);
    ASSERT_NE(pasted[0]->GetOwnItem(), nullptr);
    EXPECT_EQ(target->GetItemCount(), 1);
    EXPECT_EQ(pasted[0]->GetOwnItem()->GetItemNumber(), 1u);
    const QImage img = Render(pasted, QStringLiteral("ole_pasted.png"));
    EXPECT_EQ(img.pixelColor(450, 150), kGreen);

    ASSERT_TRUE(SaveAt(*target, QStringLiteral("ole-pasted.KVSX"), 0));
    const auto before = ItemStreams(FixtureFile(QStringLiteral("ole-items.KVSX")));
    const auto after = ItemStreams(path(QStringLiteral("ole-pasted.KVSX")));
    ASSERT_EQ(after.size(), 5u);
    for (const auto& [name, hash] : after) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(hash, before.at(QStringLiteral("Embedding 2/") + name.mid(12)));
    }
}

// Taking over the item's extent (2540 x 1270 HIMETRIC here): the first time it sizes the
// object, later it scales the object by the change.
TEST_F(OleObjects, TheExtentSizesAndScalesTheObject)
{
    auto doc = Open(QStringLiteral("ole-items.KVSX"));
    COleObj* pObj = OleObjectsOf(*doc).at(0);
    struct Case {
        CRect position;
        CSize stored;
        BOOL changed;
        CRect expected;
    };
    const Case cases[] = {
        {CRect(100, 100, 100, 100), CSize(0, 0), TRUE, CRect(100, 100, 200, 150)},
        {CRect(100, 100, 200, 150), CSize(1270, 635), TRUE, CRect(100, 100, 300, 200)},
        {CRect(10, 20, 60, 45), CSize(5080, 2540), TRUE, CRect(10, 20, 35, 33)},
        {CRect(100, 100, 180, 130), CSize(2540, 1270), FALSE, CRect(100, 100, 180, 130)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.cx);
        pObj->m_position = c.position;
        pObj->m_sizeExtent = c.stored;
        EXPECT_EQ(pObj->GetOwnItem()->UpdateFromExtent(), c.changed);
        EXPECT_EQ(pObj->m_position, c.expected);
        EXPECT_EQ(pObj->m_sizeExtent, CSize(2540, 1270));
    }
}

// No program can open the object: opening says so; web printing reports it and is not ready.
TEST_F(OleObjects, OpeningAndWebPrintingSayTheObjectIsNotSupported)
{
    auto doc = Open(QStringLiteral("ole-items.KVSX"));
    COleObj* pObj = OleObjectsOf(*doc).at(0);
    const QString message = QString::fromUtf16(StringTable::Lookup(COleObj::kNotSupportedMessage));
    EXPECT_EQ(message, QStringLiteral("此版本不支援OLE物件。\r\n"));

    m_boxes->Clear();
    EXPECT_FALSE(pObj->OnOpen(nullptr, 0));
    EXPECT_EQ(Boxes(), QStringList{message});

    doc->m_bWebPrintReady = TRUE;
    EXPECT_EQ(pObj->PreflightCheck(7), 2);
    ASSERT_EQ(doc->m_webPrintIssues.size(), 1u);
    EXPECT_EQ(doc->m_webPrintIssues[0].nArgument, 7);
    EXPECT_EQ(doc->m_webPrintIssues[0].pObject, pObj);
    EXPECT_EQ(QString(doc->m_webPrintIssues[0].strMessage), message);
    EXPECT_FALSE(doc->m_bWebPrintReady);
}

// Thumbnails keep the object's proportions (2:1 here) centred in the box unless stretched.
TEST_F(OleObjects, DrawInRectFitsThePicture)
{
    auto doc = Open(QStringLiteral("ole-items.KVSX"));
    COleObj* pObj = OleObjectsOf(*doc).at(0);
    for (BOOL bStretch : {FALSE, TRUE}) {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            CDC dc(&img);
            pObj->DrawInRect(&dc, CRect(0, 0, 100, 100), bStretch);
        }
        img.save(velmet::test::outputDir(QStringLiteral("documents")) +
                 (bStretch ? QStringLiteral("/ole_thumb_stretched.png") : QStringLiteral("/ole_thumb.png")));
        EXPECT_EQ(img.pixelColor(25, 50), kRed);
        EXPECT_EQ(img.pixelColor(75, 50), kBlue);
        EXPECT_EQ(img.pixelColor(30, 10), bStretch ? kRed : QColor(Qt::white));
        EXPECT_EQ(img.pixelColor(80, 90), bStretch ? kBlue : QColor(Qt::white));
    }
}

// The object record: the extent is two 16-bit values before version 0x200; a short extent is
// the archive's end-of-file error; an item owned by another object is a damaged stream.
TEST_F(OleObjects, TheRecordReadsTheExtentOfEachVersion)
{
    auto doc = NewDoc(1);
    struct Case {
        WORD version;
        QByteArray bytes;
        CSize extent;
    };
    auto oldHead = [] {
        QByteArray b;
        b += QByteArray::fromHex("0000" "0a00 1400 6e00 7800"); // leading, rect as shorts
        b += QByteArray(73 + 14, '\0');                          // old border and fill
        return b;
    };
    auto newHead = [] {
        QByteArray b;
        b += QByteArray::fromHex("0000" "0a000000 14000000 6e000000 78000000");
        b += QByteArray(134 + 20, '\0');
        b += QByteArray::fromHex("fffeff00"); // no hyperlink
        return b;
    };
    const Case cases[] = {
        {0x100, oldHead() + QByteArray::fromHex("0000" "e803 f401" "0000"), CSize(1000, 500)},
        {0x901, newHead() + QByteArray::fromHex("0000" "e8030000 f4010000" "0000"), CSize(1000, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        doc->m_wFileVersion = c.version;
        COleObj obj;
        CMemFile mem(c.bytes);
        CArchive ar(&mem, CArchive::load);
        ar.m_pDocument = doc.get();
        obj.Serialize(ar);
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
        EXPECT_EQ(obj.m_position, CRect(10, 20, 110, 120));
        EXPECT_EQ(obj.m_sizeExtent, c.extent);
        EXPECT_EQ(obj.m_pClientItem, nullptr);
    }
    // Cut inside the extent.
    doc->m_wFileVersion = 0x901;
    COleObj obj;
    const QByteArray cut = newHead() + QByteArray::fromHex("0000 e8030000 f401");
    CMemFile mem(cut);
    CArchive ar(&mem, CArchive::load);
    ar.m_pDocument = doc.get();
    try {
        obj.Serialize(ar);
        ADD_FAILURE() << "a short extent was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}
