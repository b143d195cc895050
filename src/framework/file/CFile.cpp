/*
 * Implements the disk file on top of a POSIX descriptor that is opened here and then handed to a
 * QFile. Open settles flags, path and file type before it touches the members, and reports failure
 * by return value; reading, writing and seeking need an open file and throw instead. System errors
 * reach the caller as CFileException causes, taken from errno while opening and from QFile's error
 * text afterwards.
 */
#include "framework/file/CFile.h"

#include "framework/except/CFileException.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int causeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBADF:
        return CFileException::accessDenied;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case ETXTBSY:
    case EBUSY:
        return CFileException::sharingViolation;
    case EAGAIN:
        return CFileException::lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    default:
        return CFileException::genericException;
    }
}

// QFile keeps the system error only as text; it is built from the errno value, so comparing
// it with the texts of the errors that matter gives the cause back.
int causeFromQFile(const QFile& file)
{
    // A system error missing from this list ends as genericException, even if causeFromErrno knows
    // it.
    static const int candidates[] = {ENOSPC, EDQUOT, EFBIG, EIO, EACCES, EPERM, EROFS, EBADF, EISDIR, ENOENT};
    const QString text = file.errorString();
    for (int err : candidates) {
        if (text == qt_error_string(err))
            return causeFromErrno(err);
    }
    return CFileException::genericException;
}

// Tells the two meanings of ENOENT apart: the file is missing, or the folder that should hold it
// is.
bool parentFolderExists(const QString& fileName)
{
    return QFileInfo(QFileInfo(fileName).absolutePath()).isDir();
}

} // namespace

CFile::CFile() = default;

CFile::CFile(const QString& fileName, UINT openFlags)
{
    // During construction the virtual call resolves to CFile::Open, even when the object is the
    // base of a derived class.
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    // By now a derived part is already destroyed, so this runs CFile::Abort and not an override.
    Abort();
}

bool CFile::Open(const QString& fileName, UINT openFlags, CFileException* error)
{
    // A file opened earlier is closed first, so a failed Open leaves none open. m_strFileName
    // keeps the earlier path in that case.
    Abort();
    const auto fail = [&](int cause) {
        if (error) {
            error->m_cause = cause;
            error->m_strFileName = fileName;
        }
        return false;
    };

    int oflag = O_CLOEXEC;
    // Without QFile's buffer a write goes to the descriptor at once, so its failure shows in the
    // Write call that caused it.
    QIODevice::OpenMode qmode = QIODevice::Unbuffered;
    // The two low bits choose the access. For modeCreate | shareDenyWrite | modeReadWrite, 0x1022
    // & 3 gives 2, so read and write; the value 3 names no mode and is refused.
    switch (openFlags & 3) {
    case modeRead:
        oflag |= O_RDONLY;
        qmode |= QIODevice::ReadOnly;
        break;
    case modeWrite:
        oflag |= O_WRONLY;
        qmode |= QIODevice::WriteOnly;
        break;
    case modeReadWrite:
        oflag |= O_RDWR;
        qmode |= QIODevice::ReadWrite;
        break;
    default:
        return fail(CFileException::genericException);
    }
    const bool create = (openFlags & modeCreate) != 0;
    if (create) {
        oflag |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            oflag |= O_TRUNC;
    }

    if (fileName.isEmpty())
        return fail(CFileException::badPath);
    // The path travels as a C string, which an embedded zero would cut short and so name a
    // different file.
    const QByteArray path = QFile::encodeName(fileName);
    if (path.contains('\0'))
        return fail(CFileException::badPath);

    // Non-blocking only while opening, so a FIFO without a writer cannot hang us.
    int fd;
    do {
        fd = ::open(path.constData(), oflag | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved at once, because the folder check below makes system calls that can change errno.
        const int err = errno;
        // When creating, a missing file is no error, so ENOENT points to the path. Otherwise the
        // folder decides: with the folder present the cause is fileNotFound, without it badPath.
        if (err == ENOENT && (create || !parentFolderExists(fileName)))
            return fail(CFileException::badPath);
        return fail(causeFromErrno(err));
    }

    // A folder can be opened for reading without an error, so it has to be recognised by its type.
    // Opening one for writing fails earlier with EISDIR, which maps to the same cause.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(CFileException::accessDenied);
    }
    // Back to blocking mode, or a later read from an empty FIFO would fail with EAGAIN instead of
    // waiting.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);

    auto file = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile owns the descriptor once opened, and closing the QFile closes
    // it too.
    if (!file->open(fd, qmode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(CFileException::genericException);
    }
    m_file = std::move(file);
    m_strFileName = QFileInfo(fileName).absoluteFilePath();
    return true;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (!m_file)
        throw CFileException(CFileException::invalidFile, m_strFileName);
    if (!m_file->isReadable())
        throw CFileException(CFileException::accessDenied, m_strFileName);
    if (count == 0)
        return 0;
    // One read call, which may return fewer bytes than asked for; callers must use the returned
    // count.
    const qint64 got = m_file->read(static_cast<char*>(buffer), qint64(count));
    if (got < 0)
        throw CFileException(causeFromQFile(*m_file), m_strFileName);
    return UINT(got);
}

void CFile::Write(const void* buffer, UINT count)
{
    if (!m_file)
        throw CFileException(CFileException::invalidFile, m_strFileName);
    if (!m_file->isWritable())
        throw CFileException(CFileException::accessDenied, m_strFileName);
    if (count == 0)
        return;
    const qint64 written = m_file->write(static_cast<const char*>(buffer), qint64(count));
    if (written != qint64(count)) {
        const int cause = causeFromQFile(*m_file);
        // A short write with no recognised error counts as a full disk: 1000 of 4096 bytes written
        // gives diskFull. A result of -1 with an unknown text stays genericException.
        throw CFileException(cause == CFileException::genericException && written >= 0 ? CFileException::diskFull
                                                                                          : cause,
                             m_strFileName);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (!m_file)
        throw CFileException(CFileException::invalidFile, m_strFileName);
    LONGLONG base = 0;
    switch (from) {
    case begin:
        break;
    case current:
        base = LONGLONG(m_file->pos());
        break;
    case end:
        base = LONGLONG(m_file->size());
        break;
    default:
        throw CFileException(CFileException::badSeek, m_strFileName);
    }
    LONGLONG pos = 0;
    // In a file of 100 bytes, offset -10 from end gives 90, while -200 gives -100 and raises
    // badSeek. The sum is checked for overflow before it is used.
    if (__builtin_add_overflow(base, offset, &pos) || pos < 0 || !m_file->seek(pos))
        throw CFileException(CFileException::badSeek, m_strFileName);
    return ULONGLONG(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (!m_file)
        throw CFileException(CFileException::invalidFile, m_strFileName);
    return ULONGLONG(m_file->pos());
}

ULONGLONG CFile::GetLength() const
{
    if (!m_file)
        throw CFileException(CFileException::invalidFile, m_strFileName);
    return ULONGLONG(m_file->size());
}

void CFile::SetLength(ULONGLONG newLength)
{
    if (!m_file)
        throw CFileException(CFileException::invalidFile, m_strFileName);
    // A length above INT64_MAX would turn negative in the conversion to qint64, so it is refused
    // first.
    if (newLength > ULONGLONG(INT64_MAX) || !m_file->resize(qint64(newLength)))
        throw CFileException(m_file->isWritable() ? causeFromQFile(*m_file) : int(CFileException::accessDenied),
                             m_strFileName);
    // The position moves to the new end of the file.
    Seek(LONGLONG(newLength), begin);
}

void CFile::Flush()
{
    // Unlike reading or writing, flushing with no file open is silently accepted.
    if (m_file)
        m_file->flush();
}

void CFile::Close()
{
    // Closing twice is harmless, and m_strFileName stays, so GetFilePath still answers afterwards.
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

void CFile::Abort()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

QString CFile::GetFilePath() const
{
    return m_strFileName;
}
