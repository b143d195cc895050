#include "adapters/imaging/MagickRuntime.h"

#include "adapters/imaging/MagickLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

namespace {

thread_local bool t_bWatched = false;
thread_local bool t_bExpired = false;
thread_local QElapsedTimer t_clock;
std::atomic<int> s_decodeMs{MagickRuntime::kMaxDecodeMs};

MagickPassFail WatchProgress(const char*, const MagickLib::magick_int64_t,
                                        const MagickLib::magick_uint64_t, MagickLib::ExceptionInfo*)
{
    if (t_bWatched && t_clock.elapsed() > s_decodeMs.load()) {
        t_bExpired = true;
        return MagickFail;
    }
    return MagickPass;
}

// Errors and warnings reach us through the exception records; nothing goes to the console.
void Silent(const MagickLib::ExceptionType, const char*, const char*) {}

// The library's coders start no program of their own. Its list of helper programs (Ghostscript
// for PostScript and PDF, converters for other formats) is read from a folder of ours, searched
// before the system's, whose list is empty; the folder lives as long as the process. Whether
// that list could be put in place.
bool SwitchOffHelperPrograms()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/velmet-magick-XXXXXX"));
    if (!folder.isValid())
        return false;
    QFile list(folder.filePath(QStringLiteral("delegates.mgk")));
    static const QByteArray kEmpty = "<?xml version=\"1.0\"?>\n<delegatemap>\n</delegatemap>\n";
    if (!list.open(QIODevice::WriteOnly) || list.write(kEmpty) != kEmpty.size())
        return false;
    list.close();
    return qputenv("MAGICK_CONFIGURE_PATH", QFile::encodeName(folder.path()));
}

// Coders that only work by starting Ghostscript are taken out, so that a picture embedded in
// another (a WordPerfect picture's PostScript record) is refused before anything is started.
// Without the empty list of helper programs, pictures that embed others are refused too.
void RemoveProgramCoders(const MagickLibrary& m, bool bHelpersOff)
{
    static const char* const kCoders[] = {"PS",  "PS2", "PS3", "EPS",  "EPSF", "EPSI", "EPI",
                                          "EPT", "EPT2", "EPT3", "PDF", "EPDF", "AI"};
    for (const char* name : kCoders)
        m.unregisterMagickInfo(name);
    if (!bHelpersOff)
        m.unregisterMagickInfo("WPG");
}

} // namespace

const MagickLibrary* MagickRuntime::Start()
{
    static const MagickLibrary* const library = [] {
        const MagickLibrary* m = MagickLibrary::Get();
        if (!m)
            return m;
        // Before the library is first used: it reads its list of helper programs once needed.
        const bool bHelpersOff = SwitchOffHelperPrograms();
        MagickLib::ExceptionInfo exception;
        m->getExceptionInfo(&exception);
        const QByteArray path = QCoreApplication::instance()
                                    ? QCoreApplication::applicationFilePath().toLocal8Bit()
                                    : QByteArray();
        m->initializeMagickEx(path.isEmpty() ? nullptr : path.constData(), MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        m->destroyExceptionInfo(&exception);
        m->setErrorHandler(&Silent);
        m->setWarningHandler(&Silent);
        m->setMagickResourceLimit(MagickLib::WidthResource, kMaxSide);
        m->setMagickResourceLimit(MagickLib::HeightResource, kMaxSide);
        m->setMagickResourceLimit(MagickLib::PixelsResource, kMaxPixels);
        m->setMagickResourceLimit(MagickLib::ReadResource, kMaxBytes * 4);
        // Heap and mapped memory of one picture's pixel cache, in bytes.
        m->setMagickResourceLimit(MagickLib::MemoryResource, kMaxPixels * 8 * 2);
        m->setMagickResourceLimit(MagickLib::MapResource, kMaxPixels * 8 * 2);
        // A pixel cache never spills to disk: a picture within the limits fits in memory, and
        // reading a picture writes no file. Nor does it hold more than a few cache files open.
        m->setMagickResourceLimit(MagickLib::DiskResource, 0);
        m->setMagickResourceLimit(MagickLib::FileResource, kMaxCacheFiles);
        m->setMagickResourceLimit(MagickLib::ThreadsResource, 1);
        m->setMonitorHandler(&WatchProgress);
        RemoveProgramCoders(*m, bHelpersOff);
        return m;
    }();
    return library;
}

int MagickRuntime::DecodeTimeLimitMs()
{
    return s_decodeMs.load();
}

void MagickRuntime::SetDecodeTimeLimitMs(int ms)
{
    s_decodeMs.store(ms > 0 ? ms : kMaxDecodeMs);
}

MagickRuntime::Deadline::Deadline()
{
    t_bWatched = true;
    t_bExpired = false;
    t_clock.start();
}

MagickRuntime::Deadline::~Deadline()
{
    t_bWatched = false;
}

bool MagickRuntime::Deadline::Expired() const
{
    return t_bExpired;
}
