// Compound-file storage: our files as an independent reader (python3-olefile) sees them, files
// from other writers as we read them, item storages kept byte for byte through open and save,
// read-only opening, interrupted saves, damaged and hostile inputs, and the stream file.
#include "framework/core/Seam.h"
#include "framework/archive/CArchive.h"
#include "framework/except/CFileException.h"
#include "framework/except/COleException.h"
#include "framework/storage/COleStreamFile.h"
#include "framework/storage/CStorage.h"
#include "framework/storage/CompoundFileCheck.h"
#include "support/OrdinaryUser.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using velmet::test::fixturePath;
using velmet::test::outputDir;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// Every element of a compound file as python3-olefile reads it, as JSON.
const char kOleListScript[] = R"PY(
import sys, json, hashlib, olefile
ole = olefile.OleFileIO(sys.argv[1])
out = {"clsid": ole.root.clsid, "entries": []}
for path in ole.listdir(streams=True, storages=True):
    e = {"path": "/".join(path)}
    if ole.get_type(path) == olefile.STGTY_STREAM:
        data = ole.openstream(path).read()
        e.update(type="stream", size=len(data), sha256=hashlib.sha256(data).hexdigest())
    else:
        e.update(type="storage", clsid=ole.getclsid(path))
    out["entries"].append(e)
print(json.dumps(out))
)PY";

// path -> "stream <size> <sha256>" or "storage <clsid>"; "<root>" -> "root <clsid>".
using Listing = std::map<std::string, std::string>;

// The values repeat after 251 bytes, which does not divide evenly into 64-byte or 512-byte
// sectors, so swapped or shifted sectors change the hash. The seed sets the first byte: pattern(3,
// 1) is 1, 8, 15.
QByteArray pattern(qsizetype n, int seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) % 251);
    return b;
}

// Lower-case hex, the same form as hexdigest() in the Python script, so the two listings can be
// compared as text.
std::string sha256(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex().toStdString();
}

// The cast to unsigned keeps failure codes, which are negative as signed numbers, in their usual
// eight-digit form, such as 0x80030005. Upper-casing applies to the digits, not to the prefix.
std::string hexCode(SCODE sc)
{
    return "0x" + QString::number(quint32(sc), 16).toUpper().toStdString();
}

// The class id as olefile prints it: a GUID, or nothing when all zero.
std::string clsidText(const CStorage::ClassId& id)
{
    if (std::all_of(id.begin(), id.end(), [](BYTE b) { return b == 0; }))
        return {};
    // The first three fields are stored with the low byte first and printed as numbers, while the
    // last eight bytes are printed in stored order. Bytes 01 02 03 04 at the start therefore print
    // as 04030201.
    const quint32 d1 = quint32(id[0]) | quint32(id[1]) << 8 | quint32(id[2]) << 16 | quint32(id[3]) << 24;
    const quint32 d2 = quint32(id[4]) | quint32(id[5]) << 8;
    const quint32 d3 = quint32(id[6]) | quint32(id[7]) << 8;
    return QString::asprintf("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", d1, d2, d3, id[8], id[9],
                             id[10], id[11], id[12], id[13], id[14], id[15])
        .toStdString();
}

CStorage::ClassId classId(BYTE seed)
{
    CStorage::ClassId id{};
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = BYTE(seed + i * 17);
    return id;
}

// Walks the tree depth first and joins names with "/" as the Python script does. The order in
// which elements are enumerated does not matter, since the map sorts by path.
void listInto(const CStorage& storage, const QString& prefix, Listing& out)
{
    for (const CStorage::Element& e : storage.EnumElements()) {
        const QString path = prefix.isEmpty() ? e.name : prefix + u'/' + e.name;
        if (e.type == CStorage::STGTY_STREAM) {
            const QByteArray bytes = storage.ReadStream(e.name);
            // The size reported by the enumeration must match the bytes that a read delivers.
            EXPECT_EQ(ULONGLONG(bytes.size()), e.size);
            out[path.toStdString()] = "stream " + std::to_string(bytes.size()) + " " + sha256(bytes);
        } else {
            const std::shared_ptr<CStorage> sub = storage.OpenStorage(e.name);
            // The storage gets its own entry before its contents, so an empty storage still shows
            // in the listing.
            out[path.toStdString()] = "storage " + clsidText(sub->GetClassId());
            listInto(*sub, path, out);
        }
    }
}

Listing listOurs(const CStorage& root)
{
    Listing l;
    // The root is not among its own elements, so its class id is added under a key of its own.
    l["<root>"] = "root " + clsidText(root.GetClassId());
    listInto(root, QString(), l);
    return l;
}

// Waits without a time limit. A failed run is recorded as a test failure, yet whatever was printed
// is still returned, so callers must cope with empty output.
QByteArray runPython(const QStringList& args)
{
    QProcess p;
    p.start(kPython, args);
    p.waitForFinished(-1);
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << kPython.toStdString() << " failed (python3-olefile is needed): "
        << p.readAllStandardError().toStdString();
    return out;
}

// Builds the same text per entry as listOurs, so the two readers can be compared with ==. If the
// script printed nothing, the result holds just the root entry with no class id.
Listing listWithOlefile(const QString& path)
{
    const QJsonObject json = QJsonDocument::fromJson(runPython({"-c", kOleListScript, path})).object();
    Listing l;
    l["<root>"] = "root " + json["clsid"].toString().toStdString();
    for (const QJsonValue v : json["entries"].toArray()) {
        const QJsonObject e = v.toObject();
        const std::string key = e["path"].toString().toStdString();
        if (e["type"].toString() == QLatin1String("stream"))
            l[key] = "stream " + std::to_string(e["size"].toInteger()) + " " + e["sha256"].toString().toStdString();
        else
            l[key] = "storage " + e["clsid"].toString().toStdString();
    }
    return l;
}

// Only the entries under prefix ("Embedding 1/"), keys as they are.
Listing under(const Listing& l, const std::string& prefix)
{
    Listing out;
    for (const auto& [k, v] : l) {
        // Searching backwards from position 0 can match at the start only, which makes this a test
        // for the prefix.
        if (k.rfind(prefix, 0) == 0)
            out[k] = v;
    }
    return out;
}

// A file that cannot be opened is recorded as a failure and read as empty, so the calling test
// goes on.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The ASSERT macros return from this function alone; the calling test continues after a failure
// here.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The top folder is changed first, because without read and search rights its contents could not
// be listed. Folders get 0755, since they need the search bit, and other entries 0644.
void makeOwnerWritable(const QString& dir)
{
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        ::chmod(QFile::encodeName(p).constData(), it.fileInfo().isDir() ? 0755 : 0644);
    }
}

// An empty folder of the test's own under build/test-output/storage/.
QString freshDir(const QString& name)
{
    const QString dir = outputDir(QStringLiteral("storage")) + u'/' + name;
    // An earlier run may have stopped with read-only folders in place, and those cannot be emptied
    // until the owner may write to them again.
    if (QFileInfo::exists(dir)) {
        makeOwnerWritable(dir);
        QDir(dir).removeRecursively();
    }
    QDir().mkpath(dir);
    return dir;
}

// Hidden and system entries are included so that a leftover temporary file would show up in the
// comparisons, even one with a leading dot.
QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Fails both when nothing is thrown and when the code differs. An exception of another type is not
// caught here and passes on to the test. The codes are compared as hex text so that a failure
// message is readable.
void expectOleError(SCODE expected, const std::function<void()>& f)
{
    try {
        f();
        ADD_FAILURE() << "no COleException, expected " << hexCode(expected);
    } catch (const COleException& e) {
        EXPECT_EQ(hexCode(e.m_sc), hexCode(expected));
    }
}

// Keeps the write-failure hook on for one scope.
class InjectedWriteFailure {
public:
    // afterBytes is how many bytes may still be written before the failure; 0 fails at once. The
    // setting is global to the seam, so two of these must not overlap.
    explicit InjectedWriteFailure(qint64 afterBytes) { Seam<CStorage::WriteFailure>::Set(afterBytes); }
    ~InjectedWriteFailure() { Seam<CStorage::WriteFailure>::Reset(); }
    // A copy would reset the hook when it is destroyed, while the original still counts on it.
    InjectedWriteFailure(const InjectedWriteFailure&) = delete;
    InjectedWriteFailure& operator=(const InjectedWriteFailure&) = delete;
};

// Sends what is written to stderr (descriptor 2) into a file until Finish().
class StderrCapture {
public:
    // Works on the descriptor, not on a C++ stream, so that output from C libraries is caught too.
    StderrCapture()
    {
        EXPECT_TRUE(m_copy.open());
        // Text buffered earlier has to leave for the real stderr first, or it would end up in the
        // capture.
        std::fflush(stderr);
        // Keeps the original destination alive under another descriptor; Finish() needs it to
        // switch back.
        m_saved = ::dup(2);
        ::dup2(m_copy.handle(), 2);
    }
    ~StderrCapture() { Finish(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // May be called more than once. The first call restores stderr, later ones, including the
    // destructor's, skip that step and merely read the file again.
    QByteArray Finish()
    {
        if (m_saved >= 0) {
            // Flushed while descriptor 2 still points at the file, so buffered text belongs to the
            // capture.
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            // Marks stderr as restored, so that a second call does not reuse a closed descriptor.
            m_saved = -1;
        }
        // Opened anew by name: m_copy's descriptor shares its file position with the redirected
        // stderr and so stands after the written text.
        QFile f(m_copy.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryFile m_copy;
    int m_saved = -1;
};

const QString kOle = QStringLiteral("\u0001Ole");

// A document's shape: "Contents", an item storage with a class id, the mini-stream cutoff
// on both sides, an empty stream and an empty storage, a name outside ASCII.
std::unique_ptr<CStorage> sampleTree()
{
    std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
    root->SetClass(classId(0x21));
    root->WriteStream(QStringLiteral("Contents"), pattern(300, 1));
    // The handle refers to the storage inside root, so what is written through it below becomes
    // part of the root's tree without being put back.
    const std::shared_ptr<CStorage> item = root->CreateStorage(QStringLiteral("Embedding 1"));
    item->SetClass(classId(0x42));
    item->WriteStream(kOle, pattern(20, 2));
    item->WriteStream(QStringLiteral("CONTENTS"), pattern(10000, 3));
    root->WriteStream(QStringLiteral("Empty"), QByteArray());
    // Streams of 4096 bytes or more use ordinary sectors and smaller ones the mini stream. This
    // stream and the next, with 4095 bytes, sit right on either side of that limit.
    root->WriteStream(QStringLiteral("圖片"), pattern(4096, 4));
    root->WriteStream(QStringLiteral("Under"), pattern(4095, 5));
    root->CreateStorage(QStringLiteral("Blank"));
    return root;
}

// --- Reading the layout of a file, to damage it in chosen places --------------------------

quint32 u32(const QByteArray& b, qint64 off)
{
    // Put together byte by byte with the lowest first, as the format stores numbers, so neither
    // alignment nor the machine's byte order matters. The caller must keep off + 4 within the
    // array.
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + off;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Overwrites two bytes in place, low byte first; both must already exist. QByteArray copies on
// write, so other arrays that shared the data keep their bytes.
void put16(QByteArray& b, qint64 off, quint16 v)
{
    b[off] = char(v & 0xFF);
    b[off + 1] = char(v >> 8);
}

void put32(QByteArray& b, qint64 off, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
}

// Where things are in a small file with 512-byte sectors (all FAT sectors in the header).
struct Layout {
    // Reads the file once: the FAT sectors named in the header first, then the directory chain,
    // which can be followed only when the FAT is known.
    explicit Layout(const QByteArray& bytes) : b(bytes)
    {
        const quint32 numFat = u32(b, 0x2C);
        // 0x2C holds the number of FAT sectors and 0x4C starts the header's list of them, which
        // has 109 places. A 512-byte sector holds 128 entries of 4 bytes.
        for (quint32 i = 0; i < numFat && i < 109; ++i) {
            const quint32 s = u32(b, 0x4C + 4 * i);
            for (int k = 0; k < 128; ++k)
                fat.push_back(u32(b, sectorOffset(s) + 4 * k));
        }
        // 0x30 names the first directory sector. The end marker is far larger than any index into
        // fat and so ends the loop; the second condition stops a chain that runs in a circle.
        for (quint32 s = u32(b, 0x30); s < fat.size() && dirSectors.size() < fat.size(); s = fat[s])
            dirSectors.push_back(s);
    }
    // The header takes up the first 512 bytes, hence the + 1: sector 0 starts at byte 512 and
    // sector 3 at 2048.
    static qint64 sectorOffset(quint32 s) { return (qint64(s) + 1) * 512; }
    // Finds where a sector's own FAT entry is in the file, so that a test can change its
    // successor. Sector 130, for example, has its entry in the second FAT sector, 4 * 2 = 8 bytes
    // in.
    qint64 fatEntryOffset(quint32 sector) const
    {
        return sectorOffset(u32(b, 0x4C + 4 * (sector / 128))) + 4 * (sector % 128);
    }
    // Directory entries are 128 bytes, four to a sector. Entry 6 is in the second directory
    // sector, 256 bytes in. The index must lie within the directory.
    qint64 entryOffset(quint32 e) const { return sectorOffset(dirSectors[e / 4]) + (e % 4) * 128; }
    // Searches by exact spelling, in the order of the entries in the file and not by following
    // tree links. A missing name is recorded as a failure and gives 0, the index of the root
    // entry.
    quint32 entryIndex(const QString& name) const
    {
        for (quint32 e = 0; e < dirSectors.size() * 4; ++e) {
            const qint64 off = entryOffset(e);
            // 0x40 holds the name's length in bytes, closing zero included, in the low 16 bits of
            // the value read. "Contents" has 18 bytes, so 9 units, of which 8 are compared. Unused
            // entries have length 0 and are skipped.
            const int units = (u32(b, off + 0x40) & 0xFFFF) / 2;
            if (units > 0 && QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + off), units - 1) == name)
                return e;
        }
        ADD_FAILURE() << "no entry " << name.toStdString();
        return 0;
    }
    qint64 entry(const QString& name) const { return entryOffset(entryIndex(name)); }

    // A reference, not a copy: the bytes must outlive the Layout, and the name lookups read their
    // current contents, while the two vectors keep what was found at construction.
    const QByteArray& b;
    std::vector<quint32> fat;
    std::vector<quint32> dirSectors;
};

// Gives the damage cases something of each kind: "Big" lives in ordinary sectors, the other
// streams in the mini stream, and "Alpha" and "Omega" have names of equal length so that one can
// be overwritten with the other. With the root that makes seven directory entries.
std::unique_ptr<CStorage> damageBase()
{
    std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
    root->WriteStream(QStringLiteral("Contents"), pattern(100, 1));
    root->WriteStream(QStringLiteral("Big"), pattern(9000, 2));
    root->WriteStream(QStringLiteral("Alpha"), pattern(10, 3));
    root->WriteStream(QStringLiteral("Omega"), pattern(10, 4));
    root->CreateStorage(QStringLiteral("Item"))->WriteStream(QStringLiteral("A"), pattern(50, 5));
    return root;
}

} // namespace

// --- Files we write, as another reader sees them -----------------------------------------

TEST(CStorage, WrittenFileIsListedAndReadByOlefile)
{
    const QString path = freshDir(QStringLiteral("written")) + QStringLiteral("/doc.cfb");
    std::unique_ptr<CStorage> root = sampleTree();
    // Listed from memory before the save, so it does not depend on what the writer or either
    // reader does.
    const Listing expected = listOurs(*root);
    root->SaveAs(path);

    EXPECT_EQ(listWithOlefile(path), expected);
    EXPECT_EQ(listOurs(*CStorage::OpenTransacted(path)), expected);
    // Names keep their spelling through the file.
    EXPECT_EQ(CStorage::OpenTransacted(path)->Stat(QStringLiteral("contents"))->name, QStringLiteral("Contents"));
}

TEST(CStorage, RewritingAFileWeWroteGivesTheSameBytes)
{
    const QByteArray bytes = sampleTree()->SaveToBytes();
    // Opening and saving again must be an exact round trip, in layout as well as in content.
    EXPECT_EQ(CStorage::OpenFromBytes(bytes)->SaveToBytes(), bytes);
    // Two trees built separately give equal files, so nothing that varies between runs, such as a
    // time, may enter the output.
    EXPECT_EQ(sampleTree()->SaveToBytes(), bytes);
}

TEST(CStorage, StreamsNeedingExtraAllocationSectorsRoundTrip)
{
    // 8 MiB takes more FAT sectors than the header lists, so the DIFAT chain is written and read.
    const QString path = freshDir(QStringLiteral("large")) + QStringLiteral("/large.cfb");
    std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
    // 8 MiB is 16384 sectors of 512 bytes. At 128 entries per FAT sector that needs at least 128
    // FAT sectors, more than the 109 that fit in the header.
    root->WriteStream(QStringLiteral("Big"), pattern(8 << 20, 7));
    root->WriteStream(QStringLiteral("Small"), pattern(10, 8));
    const Listing expected = listOurs(*root);
    root->SaveAs(path);

    const QByteArray bytes = readFile(path);
    // Confirms from the header that the file really has the intended shape: more than 109 FAT
    // sectors, and at least one DIFAT sector in the count at 0x48. Otherwise the checks below
    // would pass without using the chain.
    ASSERT_GT(u32(bytes, 0x2C), 109u);
    ASSERT_GT(u32(bytes, 0x48), 0u);
    EXPECT_EQ(listWithOlefile(path), expected);
    EXPECT_EQ(listOurs(*CStorage::OpenFromBytes(bytes)), expected);

    QByteArray damaged = bytes;
    put32(damaged, 0x44, 0x7FFFFFF0); // first DIFAT sector far beyond the file
    expectOleError(STG_E_DOCFILECORRUPT, [&] { CStorage::OpenFromBytes(damaged); });
    // Starts again from the good bytes, so that just one thing is wrong at a time.
    damaged = bytes;
    put32(damaged, 0x48, 0); // DIFAT count too small for the FAT sectors
    expectOleError(STG_E_DOCFILECORRUPT, [&] { CStorage::OpenFromBytes(damaged); });
}

// --- Files other writers made ------------------------------------------------------------

TEST(CStorage, ReadsFilesFromOtherWritersAsOlefileDoes)
{
    // independent-v*.cfb come from make_fixtures.py, a writer of its own with balanced
    // sibling trees (v4: 4096-byte sectors); gsf-tool.cfb from libgsf's command-line tool.
    for (const char* name : {"independent-v3.cfb", "independent-v4.cfb", "gsf-tool.cfb"}) {
        SCOPED_TRACE(name);
        const QString path = fixturePath(QStringLiteral("storage/") + QLatin1String(name));
        const Listing expected = listWithOlefile(path);
        // Guards against a nearly empty listing, with which the comparison below would say little.
        ASSERT_GT(expected.size(), 3u);
        bool readOnly = true;
        const std::unique_ptr<CStorage> root = CStorage::OpenTransacted(path, &readOnly);
        EXPECT_EQ(listOurs(*root), expected);
    }
}

TEST(CStorage, ItemStorageSurvivesOpenAndSaveByteForByte)
{
    const QString dir = freshDir(QStringLiteral("item"));
    const QString path = dir + QStringLiteral("/doc.cfb");
    // The test writes to the file, so it works on a copy. QFile::copy carries the permissions over
    // as well, hence the chmod that follows: a read-only copy would open read-only.
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("storage/independent-v3.cfb")), path));
    ::chmod(QFile::encodeName(path).constData(), 0644);
    const Listing before = listWithOlefile(path);
    // Without a closing slash the prefix also matches the storage's own entry, so its class id is
    // compared along with its contents.
    const std::string itemPrefix = "Embedding 1";
    ASSERT_EQ(under(before, itemPrefix).size(), 6u);

    // Open, rewrite "Contents" as a document save does, commit.
    {
        bool readOnly = true;
        std::unique_ptr<CStorage> doc = CStorage::OpenTransacted(path, &readOnly);
        ASSERT_FALSE(readOnly);
        COleStreamFile file;
        // Replaces the existing stream in the storage in memory; the file on disk changes at
        // Commit.
        ASSERT_TRUE(file.CreateStream(*doc, QStringLiteral("Contents")));
        file.Write("new contents", 12);
        file.Close();
        doc->Commit();
    }
    Listing after = listWithOlefile(path);
    EXPECT_EQ(after["Contents"], "stream 12 " + sha256("new contents"));
    Listing unchanged = before;
    // "Contents" is the one entry meant to differ. With it taken out of both listings, the rest
    // must agree in names, sizes, hashes and class ids.
    unchanged.erase("Contents");
    after.erase("Contents");
    EXPECT_EQ(after, unchanged);

    // Save As into a new root: the item storage is copied over from the open document.
    {
        std::unique_ptr<CStorage> doc = CStorage::OpenTransacted(path);
        std::unique_ptr<CStorage> fresh = CStorage::CreateTemporary();
        fresh->WriteStream(QStringLiteral("Contents"), pattern(40, 9));
        // CopyTo fills a storage that already exists, so the target is created first. The class id
        // has to come along too, as the listings compared below include it.
        doc->OpenStorage(QStringLiteral("Embedding 1"))->CopyTo(*fresh->CreateStorage(QStringLiteral("Embedding 1")));
        fresh->SaveAs(dir + QStringLiteral("/copy.cfb"));
    }
    EXPECT_EQ(under(listWithOlefile(dir + QStringLiteral("/copy.cfb")), itemPrefix), under(before, itemPrefix));
}

// --- Opening -------------------------------------------------------------------------------

namespace {

// One combination of permissions for a folder and the document in it, with the way the open is
// expected to end.
struct OpenModeCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    enum { ReadWrite, ReadOnly, Denied } expected;
};

// The folder counts as well as the file: a writable document in a folder that takes no new files
// opens read-only.
const OpenModeCase kOpenModes[] = {
    {"writable", 0777, 0666, OpenModeCase::ReadWrite},
    {"file-read-only", 0777, 0444, OpenModeCase::ReadOnly},
    {"folder-read-only", 0555, 0666, OpenModeCase::ReadOnly},
    {"unreadable", 0777, 0000, OpenModeCase::Denied},
};

void prepareOpenModes(const QString& base)
{
    for (const OpenModeCase& c : kOpenModes) {
        const QString dir = base + u'/' + QLatin1String(c.name);
        QDir().mkpath(dir);
        sampleTree()->SaveAs(dir + QStringLiteral("/doc.cfb"));
        // The document is saved before its folder loses write permission. Setting the modes
        // explicitly also makes them independent of the process's umask.
        ASSERT_EQ(::chmod(QFile::encodeName(dir + QStringLiteral("/doc.cfb")).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), c.folderMode), 0);
    }
}

// Expects the folders from prepareOpenModes under the same base and leaves their restricted modes
// in place; the caller makes them writable again.
void checkOpenModes(const QString& base)
{
    for (const OpenModeCase& c : kOpenModes) {
        SCOPED_TRACE(c.name);
        const QString dir = base + u'/' + QLatin1String(c.name);
        const QString path = dir + QStringLiteral("/doc.cfb");
        if (c.expected == OpenModeCase::Denied) {
            expectOleError(STG_E_ACCESSDENIED, [&] { CStorage::OpenTransacted(path); });
            continue;
        }
        // Starts as the opposite of the expected answer, so the check fails if the open leaves the
        // flag unset.
        bool readOnly = c.expected != OpenModeCase::ReadOnly;
        std::unique_ptr<CStorage> doc = CStorage::OpenTransacted(path, &readOnly);
        EXPECT_EQ(readOnly, c.expected == OpenModeCase::ReadOnly);
        EXPECT_EQ(doc->IsReadOnly(), readOnly);
        EXPECT_EQ(listOurs(*doc), listOurs(*sampleTree()));

        const QByteArray before = readFile(path);
        // Changes in memory are allowed even on a read-only document; the refusal comes when they
        // are to be written.
        doc->WriteStream(QStringLiteral("Contents"), pattern(77, 6));
        if (readOnly) {
            expectOleError(STG_E_ACCESSDENIED, [&] { doc->Commit(); });
            expectOleError(STG_E_ACCESSDENIED, [&] { doc->SaveAs(path); }); // not replaced either
            // A refused save must leave the bytes as they were, and no extra file beside them.
            EXPECT_EQ(readFile(path), before);
            EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("doc.cfb")});
        } else {
            doc->Commit();
            EXPECT_EQ(CStorage::OpenTransacted(path)->ReadStream(QStringLiteral("Contents")), pattern(77, 6));
        }
    }
    // A save into a folder that takes no new files fails and leaves it as it was.
    const QString locked = base + QStringLiteral("/folder-read-only");
    expectOleError(STG_E_ACCESSDENIED, [&] { sampleTree()->SaveAs(locked + QStringLiteral("/new.cfb")); });
    expectOleError(STG_E_ACCESSDENIED, [&] { CStorage::CreateDocfile(locked + QStringLiteral("/new.cfb")); });
    EXPECT_EQ(folderEntries(locked), QStringList{QStringLiteral("doc.cfb")});
}

} // namespace

TEST(CStorage, OpensReadOnlyWhenTheFileOrItsFolderCannotBeWritten)
{
    // Permission bits do not hold back root, so the expected refusals would not occur under that
    // account.
    VELMET_RUN_AS_ORDINARY_USER();
    const QString base = freshDir(QStringLiteral("open-modes"));
    prepareOpenModes(base);
    checkOpenModes(base);
    makeOwnerWritable(base);
}

TEST(CStorage, OpenFailsWithTheStorageErrorForWhatIsNotADocument)
{
    const QString dir = freshDir(QStringLiteral("open-errors"));
    writeFile(dir + QStringLiteral("/text.txt"), "plain text, not a compound file");
    writeFile(dir + QStringLiteral("/empty.cfb"), QByteArray());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/fifo")).constData(), 0644), 0);
    {
        // Larger than we accept; sparse, so it costs no disk.
        QFile big(dir + QStringLiteral("/huge.cfb"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Begins with a real header, so the file is refused for its size and not for a missing
        // signature. Its length is one byte over the limit.
        big.write(sampleTree()->SaveToBytes().left(512));
        ASSERT_TRUE(big.resize(CStorage::kMaxFileSize + 1));
    }

    // A missing file and a missing folder give different codes, and so do things that are not
    // regular files and regular files with the wrong content.
    const struct {
        QString path;
        SCODE expected;
    } cases[] = {
        {dir + QStringLiteral("/missing.cfb"), STG_E_FILENOTFOUND},
        {dir + QStringLiteral("/no-folder/doc.cfb"), STG_E_PATHNOTFOUND},
        {dir, STG_E_ACCESSDENIED},                                   // a folder
        {dir + QStringLiteral("/fifo"), STG_E_ACCESSDENIED},         // must not block
        {QStringLiteral("/dev/zero"), STG_E_ACCESSDENIED},           // must not read forever
        {dir + QStringLiteral("/text.txt"), STG_E_FILEALREADYEXISTS}, // exists, not a storage
        {dir + QStringLiteral("/empty.cfb"), STG_E_FILEALREADYEXISTS},
        {dir + QStringLiteral("/huge.cfb"), STG_E_DOCFILETOOLARGE},
        {QString(), STG_E_INVALIDNAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        expectOleError(c.expected, [&] { CStorage::OpenTransacted(c.path); });
    }
}

// --- Saving --------------------------------------------------------------------------------

TEST(CStorage, InterruptedSaveLeavesThePreviousFileUntouched)
{
    const QString dir = freshDir(QStringLiteral("interrupted"));
    const QString path = dir + QStringLiteral("/doc.cfb");
    sampleTree()->SaveAs(path);
    const QByteArray before = readFile(path);
    const QStringList entries = folderEntries(dir);

    std::unique_ptr<CStorage> doc = CStorage::OpenTransacted(path);
    doc->WriteStream(QStringLiteral("Contents"), pattern(20000, 9));
    // The size of the whole file that Commit would write, used below to place failures in its
    // middle and at its last byte.
    const qint64 newSize = doc->SaveToBytes().size();
    // Fails before the first byte, after one, just before, at and after the end of the 512-byte
    // header, at a later sector boundary, halfway, and one byte short of the end.
    for (const qint64 failAfter : {qint64(0), qint64(1), qint64(511), qint64(512), qint64(513), qint64(4096),
                                   newSize / 2, newSize - 1}) {
        SCOPED_TRACE(failAfter);
        {
            const InjectedWriteFailure failure(failAfter);
            // The document keeps its changes after a failed commit, so each round tries to write
            // the same new content again.
            expectOleError(STG_E_WRITEFAULT, [&] { doc->Commit(); });
        }
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(folderEntries(dir), entries); // nothing left behind
    }

    // A Save As to a new name that fails creates no file.
    {
        // 1000 bytes is well short of the document, whose "Contents" alone has 20000, so the save
        // stops in the middle.
        const InjectedWriteFailure failure(1000);
        expectOleError(STG_E_WRITEFAULT, [&] { doc->SaveAs(dir + QStringLiteral("/other.cfb")); });
    }
    EXPECT_EQ(folderEntries(dir), entries);
    // A failed SaveAs does not rebind the document: it keeps its old path, and the commit below
    // goes there.
    EXPECT_EQ(doc->GetPath(), QFileInfo(path).absoluteFilePath());

    // Enough bytes allowed: the save goes through (the hook counts what it lets pass).
    {
        // The failed attempts have cost the document nothing: once the hook allows enough bytes,
        // the pending change is written in full.
        const InjectedWriteFailure failure(2 * newSize);
        doc->Commit();
    }
    EXPECT_EQ(readFile(path), doc->SaveToBytes());
}

TEST(CStorage, SaveFailsCleanlyWhereNoFileCanBeWritten)
{
    const QString dir = freshDir(QStringLiteral("save-errors"));
    QDir().mkpath(dir + QStringLiteral("/a-folder"));
    const struct {
        QString path;
        SCODE expected;
    } cases[] = {
        {dir + QStringLiteral("/missing/doc.cfb"), STG_E_PATHNOTFOUND},
        {dir + QStringLiteral("/a-folder"), STG_E_ACCESSDENIED},
        {QString(), STG_E_INVALIDNAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::unique_ptr<CStorage> root = sampleTree();
        expectOleError(c.expected, [&] { root->SaveAs(c.path); });
        // The root started without a path, and a failed save must not give it one.
        EXPECT_TRUE(root->GetPath().isEmpty());
        // CreateDocfile reports the same errors at once, although it writes no file before the
        // first commit.
        expectOleError(c.expected, [&] { CStorage::CreateDocfile(c.path); });
    }
    EXPECT_EQ(folderEntries(dir), QStringList{QStringLiteral("a-folder")});
}

TEST(CStorage, TemporaryAndNewRootsReachTheDiskOnlyWhenSaved)
{
    const QString dir = freshDir(QStringLiteral("roots"));

    std::unique_ptr<CStorage> temp = CStorage::CreateTemporary();
    EXPECT_TRUE(temp->IsRoot());
    EXPECT_TRUE(temp->GetPath().isEmpty());
    temp->WriteStream(QStringLiteral("Contents"), pattern(10, 1));
    temp->Commit(); // nothing to write to
    EXPECT_TRUE(folderEntries(dir).isEmpty());
    // SaveAs binds the root to this path, which is what lets the next Commit write to disk.
    temp->SaveAs(dir + QStringLiteral("/saved.cfb"));
    temp->WriteStream(QStringLiteral("Contents"), pattern(11, 2));
    temp->Commit(); // now bound to the file
    EXPECT_EQ(CStorage::OpenTransacted(dir + QStringLiteral("/saved.cfb"))->ReadStream(QStringLiteral("Contents")),
              pattern(11, 2));

    // Reserves a path for a new document without creating the file; that happens with the first
    // Commit.
    std::unique_ptr<CStorage> created = CStorage::CreateDocfile(dir + QStringLiteral("/created.cfb"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/created.cfb")));
    created->WriteStream(QStringLiteral("Contents"), pattern(12, 3));
    created->Commit();
    EXPECT_EQ(CStorage::OpenTransacted(dir + QStringLiteral("/created.cfb"))->ReadStream(QStringLiteral("Contents")),
              pattern(12, 3));

    // A copy leaves the root where it was.
    created->SaveCopyAs(dir + QStringLiteral("/copy.cfb"));
    // SaveCopyAs writes the same bytes elsewhere without rebinding, so later commits still go to
    // created.cfb.
    EXPECT_EQ(created->GetPath(), QFileInfo(dir + QStringLiteral("/created.cfb")).absoluteFilePath());
    EXPECT_EQ(readFile(dir + QStringLiteral("/copy.cfb")), readFile(dir + QStringLiteral("/created.cfb")));

    // Sub-storages commit with their root, not on their own.
    expectOleError(STG_E_INVALIDFUNCTION, [&] { created->CreateStorage(QStringLiteral("Sub"))->SaveAs(dir + "/x.cfb"); });
}

TEST(CStorage, SavePreservesTheFilesPermissions)
{
    const QString path = freshDir(QStringLiteral("permissions")) + QStringLiteral("/doc.cfb");
    sampleTree()->SaveAs(path);
    // A mode set by hand after the first save, so that the commit has to carry over the existing
    // file's permissions and not those of a newly made file.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    std::unique_ptr<CStorage> doc = CStorage::OpenTransacted(path);
    doc->WriteStream(QStringLiteral("Contents"), pattern(5, 5));
    doc->Commit();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // st_mode also holds the file type; the mask leaves just the permission bits.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

TEST(CStorage, RefusesToWriteWhatCouldNotBeReadBack)
{
    // One storage with more siblings than the reader follows in one chain.
    std::unique_ptr<CStorage> wide = CStorage::CreateTemporary();
    // Creates exactly kMaxTreeDepth siblings, one more than can be written. Removing a single one
    // below is enough for the save and the reopening to succeed.
    for (int i = 0; i < CompoundFileCheck::kMaxTreeDepth; ++i)
        wide->WriteStream(QStringLiteral("S%1").arg(i), QByteArray(1, 'x'));
    expectOleError(STG_E_DOCFILETOOLARGE, [&] { wide->SaveToBytes(); });
    wide->DestroyElement(QStringLiteral("S0"));
    EXPECT_EQ(CStorage::OpenFromBytes(wide->SaveToBytes())->EnumElements().size(),
              size_t(CompoundFileCheck::kMaxTreeDepth - 1));

    // Storages nested deeper than the reader accepts.
    auto nested = [](int depth) {
        // Builds depth storages, each inside the one before, with a stream in the innermost.
        // Returning the root keeps the whole tree alive after the inner handles are gone.
        std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
        std::shared_ptr<CStorage> s = root->CreateStorage(QStringLiteral("S0"));
        for (int i = 1; i < depth; ++i)
            s = s->CreateStorage(QStringLiteral("S%1").arg(i));
        s->WriteStream(QStringLiteral("Leaf"), QByteArray("leaf"));
        return root;
    };
    expectOleError(STG_E_DOCFILETOOLARGE, [&] { nested(CompoundFileCheck::kMaxNesting + 1)->SaveToBytes(); });
    const QByteArray deepest = nested(CompoundFileCheck::kMaxNesting)->SaveToBytes();
    // The root is a temporary that is destroyed at the end of this statement, so the sub-storage
    // must keep its part of the tree alive by itself.
    std::shared_ptr<CStorage> s = CStorage::OpenFromBytes(deepest)->OpenStorage(QStringLiteral("S0"));
    for (int i = 1; i < CompoundFileCheck::kMaxNesting; ++i)
        s = s->OpenStorage(QStringLiteral("S%1").arg(i));
    EXPECT_EQ(s->ReadStream(QStringLiteral("Leaf")), QByteArray("leaf"));
}

// --- Damaged and hostile input ---------------------------------------------------------------

TEST(CStorage, DamagedFilesRaiseTheStorageError)
{
    const QByteArray good = damageBase()->SaveToBytes();
    // The undamaged bytes must open, so that each failure below comes from the damage alone.
    ASSERT_NO_THROW(CStorage::OpenFromBytes(good));
    // Refers to good, which is not modified, so the cases find their offsets in the intact file
    // even though they write to a copy.
    const Layout layout(good);
    ASSERT_EQ(layout.dirSectors.size() * 4 >= 7, true);

    using Mutation = std::function<void(QByteArray&)>;
    // Makes a mutation that overwrites one 32-bit field of a named directory entry. Offsets 0x44
    // and 0x48 are the sibling links, 0x4C the child link, 0x74 the first sector and 0x78 the
    // size. The arguments are captured by value because the mutation runs after this call has
    // returned.
    const auto setEntry32 = [&](const char* name, int field, quint32 v) {
        return [&layout, name, field, v](QByteArray& b) { put32(b, layout.entry(QLatin1String(name)) + field, v); };
    };
    // The expected code depends on how far the reader gets. Without the signature the data is no
    // storage at all, a short or unusable header is an invalid header, and faults found behind a
    // valid header count as corruption.
    const struct {
        const char* what;
        Mutation mutate;
        SCODE expected;
    } cases[] = {
        {"empty", [](QByteArray& b) { b.clear(); }, STG_E_FILEALREADYEXISTS},
        {"no signature", [](QByteArray& b) { b = "plain text, not a compound file"; }, STG_E_FILEALREADYEXISTS},
        {"signature only", [](QByteArray& b) { b.truncate(8); }, STG_E_INVALIDHEADER},
        {"header cut short", [](QByteArray& b) { b.truncate(300); }, STG_E_INVALIDHEADER},
        {"header only", [](QByteArray& b) { b.truncate(512); }, STG_E_DOCFILECORRUPT},
        {"cut in half", [](QByteArray& b) { b.truncate(b.size() / 2); }, STG_E_DOCFILECORRUPT},
        {"last byte missing", [](QByteArray& b) { b.chop(1); }, STG_E_DOCFILECORRUPT},
        {"byte order", [](QByteArray& b) { put16(b, 0x1C, 0xFEFF); }, STG_E_INVALIDHEADER},
        {"sector shift 30", [](QByteArray& b) { put16(b, 0x1E, 30); }, STG_E_INVALIDHEADER},
        {"sector shift 7", [](QByteArray& b) { put16(b, 0x1E, 7); }, STG_E_INVALIDHEADER},
        {"mini sector shift", [](QByteArray& b) { put16(b, 0x20, 9); }, STG_E_INVALIDHEADER},
        {"mini stream cutoff", [](QByteArray& b) { put32(b, 0x38, 0); }, STG_E_INVALIDHEADER},
        {"FAT sector count huge", [](QByteArray& b) { put32(b, 0x2C, 0xFFFFFFFF); }, STG_E_DOCFILECORRUPT},
        {"FAT sector count zero", [](QByteArray& b) { put32(b, 0x2C, 0); }, STG_E_DOCFILECORRUPT},
        {"FAT sector count beyond the file",
         [](QByteArray& b) { put32(b, 0x2C, quint32(b.size() / 512)); }, STG_E_DOCFILECORRUPT},
        {"FAT sector beyond the file", [](QByteArray& b) { put32(b, 0x4C, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT},
        {"directory beyond the file", [](QByteArray& b) { put32(b, 0x30, 0x00FFFFFF); }, STG_E_DOCFILECORRUPT},
        {"no directory", [](QByteArray& b) { put32(b, 0x30, 0xFFFFFFFE); }, STG_E_DOCFILECORRUPT},
        {"directory chain loops",
         [&layout](QByteArray& b) { put32(b, layout.fatEntryOffset(layout.dirSectors[0]), layout.dirSectors[0]); },
         STG_E_DOCFILECORRUPT},
        {"root not a root", [&layout](QByteArray& b) { b[layout.entryOffset(0) + 0x42] = 1; }, STG_E_DOCFILECORRUPT},
        {"root with a sibling", [&layout](QByteArray& b) { put32(b, layout.entryOffset(0) + 0x48, 1); },
         STG_E_DOCFILECORRUPT},
        {"link back to the root", setEntry32("Contents", 0x44, 0), STG_E_DOCFILECORRUPT},
        {"entry linked to itself",
         [&layout](QByteArray& b) {
             const quint32 e = layout.entryIndex(QStringLiteral("Contents"));
             // The right-hand sibling link now names the entry itself, so following the links
             // would not end.
             put32(b, layout.entryOffset(e) + 0x48, e);
         },
         STG_E_DOCFILECORRUPT},
        {"link beyond the directory", setEntry32("Contents", 0x44, 100000), STG_E_DOCFILECORRUPT},
        {"unknown entry type", [&layout](QByteArray& b) { b[layout.entry(QStringLiteral("Contents")) + 0x42] = 7; },
         STG_E_DOCFILECORRUPT},
        {"stream larger than the file", setEntry32("Big", 0x78, 0x7FFFFFFF), STG_E_DOCFILECORRUPT},
        {"streams together larger than the file",
         [&layout](QByteArray& b) { put32(b, layout.entry(QStringLiteral("Contents")) + 0x78, quint32(b.size() - 100)); },
         STG_E_DOCFILECORRUPT},
        {"stream with children", setEntry32("Contents", 0x4C, 1), STG_E_DOCFILECORRUPT},
        {"name without terminator",
         [&layout](QByteArray& b) { put16(b, layout.entry(QStringLiteral("Contents")) + 0x40, 16); },
         STG_E_DOCFILECORRUPT},
        {"empty name", [&layout](QByteArray& b) { put16(b, layout.entry(QStringLiteral("Contents")) + 0x40, 2); },
         STG_E_DOCFILECORRUPT},
        {"odd name length",
         [&layout](QByteArray& b) { put16(b, layout.entry(QStringLiteral("Contents")) + 0x40, 17); },
         STG_E_DOCFILECORRUPT},
        {"name too long", [&layout](QByteArray& b) { put16(b, layout.entry(QStringLiteral("Contents")) + 0x40, 66); },
         STG_E_DOCFILECORRUPT},
        {"lone surrogate in a name",
         [&layout](QByteArray& b) { put16(b, layout.entry(QStringLiteral("Contents")), 0xD800); },
         STG_E_DOCFILECORRUPT},
        {"names equal but for case",
         [&layout](QByteArray& b) {
             const qint64 off = layout.entry(QStringLiteral("Omega"));
             // As long as "Omega", so the length field can stay as it is. The result differs from
             // the existing "Alpha" in case alone, and names are compared without regard to case.
             const QString alpha = QStringLiteral("ALPHA");
             for (int i = 0; i < alpha.size(); ++i)
                 put16(b, off + 2 * i, alpha[i].unicode());
         },
         STG_E_DOCFILECORRUPT},
        {"big stream's chain cut short",
         [&layout](QByteArray& b) {
             // Marks the sector after the first as missing: the 9000 bytes need 18 sectors of 512,
             // but the chain now has one.
             const quint32 first = u32(b, layout.entry(QStringLiteral("Big")) + 0x74);
             put32(b, layout.fatEntryOffset(first), 0xFFFFFFFF);
         },
         STG_E_DOCFILECORRUPT},
        {"big stream starts beyond the file", setEntry32("Big", 0x74, 0x00FFFFFF), STG_E_DOCFILECORRUPT},
        {"small stream's chain cut short",
         [&layout](QByteArray& b) {
             const quint32 first = u32(b, layout.entry(QStringLiteral("Contents")) + 0x74);
             // 0x3C names the first mini FAT sector. The small streams use few 64-byte mini
             // sectors, so the entry is found in that one. The 100 bytes of "Contents" need two of
             // them, and the chain now ends after the first.
             const quint32 miniFat = u32(b, 0x3C);
             put32(b, Layout::sectorOffset(miniFat) + 4 * first, 0xFFFFFFFF);
         },
         STG_E_DOCFILECORRUPT},
        {"mini stream beyond the file", [&layout](QByteArray& b) { put32(b, layout.entryOffset(0) + 0x74, 0x00FFFFFF); },
         STG_E_DOCFILECORRUPT},
    };
    // Spans the whole loop, so a message printed for any of the damaged files shows in the single
    // check at the end.
    StderrCapture stderrCapture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case; the first write to it separates it from good.
        QByteArray bytes = good;
        c.mutate(bytes);
        expectOleError(c.expected, [&] { CStorage::OpenFromBytes(bytes); });
    }
    EXPECT_EQ(stderrCapture.Finish(), QByteArray());
}

TEST(CStorage, HostileDirectoryShapesAreRefusedBeforeTheyCostStackOrTime)
{
    const QString dir = freshDir(QStringLiteral("shapes"));
    // The files are made by the script because SaveToBytes itself refuses trees beyond the limits,
    // so the reader's checks could not be reached through our own writer.
    const QString script = fixturePath(QStringLiteral("storage/make_fixtures.py"));
    // The limits are tried from both sides: one short of the chain limit and ten over it, and the
    // nesting limit itself and one over it.
    const struct {
        const char* kind;
        int count;
        SCODE expected; // 0: opens, with every stream there
    } cases[] = {
        {"chain", CompoundFileCheck::kMaxTreeDepth - 1, 0},
        {"chain", CompoundFileCheck::kMaxTreeDepth + 10, STG_E_DOCFILETOOLARGE},
        {"wide", 2000, 0},
        {"wide", CompoundFileCheck::kMaxEntries, STG_E_DOCFILETOOLARGE},
        {"nest", CompoundFileCheck::kMaxNesting, 0},
        {"nest", CompoundFileCheck::kMaxNesting + 1, STG_E_DOCFILETOOLARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.count));
        const QString path = dir + QStringLiteral("/%1-%2.cfb").arg(QLatin1String(c.kind)).arg(c.count);
        runPython({script, QLatin1String(c.kind), QString::number(c.count), path});
        if (c.expected != 0) {
            expectOleError(c.expected, [&] { CStorage::OpenTransacted(path); });
            continue;
        }
        // Needed just where the open succeeds. Finish() is called before the tree is inspected, so
        // the capture covers the open alone.
        StderrCapture stderrCapture;
        const std::unique_ptr<CStorage> root = CStorage::OpenTransacted(path);
        EXPECT_EQ(stderrCapture.Finish(), QByteArray());
        // A "nest" file has its streams at the bottom, so the full listing is counted: with 3
        // storages it would have 3 + 2 entries. The other shapes put everything directly under the
        // root.
        if (QLatin1String(c.kind) == QLatin1String("nest"))
            EXPECT_EQ(listOurs(*root).size(), size_t(c.count + 2)); // root, storages, leaf
        else
            EXPECT_EQ(root->EnumElements().size(), size_t(c.count));
    }
}

TEST(CStorage, LibraryMessagesGoToOurLogCategoryNeverToStderr)
{
    QByteArray bytes = damageBase()->SaveToBytes();
    {
        const Layout layout(bytes);
        // The offset comes from the layout of these same bytes and is worked out before put32
        // changes them. The chain of "Big" then ends after its first sector.
        const quint32 first = u32(bytes, layout.entry(QStringLiteral("Big")) + 0x74);
        put32(bytes, layout.fatEntryOffset(first), 0xFFFFFFFF); // libgsf warns about the chain's end
    }

    // Static because the message handler is a plain function pointer, so its lambda cannot capture
    // locals. It is cleared below in case the test runs more than once in a process.
    static QStringList captured;
    captured.clear();
    StderrCapture stderrCapture;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        captured << QLatin1String(context.category ? context.category : "") + QStringLiteral(": ") + text;
    });

    // Off by default: nothing at all.
    expectOleError(STG_E_DOCFILECORRUPT, [&] { CStorage::OpenFromBytes(bytes); });
    // Copied before logging is switched on, so that the messages of the two opens can be judged
    // separately.
    const QStringList quiet = captured;
    // Switched on: the library's warning arrives in our category.
    QLoggingCategory::setFilterRules(QStringLiteral("velmet.storage.gsf.debug=true"));
    expectOleError(STG_E_DOCFILECORRUPT, [&] { CStorage::OpenFromBytes(bytes); });
    QLoggingCategory::setFilterRules(QString());

    // The handler and stderr are both put back before the checks, so that reporting a failure is
    // not caught itself.
    qInstallMessageHandler(previous);
    const QByteArray onStderr = stderrCapture.Finish();

    EXPECT_TRUE(quiet.isEmpty()) << quiet.join(u'\n').toStdString();
    // With no message at all, the loop below would have nothing to check.
    ASSERT_FALSE(captured.isEmpty());
    for (const QString& line : captured)
        EXPECT_TRUE(line.startsWith(QLatin1String("velmet.storage.gsf: libgsf"))) << line.toStdString();
    EXPECT_EQ(onStderr, QByteArray());
}

// --- The tree in memory --------------------------------------------------------------------

TEST(CStorage, NamesAreCheckedAndLookedUpIgnoringCase)
{
    std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
    // A name may have 31 characters, since the format gives it 32 units with the closing zero.
    // Control characters such as the one in kOle are accepted, while separators, "!", ":" and the
    // zero character are not.
    const struct {
        QString name;
        bool valid;
    } names[] = {
        {QStringLiteral("Contents"), true},
        {QString(31, u'n'), true},
        {kOle, true},
        {QStringLiteral("圖片 資料"), true},
        {QString(), false},
        {QString(32, u'n'), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a:b"), false},
        {QStringLiteral("a!b"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name.toStdString());
        if (n.valid) {
            // The second argument allows an existing element to be replaced. The stream then takes
            // the storage's place, so after the loop each valid name is a stream holding "x".
            root->CreateStorage(n.name, true);
            root->WriteStream(n.name, QByteArray("x")); // replaces the storage
            continue;
        }
        expectOleError(STG_E_INVALIDNAME, [&] { root->WriteStream(n.name, QByteArray("x")); });
        expectOleError(STG_E_INVALIDNAME, [&] { root->CreateStorage(n.name); });
        // Relies on the first row having created "Contents"; the new name is what must be refused
        // here.
        expectOleError(STG_E_INVALIDNAME, [&] { root->RenameElement(QStringLiteral("Contents"), n.name); });
    }

    EXPECT_EQ(root->ReadStream(QStringLiteral("CONTENTS")), QByteArray("x"));
    // Without the replace argument an existing element stands in the way, even one spelled with
    // other case.
    expectOleError(STG_E_FILEALREADYEXISTS, [&] { root->CreateStorage(QStringLiteral("contents")); });
    // Replacing keeps one element, under the new spelling.
    root->CreateStorage(QStringLiteral("contents"), true);
    EXPECT_EQ(root->Stat(QStringLiteral("Contents"))->name, QStringLiteral("contents"));
    EXPECT_EQ(root->Stat(QStringLiteral("Contents"))->type, CStorage::STGTY_STORAGE);
    // The element exists but is now a storage, and asking for it as a stream reports it as not
    // found.
    expectOleError(STG_E_FILENOTFOUND, [&] { root->ReadStream(QStringLiteral("contents")); });

    // The new name matches the element itself when case is ignored; that must not count as a clash
    // with another element.
    root->RenameElement(QStringLiteral("CONTENTS"), QStringLiteral("Contents")); // case only
    EXPECT_EQ(root->Stat(QStringLiteral("contents"))->name, QStringLiteral("Contents"));
    // In upper case the name still equals the kOle stream, so this is a clash with a different
    // element.
    expectOleError(STG_E_FILEALREADYEXISTS, [&] { root->RenameElement(QStringLiteral("Contents"), kOle.toUpper()); });
    expectOleError(STG_E_FILENOTFOUND, [&] { root->RenameElement(QStringLiteral("missing"), QStringLiteral("x")); });
    expectOleError(STG_E_FILENOTFOUND, [&] { root->DestroyElement(QStringLiteral("missing")); });
    // The reverse of the case above: a stream asked for as a storage is also reported as not
    // found.
    expectOleError(STG_E_FILENOTFOUND, [&] { root->OpenStorage(kOle); });

    const size_t before = root->EnumElements().size();
    root->DestroyElement(QStringLiteral("CONTENTS"));
    EXPECT_EQ(root->EnumElements().size(), before - 1);
    EXPECT_FALSE(root->Stat(QStringLiteral("Contents")).has_value());
}

TEST(CStorage, CopyToMergesStoragesAndReplacesStreams)
{
    std::unique_ptr<CStorage> source = sampleTree();
    std::unique_ptr<CStorage> dest = CStorage::CreateTemporary();
    dest->WriteStream(QStringLiteral("Contents"), pattern(5, 1));          // replaced
    dest->CreateStorage(QStringLiteral("Under"));                          // a storage where a stream comes
    const std::shared_ptr<CStorage> item = dest->CreateStorage(QStringLiteral("EMBEDDING 1"));
    item->WriteStream(QStringLiteral("Extra"), pattern(3, 3));             // kept: storages merge
    dest->WriteStream(QStringLiteral("Own"), pattern(4, 4));               // untouched

    source->CopyTo(*dest);
    // The result should be everything from the source plus the two things that existed in the
    // destination alone.
    Listing expected = listOurs(*source);
    expected["Embedding 1/Extra"] = "stream 3 " + sha256(pattern(3, 3));
    expected["Own"] = "stream 4 " + sha256(pattern(4, 4));
    Listing got = listOurs(*dest);
    // The merged storage keeps the destination's spelling.
    for (auto it = got.begin(); it != got.end();) {
        if (it->first.rfind("EMBEDDING 1", 0) == 0) {
            // Moves the key to the source's spelling; 11 is the length of "EMBEDDING 1". Inserting
            // into a map leaves the iterator valid, and the new key no longer matches the
            // upper-case prefix if the loop reaches it.
            got["Embedding 1" + it->first.substr(11)] = it->second;
            it = got.erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_EQ(got, expected);

    // The copy is independent of the source.
    source->OpenStorage(QStringLiteral("Embedding 1"))->WriteStream(kOle, pattern(1, 1));
    EXPECT_EQ(dest->OpenStorage(QStringLiteral("Embedding 1"))->ReadStream(kOle), pattern(20, 2));

    // Into one of its own sub-storages: copies what was there, once.
    const std::shared_ptr<CStorage> inner = source->OpenStorage(QStringLiteral("Blank"));
    // The target is part of what is copied, so the contents have to be fixed before writing
    // starts. Otherwise the copy would keep finding its own output.
    source->CopyTo(*inner);
    EXPECT_EQ(inner->ReadStream(QStringLiteral("Contents")), pattern(300, 1));
    // "Blank" was empty when the copy began, so its copy is empty too.
    EXPECT_TRUE(inner->OpenStorage(QStringLiteral("Blank"))->EnumElements().empty());
}

// --- The stream file -------------------------------------------------------------------------

TEST(COleStreamFile, ReadsWritesAndSeeksInTheStorageStream)
{
    std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
    COleStreamFile file;
    ASSERT_TRUE(file.CreateStream(*root, QStringLiteral("Contents")));
    EXPECT_EQ(file.GetFilePath(), QStringLiteral("Contents"));
    file.Write("hello", 5);
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray("hello")); // in the storage at once

    // Past the end: the gap reads as zeros.
    EXPECT_EQ(file.Seek(3, CFile::end), 8u);
    file.Write("!", 1);
    // The length is given because the expected text contains zeros, at which a plain literal would
    // end.
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray("hello\0\0\0!", 9));
    EXPECT_EQ(file.GetLength(), 9u);

    // 9 - 4 = 5, the start of the zero-filled gap. A read asking for 16 bytes then gets the 4 that
    // remain, and the next one gets 0, which is the sign of the end and not an error.
    EXPECT_EQ(file.Seek(-4, CFile::current), 5u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 4u);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("\0\0\0!", 4));
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);

    file.SetLength(2);
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray("he"));
    // Growing a stream again fills it with zeros; the bytes cut off before do not come back.
    file.SetLength(4);
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray("he\0\0", 4));

    // A copy taken earlier does not change.
    const QByteArray snapshot = root->ReadStream(QStringLiteral("Contents"));
    file.SeekToBegin();
    file.Write("HE", 2);
    EXPECT_EQ(snapshot, QByteArray("he\0\0", 4));
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray("HE\0\0", 4));

    // Another file on the same stream sees the writes.
    COleStreamFile reader;
    ASSERT_TRUE(reader.OpenStream(*root, QStringLiteral("CONTENTS"), CFile::modeRead));
    // Opened in upper case, but the path reports the element's stored spelling.
    EXPECT_EQ(reader.GetFilePath(), QStringLiteral("Contents"));
    EXPECT_EQ(reader.GetLength(), 4u);
}

TEST(COleStreamFile, FailuresRaiseTheFileError)
{
    std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
    root->WriteStream(QStringLiteral("Contents"), QByteArray("abc"));
    root->CreateStorage(QStringLiteral("Item"));

    // Used for all the failing opens in a row; none of them may leave it open, which IsOpen()
    // confirms after the last.
    COleStreamFile file;
    CFileException error;
    EXPECT_FALSE(file.OpenStream(*root, QStringLiteral("Missing"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(file.OpenStream(*root, QStringLiteral("Item"), CFile::modeRead, &error)); // a storage
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // Without modeCreate an existing stream is not replaced, and the attempt is reported as access
    // denied.
    EXPECT_FALSE(file.CreateStream(*root, QStringLiteral("Contents"), CFile::modeReadWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(file.CreateStream(*root, QStringLiteral("a/b"), CFile::modeReadWrite | CFile::modeCreate, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    // A stream has no path on disk, so the ordinary Open is refused whatever the path; OpenStream
    // and CreateStream are the ways in.
    EXPECT_FALSE(file.Open(QStringLiteral("/tmp/x"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::invalidFile);
    EXPECT_FALSE(file.IsOpen());

    // The counterpart of expectOleError for the file class, whose failures after opening are
    // thrown and not returned.
    auto expectCause = [](int cause, const std::function<void()>& f) {
        try {
            f();
            ADD_FAILURE() << "no CFileException";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, cause);
        }
    };
    char buf[4];
    // The opens above have all failed, so these calls meet a file that is not open.
    expectCause(CFileException::invalidFile, [&] { file.Read(buf, 1); });
    expectCause(CFileException::invalidFile, [&] { file.GetLength(); });

    ASSERT_TRUE(file.OpenStream(*root, QStringLiteral("Contents"), CFile::modeRead));
    expectCause(CFileException::accessDenied, [&] { file.Write("x", 1); });
    expectCause(CFileException::accessDenied, [&] { file.SetLength(0); });
    expectCause(CFileException::badSeek, [&] { file.Seek(-1, CFile::begin); });
    expectCause(CFileException::badSeek, [&] { file.Seek(std::numeric_limits<LONGLONG>::max(), CFile::current); });
    // The offset is harmless here; the unknown starting point 7 is what gets refused.
    expectCause(CFileException::badSeek, [&] { file.Seek(0, 7); });
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray("abc"));

    ASSERT_TRUE(file.OpenStream(*root, QStringLiteral("Contents"), CFile::modeReadWrite));
    // Moving to the size limit itself is accepted. One byte written there would exceed the limit,
    // so the write fails, and the stream must not have grown towards that position.
    file.Seek(CStorage::kMaxFileSize, CFile::begin);
    expectCause(CFileException::diskFull, [&] { file.Write("x", 1); });
    expectCause(CFileException::diskFull, [&] { file.SetLength(ULONGLONG(CStorage::kMaxFileSize) + 1); });
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray("abc"));
}

TEST(COleStreamFile, CreateModesReplaceOrKeepTheStream)
{
    std::unique_ptr<CStorage> root = CStorage::CreateTemporary();
    root->WriteStream(QStringLiteral("Contents"), QByteArray("old"));
    COleStreamFile file;
    // modeNoTruncate keeps the three old bytes; the same call with its default mode, below,
    // empties the stream.
    ASSERT_TRUE(file.CreateStream(*root, QStringLiteral("Contents"),
                                  CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate));
    EXPECT_EQ(file.GetLength(), 3u);
    ASSERT_TRUE(file.CreateStream(*root, QStringLiteral("Contents"))); // modeCreate: replaced
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(root->ReadStream(QStringLiteral("Contents")), QByteArray());
    file.Close();
    root->CreateStorage(QStringLiteral("Item"));
    ASSERT_TRUE(file.CreateStream(*root, QStringLiteral("Item"))); // an element of another kind too
    EXPECT_EQ(root->Stat(QStringLiteral("Item"))->type, CStorage::STGTY_STREAM);
}

TEST(COleStreamFile, NothingReachesTheDiskBeforeCommit)
{
    const QString path = freshDir(QStringLiteral("stream-commit")) + QStringLiteral("/doc.cfb");
    sampleTree()->SaveAs(path);
    const QByteArray before = readFile(path);
    std::unique_ptr<CStorage> doc = CStorage::OpenTransacted(path);
    {
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(*doc, QStringLiteral("Contents")));
        CArchive ar(&file, CArchive::store);
        ar << DWORD(0x12345678) << CString(QStringLiteral("文件"));
        // Pushes the archive's buffered data into the stream file before the file is flushed.
        // Flushing in turn goes no further than the storage in memory.
        ar.Close();
        file.Flush();
        EXPECT_EQ(readFile(path), before);
    }
    // The stream file has been closed by the end of its scope, so the commit sees the finished
    // stream.
    doc->Commit();

    std::unique_ptr<CStorage> reopened = CStorage::OpenTransacted(path);
    COleStreamFile file;
    ASSERT_TRUE(file.OpenStream(*reopened, QStringLiteral("Contents"), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    DWORD value = 0;
    CString text;
    // Read in the order in which the values were stored; the archive holds no names to match them
    // by.
    ar >> value >> text;
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(QString(text), QStringLiteral("文件"));
}

// --- Threads ---------------------------------------------------------------------------------

TEST(CStorageThread, ParallelOpensAndSavesStayApart)
{
    const QString dir = freshDir(QStringLiteral("threads"));
    const QByteArray shared = sampleTree()->SaveToBytes();
    const Listing expected = listOurs(*sampleTree());
    constexpr int kThreads = 6;
    // Separate ints can be written by several threads at once. The packed bits of a vector<bool>
    // would share memory between threads.
    std::vector<int> ok(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // rest is shared by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            try {
                // The threads read the same bytes, but each one builds and changes a tree of its
                // own and saves it to its own file.
                std::unique_ptr<CStorage> root = CStorage::OpenFromBytes(shared);
                // Length and content both depend on the thread, so data that strayed from one
                // thread to another would be noticed.
                root->WriteStream(QStringLiteral("Thread"), pattern(5000 + t, t));
                const QString path = dir + QStringLiteral("/t%1.cfb").arg(t);
                root->SaveAs(path);
                std::unique_ptr<CStorage> back = CStorage::OpenTransacted(path);
                ok[size_t(t)] = back->ReadStream(QStringLiteral("Thread")) == pattern(5000 + t, t)
                    && back->ReadStream(QStringLiteral("Contents")) == pattern(300, 1);
            } catch (const COleException&) {
                // An exception leaving a thread's function would end the whole process, so a
                // storage error is turned into a failed result and reported after the join.
                ok[size_t(t)] = 0;
            }
        });
    }
    // The results are looked at after all threads have ended, so no lock is needed for ok.
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(ok[size_t(t)]) << "thread " << t;
}
