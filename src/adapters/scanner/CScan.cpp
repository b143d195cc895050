#include "adapters/scanner/CScan.h"

#include "adapters/scanner/CScanSourceDlg.h"
#include "adapters/scanner/SaneLibrary.h"
#include "adapters/scanner/SaneSession.h"
#include "adapters/scanner/ScanDeviceSearch.h"
#include "adapters/scanner/ScanParam.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dib/PackedDib.h"
#include "framework/wnd/SentMessageQueue.h"
#include "framework/wnd/WinApi.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <cstdio>
#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// How often the UI thread posts the worker's messages.
constexpr int kFlushIntervalMs = 20;

INT errorCodeFor(SANE_Status status)
{
    return CScan::ErrorCodeFor(int(status));
}

// The option numbered by its name, with its descriptor; -1 when the device has none active.
int findOption(SANE_Handle h, const char* name, const SANE_Option_Descriptor** pDesc)
{
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = SaneLibrary::Get()->getOptionDescriptor(h, i);
        if (!d)
            return -1;
        if (d->name && std::strcmp(d->name, name) == 0) {
            if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
                return -1;
            *pDesc = d;
            return i;
        }
    }
}

// A pass (one frame) of a backend that reads on a thread of its own, as SANE's sanei_thread
// does: when the pass ends (the sane_read that hands over the frame's last bytes, sane_cancel
// or sane_close) the backend stops that thread with an asynchronous pthread_cancel. Cancelled
// while it frees its buffer or leaves, the thread dies holding the allocator's lock, and the
// next allocation anywhere in the process waits forever. So a pass is only ended once the
// threads its sane_start made have finished by themselves: the frame is read up to its last
// byte, the reader threads are waited for, and only then is the last byte asked for. The
// readers are the threads that appeared during sane_start (by id, so that other threads of
// the process coming and going do not count). A backend may also end a frame at its first
// read (an empty frame), so after sane_start the reader is given up to kReaderStartWait to
// finish before the first read; one that takes longer is writing a frame larger than the
// pipe, and a thread blocked in write() is stopped safely.
class Pass {
public:
    // Time allowed to a reader thread to end after writing its last byte, and to a cancelled
    // pass to give what it still has.
    static constexpr std::chrono::milliseconds kThreadEndWait{10000};
    static constexpr std::chrono::milliseconds kDrainWait{1000};
    static constexpr std::chrono::milliseconds kReaderStartWait{100};

    SANE_Status start(SANE_Handle h)
    {
        const std::vector<pid_t> before = threadIds();
        m_left = -1;
        const SANE_Status st = SaneLibrary::Get()->start(h);
        m_readers.clear();
        if (st == SANE_STATUS_GOOD) {
            for (pid_t id : threadIds()) {
                if (std::find(before.begin(), before.end(), id) == before.end())
                    m_readers.push_back(id);
            }
            waitForReaders(kReaderStartWait);
        }
        return st;
    }

    // The frame's size, once its parameters are known (unknown for a hand scanner).
    void setFrame(const SANE_Parameters& p)
    {
        m_left = p.lines > 0 && p.bytes_per_line > 0 ? qint64(p.lines) * p.bytes_per_line : -1;
    }

    // How much the next sane_read may ask for: never the frame's last byte while a reader
    // thread is still running. With only that byte left, waits for the readers first.
    SANE_Int readLimit(SANE_Int wanted)
    {
        if (m_readers.empty() || m_left <= 0)
            return wanted;
        if (m_left > 1)
            return SANE_Int(std::min<qint64>(wanted, m_left - 1));
        waitForReaders(kThreadEndWait);
        m_readers.clear();
        return wanted;
    }

    // Counts bytes read.
    void read(SANE_Int got)
    {
        if (m_left >= 0 && got > 0)
            m_left = std::max<qint64>(0, m_left - got);
    }

    // Before ending the pass early: reads and drops what the reader still has to give, for a
    // short while, so that its thread ends by itself.
    void drain(SANE_Handle h)
    {
        if (m_left <= 0)
            return;
        const auto until = std::chrono::steady_clock::now() + kDrainWait;
        unsigned char buffer[64 * 1024];
        while (m_left > 0 && std::chrono::steady_clock::now() < until) {
            SANE_Int got = 0;
            if (SaneLibrary::Get()->read(h, buffer, readLimit(SANE_Int(sizeof buffer)), &got) != SANE_STATUS_GOOD)
                break;
            read(got);
        }
    }

private:
    // The ids of this process's threads, as the kernel lists them (a thread leaves the list
    // only after its last user-space step).
    static std::vector<pid_t> threadIds()
    {
        std::vector<pid_t> ids;
        if (DIR* dir = ::opendir("/proc/self/task")) {
            while (const dirent* e = ::readdir(dir)) {
                if (e->d_name[0] >= '0' && e->d_name[0] <= '9')
                    ids.push_back(pid_t(std::atol(e->d_name)));
            }
            ::closedir(dir);
        }
        return ids;
    }

    static bool threadAlive(pid_t id)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d", int(id));
        return ::access(path, F_OK) == 0;
    }

    // Until the reader threads are gone, for at most limit.
    void waitForReaders(std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until
               && std::any_of(m_readers.begin(), m_readers.end(), threadAlive))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::vector<pid_t> m_readers; // threads this pass's sane_start made, until they are gone
    qint64 m_left = -1;           // bytes of the frame not read yet; -1 unknown
};

// One page of pixels as read, frame by frame (three frames for a three-pass scanner).
struct PageBuffer {
    SANE_Parameters params{};
    QByteArray planes[3]; // grey or RGB in [0]; red, green and blue for three-pass
    bool threePass = false;
};

// Largest page accepted: the DIB layer's caps.
bool pageTooLarge(const SANE_Parameters& p, qint64 bytes)
{
    return p.pixels_per_line > PackedDib::kMaxSide || bytes > PackedDib::kMaxBitsBytes
        || (p.bytes_per_line > 0 && bytes / p.bytes_per_line > PackedDib::kMaxSide);
}

int sample(const uchar* row, int index, int depth)
{
    switch (depth) {
    case 1: return (row[index >> 3] >> (7 - (index & 7))) & 1 ? 255 : 0;
    case 16: {
        quint16 v;
        std::memcpy(&v, row + 2 * index, 2);
        return v >> 8;
    }
    default: return row[index];
    }
}

// The page as an RGB32 image; null when the frames do not fit their parameters.
QImage toImage(const PageBuffer& page)
{
    const SANE_Parameters& p = page.params;
    const int width = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    if (width <= 0 || bpl <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16))
        return QImage();
    const bool rgb = p.format == SANE_FRAME_RGB;
    const qint64 needBits = qint64(width) * p.depth * (rgb ? 3 : 1);
    if (needBits > qint64(bpl) * 8)
        return QImage();
    int height = int(page.planes[0].size() / bpl);
    if (page.threePass) {
        for (const QByteArray& plane : page.planes)
            height = std::min(height, int(plane.size() / bpl));
    }
    if (height <= 0)
        return QImage();
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull())
        return img;
    for (int y = 0; y < height; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        const uchar* rows[3];
        for (int c = 0; c < 3; ++c) {
            const QByteArray& plane = page.planes[page.threePass ? c : 0];
            rows[c] = reinterpret_cast<const uchar*>(plane.constData()) + qint64(y) * bpl;
        }
        for (int x = 0; x < width; ++x) {
            if (page.threePass) {
                out[x] = qRgb(sample(rows[0], x, p.depth), sample(rows[1], x, p.depth), sample(rows[2], x, p.depth));
            } else if (rgb) {
                out[x] = qRgb(sample(rows[0], 3 * x, p.depth), sample(rows[0], 3 * x + 1, p.depth),
                              sample(rows[0], 3 * x + 2, p.depth));
            } else {
                int v = sample(rows[0], x, p.depth);
                if (p.depth == 1)
                    v = 255 - v; // a set bit is black
                out[x] = qRgb(v, v, v);
            }
        }
    }
    return img;
}

} // namespace

struct CScan::Impl {
    HWND hWnd;
    UINT uOnePage = 0;
    UINT uFinish = 0;
    UINT uError = 0;

    ScanParam param;
    QString source; // the chosen device; empty for the first one listed
    // The device search's answer when the scan started, if it had one.
    std::optional<QStringList> searched;

    std::thread worker;
    // Set by the worker as its last step: joining it then returns at once. (Waiting on the
    // flag rather than joining from a helper thread keeps the thread count of a pass steady.)
    std::atomic<bool> exited{false};
    std::atomic<bool> cancel{false};
    // Set by the worker, under the mutex, before its last message: no page follows.
    std::atomic<bool> done{false};

    std::mutex mutex;
    std::deque<QImage> pages;          // finished, not fetched
    std::unique_ptr<QImage> current;   // the last page GetImage handed out
    std::deque<ErrorRecord> errors;    // kept for the object's life: lParam of "SCAN_ERROR"
    // Messages the worker wants posted. The UI thread posts them from a timer, so a message
    // never comes after EndScan, and the worker touches no window state.
    std::vector<std::pair<UINT, LPARAM>> outbox;
    std::unique_ptr<QTimer> timer;

    // Worker: queues a message for the UI thread.
    void post(UINT message, LPARAM lParam = 0)
    {
        std::lock_guard<std::mutex> lock(mutex);
        outbox.emplace_back(message, lParam);
    }

    void postError(INT code, SANE_Status status)
    {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(ErrorRecord{code, INT(status), 0});
        done = true;
        outbox.emplace_back(uError, LPARAM(reinterpret_cast<std::intptr_t>(&errors.back())));
    }

    // UI thread: posts what the worker queued; stops once the worker is done and all is sent.
    void flush()
    {
        std::vector<std::pair<UINT, LPARAM>> ready;
        bool finished;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ready.swap(outbox);
            finished = done.load();
        }
        for (const auto& [message, lParam] : ready)
            ::PostMessage(hWnd, message, 0, lParam);
        if (finished && timer)
            timer->stop();
    }

    // UI thread: waits (running sent messages) until the worker is done, then joins it.
    void joinWorker()
    {
        if (!worker.joinable())
            return;
        WaitForWorker([this] { return exited.load(); });
        worker.join();
    }

    void run();
    // Scans from the device of that name (the first on this computer when empty); false when
    // there is no such device.
    bool scan(const SaneSession& session, QString name);
    SANE_Status configure(SANE_Handle h, INT* pCode);
    SANE_Status readPage(SANE_Handle h, PageBuffer& page, Pass& pass);
    // Ends the scan on the device: the pass is let finish (see Pass), then cancelled.
    static void endPass(SANE_Handle h, Pass& pass);
    bool hasFeeder(SANE_Handle h);
};

SANE_Status CScan::Impl::configure(SANE_Handle h, INT* pCode)
{
    const SANE_Option_Descriptor* d = nullptr;
    // Resolution: refused when above what the device offers; otherwise the device rounds it.
    int opt = findOption(h, SANE_NAME_SCAN_RESOLUTION, &d);
    if (opt > 0 && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) && d->size == SANE_Int(sizeof(SANE_Word))
        && param.nResolution > 0) {
        const bool fixed = d->type == SANE_TYPE_FIXED;
        const SANE_Word want = fixed ? SANE_FIX(double(param.nResolution)) : SANE_Word(param.nResolution);
        SANE_Word most = want;
        if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
            most = d->constraint.range->max;
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
            const SANE_Word* list = d->constraint.word_list;
            for (SANE_Word i = 1; i <= list[0]; ++i)
                most = i == 1 ? list[i] : std::max(most, list[i]);
        }
        if (want > most) {
            *pCode = kErrResolution;
            return SANE_STATUS_INVAL;
        }
        SANE_Word value = want;
        const SANE_Status st = SaneLibrary::Get()->controlOption(h, opt, SANE_ACTION_SET_VALUE, &value, nullptr);
        if (st != SANE_STATUS_GOOD) {
            *pCode = st == SANE_STATUS_INVAL ? kErrResolution : errorCodeFor(st);
            return st;
        }
    }
    // Colour mode, when the device names it the usual way.
    d = nullptr;
    opt = findOption(h, SANE_NAME_SCAN_MODE, &d);
    if (opt > 0 && d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        const char* wanted = param.nColorMode == 1   ? SANE_VALUE_SCAN_MODE_GRAY
                             : param.nColorMode == 2 ? SANE_VALUE_SCAN_MODE_LINEART
                                                     : SANE_VALUE_SCAN_MODE_COLOR;
        for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s) {
            if (std::strcmp(*s, wanted) == 0 && d->size > 0) {
                QByteArray value(d->size, '\0');
                std::memcpy(value.data(), wanted, std::min<std::size_t>(std::strlen(wanted), std::size_t(d->size - 1)));
                SaneLibrary::Get()->controlOption(h, opt, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                break;
            }
        }
    }
    return SANE_STATUS_GOOD;
}

bool CScan::Impl::hasFeeder(SANE_Handle h)
{
    const SANE_Option_Descriptor* d = nullptr;
    const int opt = findOption(h, SANE_NAME_SCAN_SOURCE, &d);
    if (opt <= 0 || d->type != SANE_TYPE_STRING || d->size <= 0)
        return false;
    QByteArray value(d->size, '\0');
    if (SaneLibrary::Get()->controlOption(h, opt, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    const QString name = QString::fromUtf8(value.constData());
    return name.contains(QLatin1String("ADF"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("Feeder"), Qt::CaseInsensitive);
}

void CScan::Impl::endPass(SANE_Handle h, Pass& pass)
{
    pass.drain(h);
    SaneLibrary::Get()->cancel(h);
}

SANE_Status CScan::Impl::readPage(SANE_Handle h, PageBuffer& page, Pass& pass)
{
    for (int frame = 0;; ++frame) {
        if (frame > 0) {
            const SANE_Status st = pass.start(h);
            if (st != SANE_STATUS_GOOD)
                return st;
        }
        SANE_Parameters p{};
        SANE_Status st = SaneLibrary::Get()->getParameters(h, &p);
        if (st != SANE_STATUS_GOOD)
            return st;
        pass.setFrame(p);
        int plane = 0;
        if (p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE) {
            page.threePass = true;
            plane = p.format - SANE_FRAME_RED;
        } else if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) {
            return SANE_STATUS_UNSUPPORTED;
        }
        if (frame == 0 || !page.threePass)
            page.params = p;
        if (page.threePass && frame > 0 && p.bytes_per_line != page.params.bytes_per_line)
            return SANE_STATUS_INVAL;
        page.params.format = page.threePass ? SANE_FRAME_RED : p.format;
        QByteArray& data = page.planes[plane];
        data.clear();
        unsigned char buffer[64 * 1024];
        for (;;) {
            if (cancel.load())
                return SANE_STATUS_CANCELLED;
            SANE_Int got = 0;
            st = SaneLibrary::Get()->read(h, buffer, pass.readLimit(SANE_Int(sizeof buffer)), &got);
            if (st == SANE_STATUS_EOF)
                break;
            if (st != SANE_STATUS_GOOD)
                return st;
            if (got > 0) {
                if (pageTooLarge(p, qint64(data.size()) + got))
                    return SANE_STATUS_NO_MEM;
                data.append(reinterpret_cast<const char*>(buffer), got);
            }
            pass.read(got);
        }
        if (p.last_frame || frame >= 2)
            return SANE_STATUS_GOOD;
    }
}

void CScan::Impl::run()
{
    // Without a chosen source the first scanner on this computer scans: the first the device
    // search found, when it has answered, so that having none is told at once without asking
    // SANE again; else the first SANE lists now. A network scanner is chosen in the source
    // dialog.
    QString name = source;
    const bool bFromSearch = name.isEmpty() && searched.has_value();
    if (bFromSearch && !searched->isEmpty())
        name = searched->first();
    bool bReached = false;
    if (bFromSearch && name.isEmpty()) {
        postError(kErrNoDevice, SANE_STATUS_INVAL);
    } else {
        const SaneSession session;
        bReached = scan(session, name);
    }
    // The search's answer named no device, or one that is gone: it is out of date, and the
    // next scan takes the answer of a new search.
    if (bFromSearch && !bReached)
        ScanDeviceSearch::Start();
}

bool CScan::Impl::scan(const SaneSession& session, QString name)
{
    if (name.isEmpty()) {
        const QStringList devices = session.Devices(nullptr, true);
        if (!devices.isEmpty())
            name = devices.first();
    }
    if (name.isEmpty() || !session.IsOpen()) {
        postError(kErrNoDevice, SANE_STATUS_INVAL);
        return false;
    }
    SANE_Handle h = nullptr;
    SANE_Status st = SaneLibrary::Get()->open(name.toUtf8().constData(), &h);
    if (st != SANE_STATUS_GOOD) {
        const bool bNoDevice = st == SANE_STATUS_INVAL || st == SANE_STATUS_UNSUPPORTED;
        postError(bNoDevice ? kErrNoDevice : errorCodeFor(st), st);
        return !bNoDevice;
    }
    INT code = kErrOther;
    st = configure(h, &code);
    if (st != SANE_STATUS_GOOD) {
        SaneLibrary::Get()->close(h);
        postError(code, st);
        return true;
    }
    const bool feeder = hasFeeder(h);
    const int wanted = param.nPagesWanted > 0 ? param.nPagesWanted : (feeder ? 0 : 1);
    int count = 0;
    int held = 0; // pages not yet announced
    bool failed = false;
    Pass pass;
    while (!cancel.load()) {
        st = pass.start(h);
        if (st == SANE_STATUS_NO_DOCS && count > 0)
            break; // the feeder is empty: the batch is done
        PageBuffer page;
        if (st == SANE_STATUS_GOOD)
            st = readPage(h, page, pass);
        if (st == SANE_STATUS_CANCELLED && cancel.load())
            break;
        QImage img;
        if (st == SANE_STATUS_GOOD) {
            img = toImage(page);
            if (img.isNull())
                st = SANE_STATUS_IO_ERROR;
        }
        if (st != SANE_STATUS_GOOD) {
            endPass(h, pass);
            SaneLibrary::Get()->close(h);
            h = nullptr;
            failed = true;
            postError(errorCodeFor(st), st);
            break;
        }
        SANE_Int dpi = 0;
        const SANE_Option_Descriptor* d = nullptr;
        const int opt = findOption(h, SANE_NAME_SCAN_RESOLUTION, &d);
        SANE_Word value = 0;
        if (opt > 0 && d->size == SANE_Int(sizeof(SANE_Word))
            && SaneLibrary::Get()->controlOption(h, opt, SANE_ACTION_GET_VALUE, &value, nullptr) == SANE_STATUS_GOOD)
            dpi = d->type == SANE_TYPE_FIXED ? SANE_Int(SANE_UNFIX(value) + 0.5) : value;
        if (dpi > 0) {
            img.setDotsPerMeterX(qRound(dpi / 0.0254));
            img.setDotsPerMeterY(qRound(dpi / 0.0254));
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            pages.push_back(std::move(img));
        }
        ++count;
        if (param.bNotifyEachPage)
            post(uOnePage);
        else
            ++held;
        if (wanted > 0 && count >= wanted)
            break;
    }
    if (h) {
        endPass(h, pass);
        SaneLibrary::Get()->close(h);
    }
    if (cancel.load())
        return true;
    std::lock_guard<std::mutex> lock(mutex);
    if (!failed) {
        for (; held > 0; --held)
            outbox.emplace_back(uOnePage, 0);
        outbox.emplace_back(uFinish, 0);
    }
    done = true;
    return true;
}

INT CScan::ErrorCodeFor(int saneStatus)
{
    switch (saneStatus) {
    case SANE_STATUS_DEVICE_BUSY: return kErrBusy;
    case SANE_STATUS_JAMMED: return kErrJammed;
    case SANE_STATUS_NO_DOCS: return kErrNoDocs;
    case SANE_STATUS_COVER_OPEN: return kErrCoverOpen;
    case SANE_STATUS_IO_ERROR: return kErrIo;
    case SANE_STATUS_NO_MEM: return kErrNoMem;
    case SANE_STATUS_ACCESS_DENIED: return kErrAccessDenied;
    default: return kErrOther;
    }
}

CScan::CScan() : m(std::make_unique<Impl>()) {}

CScan::~CScan()
{
    EndScan();
}

CScan* CScan::CreateObject(HWND hMainWnd, int nProtocol, const char*, const char*, const char*)
{
    if (nProtocol != 2 || !SaneSession::Available())
        return nullptr;
    auto* p = new CScan;
    p->m->hWnd = hMainWnd;
    p->m->uOnePage = ::RegisterWindowMessage(u"SCAN_ONE_PAGE_FINISH");
    p->m->uFinish = ::RegisterWindowMessage(u"SCAN_FINISH");
    p->m->uError = ::RegisterWindowMessage(u"SCAN_ERROR");
    return p;
}

void CScan::DestroyObject(CScan* pScan)
{
    if (!pScan)
        return;
    delete pScan;
    // The program ends after the device search it started.
    if (SentMessageQueue::IsUiThread())
        ScanDeviceSearch::Wait();
}

BOOL CScan::SetScanParam(const ScanParam& param)
{
    if (IsScanning())
        return FALSE;
    m->param = param;
    return TRUE;
}

BOOL CScan::StartScan()
{
    if (IsScanning())
        return FALSE;
    m->joinWorker();
    // The device search started with the program may still be asking the backends: its answer
    // is awaited (it is the device the scan takes), with the wait cursor.
    if (ScanDeviceSearch::IsRunning()) {
        CWaitCursor wait;
        ScanDeviceSearch::Wait();
    }
    m->searched = ScanDeviceSearch::Answer();
    {
        std::lock_guard<std::mutex> lock(m->mutex);
        m->pages.clear();
    }
    m->cancel = false;
    m->done = false;
    if (!m->timer) {
        m->timer = std::make_unique<QTimer>();
        QObject::connect(m->timer.get(), &QTimer::timeout, [impl = m.get()] { impl->flush(); });
    }
    m->timer->start(kFlushIntervalMs);
    m->exited = false;
    m->worker = std::thread([impl = m.get()] {
        impl->run();
        impl->exited = true;
        SentMessageQueue::Instance().Wake();
    });
    return TRUE;
}

void CScan::EndScan()
{
    m->cancel = true;
    m->joinWorker();
    if (m->timer)
        m->timer->stop();
    std::lock_guard<std::mutex> lock(m->mutex);
    m->pages.clear();
    m->outbox.clear();
    m->done = true;
}

BOOL CScan::IsScanning() const
{
    return m->worker.joinable() && !m->done.load() ? TRUE : FALSE;
}

BOOL CScan::IsDataSourceEvent(const MSG*)
{
    return FALSE;
}

CScan::ImageResult CScan::GetImage()
{
    std::lock_guard<std::mutex> lock(m->mutex);
    ImageResult result;
    if (m->pages.empty()) {
        m->current.reset();
        return result;
    }
    m->current = std::make_unique<QImage>(std::move(m->pages.front()));
    m->pages.pop_front();
    result.nStatus = m->pages.empty() && m->done.load() ? kImageLast : kImageOk;
    result.pImage = m->current.get();
    return result;
}

QString CScan::GetSourceName() const
{
    // SANE is not asked while the worker uses it.
    if (!m->source.isEmpty() || IsScanning())
        return m->source;
    m->joinWorker();
    ScanDeviceSearch::Wait();
    std::optional<QStringList> devices = ScanDeviceSearch::Answer();
    if (!devices) {
        const SaneSession session;
        devices = session.Devices(nullptr, true);
    }
    return devices->isEmpty() ? QString() : devices->first();
}

void CScan::SetSourceName(const QString& name)
{
    m->source = name;
}

void CScan::ShowSelectSourceDlg()
{
    if (IsScanning())
        return;
    m->joinWorker();
    ScanDeviceSearch::Wait();
    QStringList labels;
    QStringList names;
    {
        const SaneSession session;
        names = session.Devices(&labels);
    }
    CScanSourceDlg dlg(names, labels, GetSourceName());
    if (dlg.DoModal() == IDOK && !dlg.GetChoice().isEmpty())
        m->source = dlg.GetChoice();
}
