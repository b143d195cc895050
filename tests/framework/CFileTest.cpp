// Disk files: open modes, the causes of open failures, reads, writes, seeks and write errors.
#include "framework/except/CFileException.h"
#include "framework/file/CFile.h"

#include "support/OrdinaryUser.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>


namespace {

// Exercises CFile against real files kept in one output folder, plus a device that refuses writes.
// The tests put their files into a known state, drive CFile, then check the bytes on disk through
// readFile or the cause held by a CFileException. Failures are checked on both routes: Open
// returns false and fills the exception object passed to it, while the constructor, Seek, Read and
// Write throw. CFile is closed before the bytes are read back, so the comparison sees the finished
// file.
QString outPath(const QString& name)
{
    return velmet::test::outputDir(QStringLiteral("framework/cfile")) + QLatin1Char('/') + name;
}

// Replaces the whole content. The QFile destructor closes the file, so the bytes are written out
// by the time this returns. A failed ASSERT leaves only this helper, and the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns a marker text when the file cannot be opened, so that an absent file is not mistaken for
// an empty one. The table in OpenModes expects that same text.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(CFile, OpenModes)
{
    const QString path = outPath(QStringLiteral("modes.bin"));
    struct Case {
        const char* name;
        bool existsBefore;
        UINT flags;
        bool opens;
        const char* contentAfterWritingZ; // the file after writing "Z" at the start (or no write)
    };
    // Writing starts at offset 0: "Z" over "abc" gives "Zbc" unless the open emptied the file,
    // which leaves just "Z". Rows that must fail to open expect no file afterwards, so a failed
    // open may not create one.
    const Case cases[] = {
        {"read existing", true, CFile::modeRead, true, "abc"},
        {"read missing", false, CFile::modeRead, false, "<missing>"},
        {"write existing keeps the bytes it does not overwrite", true, CFile::modeWrite, true, "Zbc"},
        {"write missing", false, CFile::modeWrite, false, "<missing>"},
        {"create truncates", true, CFile::modeCreate | CFile::modeWrite, true, "Z"},
        {"create makes a new file", false, CFile::modeCreate | CFile::modeReadWrite, true, "Z"},
        {"create without truncation keeps the bytes", true,
         CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, "Zbc"},
        {"create without truncation makes a new file", false, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite,
         true, "Z"},
        {"share flags are accepted", true, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, true, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row or an earlier run left, otherwise the rows for a missing
        // file would find one.
        QFile::remove(path);
        if (c.existsBefore)
            writeFile(path, "abc");
        CFile file;
        CFileException error;
        ASSERT_EQ(file.Open(path, c.flags, &error), c.opens);
        // Only the two low bits are compared with modeRead, so create, share and type flags do not
        // affect the choice. Rows opened for reading skip the write and keep "abc".
        if (c.opens && (c.flags & 3) != CFile::modeRead)
            file.Write("Z", 1);
        if (!c.opens) {
            EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
        }
        // This also runs for rows whose Open failed, so Close has to accept a file that was never
        // opened.
        file.Close();
        EXPECT_EQ(readFile(path), QByteArray(c.contentAfterWritingZ));
    }
}

TEST(CFile, OpenFailureCauses)
{
    const QString dir = velmet::test::outputDir(QStringLiteral("framework/cfile"));
    struct Case {
        const char* name;
        QString path;
        UINT flags;
        int cause;
    };
    // When only the last component is missing the cause is fileNotFound. When the folder part is
    // missing or is not a folder, or the name is empty or too long, it is badPath.
    const Case cases[] = {
        {"missing file", dir + QStringLiteral("/no-such-file"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", dir + QStringLiteral("/no-such-folder/file"), CFile::modeRead, CFileException::badPath},
        {"missing folder on create", dir + QStringLiteral("/no-such-folder/file"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath},
        {"a folder", dir, CFile::modeRead, CFileException::accessDenied},
        {"a folder for writing", dir, CFile::modeReadWrite, CFileException::accessDenied},
        {"a file used as a folder", outPath(QStringLiteral("plain.bin")) + QStringLiteral("/x"), CFile::modeRead,
         CFileException::badPath},
        {"empty name", QString(), CFile::modeRead, CFileException::badPath},
        {"name too long", dir + QLatin1Char('/') + QString(5000, QLatin1Char('n')), CFile::modeRead,
         CFileException::badPath},
    };
    // The table holds only path strings, so this file may be created after it, but it has to exist
    // before the loop. Otherwise the row that uses it as a folder would merely repeat the missing
    // folder case.
    writeFile(outPath(QStringLiteral("plain.bin")), "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        // The name is reported exactly as passed in, even when it is empty or 5000 characters too
        // long.
        EXPECT_EQ(error.m_strFileName, c.path);
    }
}

TEST(CFile, PermissionDenied)
{
    // Root is not stopped by permission bits, so the refusal can only be seen as an ordinary user.
    VELMET_RUN_AS_ORDINARY_USER();
    const QString path = outPath(QStringLiteral("locked.bin"));
    writeFile(path, "x");
    QFile::setPermissions(path, QFileDevice::Permissions());
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    // Gives the owner access again, so that writeFile can open the file on the next run. The
    // checks above are EXPECT, not ASSERT, so this line is reached even when they fail.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(CFile, ConstructorThrowsWithCauseAndName)
{
    const QString path = outPath(QStringLiteral("absent.bin"));
    QFile::remove(path);
    try {
        CFile file(path, CFile::modeRead);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, path);
    }
}

TEST(CFile, ReadWriteSeekAndLength)
{
    const QString path = outPath(QStringLiteral("rw.bin"));
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite);
    EXPECT_EQ(file.GetFilePath(), QFileInfo(path).absoluteFilePath());
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.GetLength(), 11u);

    // Seek returns the new absolute position: 11 - 5 = 6, which leaves 5 bytes for the read of 16.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 16), 5u) << "short read at the end";
    EXPECT_EQ(QByteArray(buf, 5), QByteArray("world"));
    EXPECT_EQ(file.Read(buf, 16), 0u);

    file.SeekToBegin();
    EXPECT_EQ(file.Seek(2, CFile::current), 2u);
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("llo"));

    // Past the end is allowed; a write there extends the file.
    EXPECT_EQ(file.Seek(20, CFile::begin), 20u);
    // One byte at offset 20 makes the length 20 + 1 = 21.
    file.Write("!", 1);
    EXPECT_EQ(file.GetLength(), 21u);

    // The position was 21, past the new end, so it is pulled back to 4.
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.SeekToEnd(), 4u);

    try {
        file.Seek(-5, CFile::begin);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    file.Close();
    EXPECT_EQ(readFile(path), QByteArray("hell"));
}

TEST(CFile, WriteErrors)
{
    // A full disk.
    CFile full(QStringLiteral("/dev/full"), CFile::modeWrite);
    try {
        // On Linux each write to this device fails for lack of space. The error has to come out of
        // Write itself; if it were held back until the file closes, FAIL would run.
        full.Write("x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }

    // Writing to a file opened for reading.
    const QString path = outPath(QStringLiteral("ro.bin"));
    writeFile(path, "abc");
    CFile readOnly(path, CFile::modeRead);
    try {
        readOnly.Write("x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }

    // A closed file.
    CFile closed;
    char c;
    try {
        // Reading without an open file has to throw; returning 0 would look like the end of a
        // file.
        closed.Read(&c, 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }
}
