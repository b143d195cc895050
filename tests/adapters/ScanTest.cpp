// The scanner module against SANE's "test" backend: a private configuration folder holds a
// dll.conf naming only that backend and a test.conf with the device's settings for the case.
#include "adapters/scanner/CScan.h"
#include "adapters/scanner/CScanSourceDlg.h"
#include "adapters/scanner/SaneSession.h"
#include "adapters/scanner/ScanDeviceSearch.h"
#include "adapters/scanner/ScanParam.h"
#include "framework/wnd/CWndT.h"
#include "framework/wnd/WinApi.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace win = velmet::test::win;

namespace {

// A SANE configuration of our own for the life of the object. SANE reads SANE_CONFIG_DIR once
// per process, so every case uses the same folder and rewrites its files; both files are read
// again by each sane_init (when the first scanner object is made).
class SaneConfig {
public:
    // testConf: extra lines of test.conf; withTest false leaves dll.conf empty (no device).
    explicit SaneConfig(const QByteArray& testConf, bool withTest = true)
    {
        static QTemporaryDir dir;
        static void* backend = keepTestBackendLoaded();
        (void)backend;
        setenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit().constData(), 1);
        write(dir, "dll.conf", withTest ? "test\n" : "");
        // A small page of whole pixels: 10 mm by 20 mm at 254 dpi is 100 by 200. The backend
        // keeps a setting it once read until it reads another, so the settings a case may
        // change are put back first.
        write(dir, "test.conf", "number_of_devices 2\n"
                                "three-pass false\nread-delay false\nread-delay-duration 1000\n"
                                "read-status-code Default\nscan-source Flatbed\n"
                                "resolution_max 1200.0\n"
                                "geometry_quant 1.0\n"
                                "tl_x 0.0\ntl_y 0.0\nbr_x 10.0\nbr_y 20.0\n"
                                    + testConf);
    }

private:
    static void* keepTestBackendLoaded()
    {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1",
                                 "/usr/lib/aarch64-linux-gnu/sane/libsane-test.so.1",
                                 "/usr/lib/sane/libsane-test.so.1", "/usr/lib64/sane/libsane-test.so.1"}) {
            if (void* h = dlopen(path, RTLD_NOW | RTLD_NODELETE))
                return h;
        }
        return nullptr;
    }

    static void write(const QTemporaryDir& dir, const char* name, const QByteArray& text)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

// The main window's stand-in: records the scanner's registered messages.
class ScanWindow : public CWndT<QWidget> {
public:
    struct Received {
        UINT message;
        CScan::ErrorRecord error;
    };

    ScanWindow()
    {
        onePage = ::RegisterWindowMessage(u"SCAN_ONE_PAGE_FINISH");
        finish = ::RegisterWindowMessage(u"SCAN_FINISH");
        error = ::RegisterWindowMessage(u"SCAN_ERROR");
        CreateEx(0, u"AfxWnd", u"scan", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), 0);
    }
    ~ScanWindow() override { DestroyWindow(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == onePage || message == finish || message == error) {
            Received r{message, {}};
            if (message == error && lParam)
                r.error = *reinterpret_cast<const CScan::ErrorRecord*>(lParam);
            received.push_back(r);
            return 0;
        }
        return CWndT<QWidget>::WindowProc(message, wParam, lParam);
    }

    bool ended() const
    {
        return !received.empty() && (received.back().message == finish || received.back().message == error);
    }
    // "P" a page, "F" finished, "E<code>" an error.
    std::string trace() const
    {
        std::string s;
        for (const Received& r : received) {
            if (r.message == onePage)
                s += "P";
            else if (r.message == finish)
                s += "F";
            else
                s += 'E' + std::to_string(r.error.nCode);
        }
        return s;
    }

    UINT onePage = 0, finish = 0, error = 0;
    std::vector<Received> received;
};

ScanParam param(int dpi, int colorMode, int pages, bool notifyEach = true)
{
    ScanParam p;
    p.nResolution = dpi;
    p.nColorMode = BYTE(colorMode);
    p.bShowSourceUI = 1;
    p.bNotifyEachPage = notifyEach ? 1 : 0;
    p.nPagesWanted = pages;
    return p;
}

struct ScanObject {
    CScan* p;
    explicit ScanObject(HWND h) : p(CScan::CreateObject(h, 2, "/tmp", "", "")) {}
    ~ScanObject() { CScan::DestroyObject(p); }
};

} // namespace

TEST(CScan, CreateObjectWantsProtocolTwo)
{
    SaneConfig conf("");
    ScanWindow wnd;
    for (int protocol : {0, 1, 3}) {
        CScan* p = CScan::CreateObject(wnd.m_hWnd, protocol, "/tmp", "", "");
        EXPECT_EQ(p, nullptr) << protocol;
        CScan::DestroyObject(p);
    }
    ScanObject scan(wnd.m_hWnd);
    ASSERT_NE(scan.p, nullptr);
    EXPECT_FALSE(scan.p->IsScanning());
    MSG msg;
    EXPECT_FALSE(scan.p->IsDataSourceEvent(&msg));
    EXPECT_EQ(scan.p->GetSourceName(), QString("test:0"));
    EXPECT_EQ(scan.p->GetImage().nStatus, CScan::kImageNone);
}

// Each device setting and colour mode gives a page of the backend's picture at the asked size.
TEST(CScanThread, ScanDeliversThePageThenFinishes)
{
    struct Case {
        const char* conf;
        int colorMode;
        int dpi;
        QSize size;
        QRgb pixel;
    };
    const Case cases[] = {
        {"mode Color\ndepth 8\ntest-picture \"Solid white\"\n", 0, 254, {100, 200}, qRgb(255, 255, 255)},
        {"mode Color\ndepth 8\ntest-picture \"Solid black\"\n", 0, 127, {50, 100}, qRgb(0, 0, 0)},
        {"mode Gray\ndepth 8\ntest-picture \"Solid white\"\n", 1, 254, {100, 200}, qRgb(255, 255, 255)},
        {"mode Gray\ndepth 16\ntest-picture \"Solid white\"\n", 1, 254, {100, 200}, qRgb(255, 255, 255)},
        {"mode Gray\ndepth 1\ntest-picture \"Solid white\"\n", 1, 254, {100, 200}, qRgb(255, 255, 255)},
        {"mode Gray\ndepth 1\ntest-picture \"Solid black\"\n", 1, 254, {100, 200}, qRgb(0, 0, 0)},
        {"mode Color\ndepth 16\ntest-picture \"Solid white\"\n", 0, 254, {100, 200}, qRgb(255, 255, 255)},
        {"mode Color\ndepth 8\nthree-pass true\ntest-picture \"Solid white\"\n", 0, 254, {100, 200},
         qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        SaneConfig conf(c.conf);
        ScanWindow wnd;
        ScanObject scan(wnd.m_hWnd);
        ASSERT_NE(scan.p, nullptr);
        ASSERT_TRUE(scan.p->SetScanParam(param(c.dpi, c.colorMode, 1)));
        ASSERT_TRUE(scan.p->StartScan());
        ASSERT_TRUE(win::runUntil([&] { return wnd.ended(); }, 20000));
        EXPECT_EQ(wnd.trace(), "PF");
        const CScan::ImageResult r = scan.p->GetImage();
        EXPECT_EQ(r.nStatus, CScan::kImageLast);
        ASSERT_NE(r.pImage, nullptr);
        EXPECT_EQ(r.pImage->size(), c.size);
        EXPECT_EQ(r.pImage->pixel(0, 0) & 0xFFFFFF, c.pixel & 0xFFFFFF);
        EXPECT_EQ(r.pImage->pixel(c.size.width() - 1, c.size.height() - 1) & 0xFFFFFF, c.pixel & 0xFFFFFF);
        EXPECT_EQ(qRound(r.pImage->dotsPerMeterX() * 0.0254), c.dpi);
        EXPECT_EQ(scan.p->GetImage().nStatus, CScan::kImageNone) << "one page only";
        EXPECT_FALSE(scan.p->IsScanning());
        scan.p->EndScan();
    }
}

// The colour pattern: a colour scan is not grey, a grey one is.
TEST(CScanThread, ColourModeReachesTheDevice)
{
    for (int mode : {0, 1}) {
        SaneConfig conf("mode Gray\ndepth 8\ntest-picture \"Color pattern\"\n");
        ScanWindow wnd;
        ScanObject scan(wnd.m_hWnd);
        ASSERT_NE(scan.p, nullptr);
        scan.p->SetScanParam(param(254, mode, 1));
        scan.p->StartScan();
        ASSERT_TRUE(win::runUntil([&] { return wnd.ended(); }, 20000));
        const CScan::ImageResult r = scan.p->GetImage();
        ASSERT_NE(r.pImage, nullptr);
        r.pImage->save(velmet::test::outputDir("adapters") + QString("/scan-pattern-mode%1.png").arg(mode));
        bool coloured = false;
        for (int y = 0; y < r.pImage->height() && !coloured; ++y) {
            for (int x = 0; x < r.pImage->width() && !coloured; ++x) {
                const QRgb c = r.pImage->pixel(x, y);
                coloured = qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
            }
        }
        EXPECT_EQ(coloured, mode == 0) << "mode " << mode;
    }
}

// Several pages: announced one by one, or all at the end; each fetched in turn.
TEST(CScanThread, SeveralPages)
{
    struct Case {
        int pages; // asked for
        bool notifyEach;
        int expected;
    };
    // 0 asks for what the feeder holds: a flatbed gives one page.
    for (const Case& c : {Case{3, true, 3}, Case{2, false, 2}, Case{0, true, 1}}) {
        SaneConfig conf("mode Gray\ndepth 8\ntest-picture \"Solid black\"\n");
        ScanWindow wnd;
        ScanObject scan(wnd.m_hWnd);
        ASSERT_NE(scan.p, nullptr);
        scan.p->SetScanParam(param(254, 1, c.pages, c.notifyEach));
        ASSERT_TRUE(scan.p->StartScan());
        ASSERT_TRUE(win::runUntil([&] { return wnd.ended(); }, 20000));
        EXPECT_EQ(wnd.trace(), std::string(std::size_t(c.expected), 'P') + "F");
        for (int i = 0; i < c.expected; ++i) {
            const CScan::ImageResult r = scan.p->GetImage();
            EXPECT_EQ(r.nStatus, i + 1 == c.expected ? CScan::kImageLast : CScan::kImageOk) << i;
            ASSERT_NE(r.pImage, nullptr);
            EXPECT_EQ(r.pImage->size(), QSize(100, 200));
        }
        EXPECT_EQ(scan.p->GetImage().pImage, nullptr);
    }
}

// Failures end the scan with one "SCAN_ERROR" whose code the main window knows.
TEST(CScanThread, FailuresPostTheirCode)
{
    struct Case {
        const char* conf;
        bool withDevice;
        int dpi;
        int code;
    };
    const Case cases[] = {
        {"", false, 254, CScan::kErrNoDevice},
        {"", true, 2400, CScan::kErrResolution},
        {"", true, 1201, CScan::kErrResolution},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conf) + " dpi " + std::to_string(c.dpi));
        SaneConfig conf(QByteArray("mode Gray\ndepth 8\n") + c.conf, c.withDevice);
        ScanWindow wnd;
        ScanObject scan(wnd.m_hWnd);
        ASSERT_NE(scan.p, nullptr);
        scan.p->SetScanParam(param(c.dpi, 1, 1));
        ASSERT_TRUE(scan.p->StartScan());
        ASSERT_TRUE(win::runUntil([&] { return wnd.ended(); }, 20000));
        win::runUntil([] { return false; }, 50); // nothing else follows
        std::string expected = "E";
        expected += std::to_string(c.code);
        EXPECT_EQ(wnd.trace(), expected);
        EXPECT_EQ(scan.p->GetImage().pImage, nullptr);
        EXPECT_FALSE(scan.p->IsScanning());
    }
}

// SANE's statuses (by their fixed values) to the codes the main window knows. Statuses that
// come from sane_read are not injected through the test backend: cancelling its reader thread
// right after it started can leave the allocator locked.
TEST(CScan, ErrorCodeForEachStatus)
{
    const struct {
        int status;
        int code;
    } cases[] = {
        {1 /* unsupported */, CScan::kErrOther},     {2 /* cancelled */, CScan::kErrOther},
        {3 /* device busy */, CScan::kErrBusy},      {4 /* invalid */, CScan::kErrOther},
        {6 /* jammed */, CScan::kErrJammed},         {7 /* no documents */, CScan::kErrNoDocs},
        {8 /* cover open */, CScan::kErrCoverOpen},  {9 /* I/O error */, CScan::kErrIo},
        {10 /* no memory */, CScan::kErrNoMem},      {11 /* access denied */, CScan::kErrAccessDenied},
        {99 /* unknown */, CScan::kErrOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CScan::ErrorCodeFor(c.status), c.code) << c.status;
    // Each code is one the main window answers (first or third group of its table).
    for (int code : {CScan::kErrNoDevice, CScan::kErrIo, CScan::kErrBusy, CScan::kErrJammed, CScan::kErrNoDocs,
                     CScan::kErrCoverOpen, CScan::kErrNoMem, CScan::kErrAccessDenied, CScan::kErrOther})
        EXPECT_TRUE(code == 1 || code == 2 || code == 6 || (code >= 44 && code <= 48) || code == 63) << code;
}

// EndScan while the device is still sending: the worker stops, no message follows, and a
// new scan can start.
TEST(CScanThread, EndScanMidScanStopsCleanly)
{
    SaneConfig conf("mode Gray\ndepth 8\ntest-picture \"Solid white\"\n"
                    "read-delay true\nread-delay-duration 200000\n");
    ScanWindow wnd;
    ScanObject scan(wnd.m_hWnd);
    ASSERT_NE(scan.p, nullptr);
    scan.p->SetScanParam(param(254, 1, 1));
    ASSERT_TRUE(scan.p->StartScan());
    EXPECT_TRUE(scan.p->IsScanning());
    EXPECT_FALSE(scan.p->StartScan()) << "one scan at a time";
    EXPECT_FALSE(scan.p->SetScanParam(param(100, 1, 1)));
    win::runUntil([] { return false; }, 100);
    QElapsedTimer t;
    t.start();
    scan.p->EndScan();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(scan.p->IsScanning());
    win::runUntil([] { return false; }, 100);
    EXPECT_EQ(wnd.trace(), "");
    EXPECT_EQ(scan.p->GetImage().pImage, nullptr);
    scan.p->EndScan(); // again: nothing to stop
}

// Destroying the object while it scans stops the worker first.
TEST(CScanThread, DestroyWhileScanning)
{
    SaneConfig conf("mode Gray\ndepth 8\nread-delay true\nread-delay-duration 200000\n");
    ScanWindow wnd;
    CScan* p = CScan::CreateObject(wnd.m_hWnd, 2, "/tmp", "", "");
    ASSERT_NE(p, nullptr);
    p->SetScanParam(param(254, 1, 1));
    ASSERT_TRUE(p->StartScan());
    win::runUntil([] { return false; }, 100); // the device is sending
    CScan::DestroyObject(p);
    win::runUntil([] { return false; }, 100);
    EXPECT_EQ(wnd.trace(), "");
}

// The device list shows SANE's devices with the current one selected; OK takes the selection.
TEST(CScan, SelectSourceDialogChoosesTheDevice)
{
    SaneConfig conf("");
    ScanWindow wnd;
    ScanObject scan(wnd.m_hWnd);
    ASSERT_NE(scan.p, nullptr);
    struct Case {
        const char* what;
        int select; // -1 keeps the selection
        UINT button;
        QString expected;
    };
    const Case cases[] = {
        {"second device, OK", 1, IDOK, QString("test:1")},
        {"first device, Cancel", 0, IDCANCEL, QString("test:1")},
        {"first device, OK", 0, IDOK, QString("test:0")},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* dlg = dynamic_cast<CScanSourceDlg*>(CWnd::GetActiveWindow());
            ASSERT_NE(dlg, nullptr) << c.what;
            auto* list = static_cast<CListBox*>(dlg->GetDlgItem(CScanSourceDlg::kIdList));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetCount(), 2);
            // Maker and model first, then SANE's name.
            EXPECT_TRUE(list->GetText(list->GetCurSel()).endsWith(" (" + scan.p->GetSourceName() + ")"))
                << c.what;
            EXPECT_TRUE(list->GetText(1).endsWith(" (test:1)")) << c.what;
            if (c.select >= 0)
                list->SetCurSel(c.select);
            if (c.button == IDCANCEL)
                win::grabPng(dlg, QStringLiteral("adapters"), QStringLiteral("scan-source-dialog"));
            win::clickItem(dlg, int(c.button));
        });
        scan.p->ShowSelectSourceDlg();
        EXPECT_EQ(scan.p->GetSourceName(), c.expected) << c.what;
    }
}

// The device search the program starts once its first screen is drawn: one at a time, its
// answer taken by the next scan without asking SANE again (so having no device is told at
// once), and an answer without a device searched again for the scan after.
TEST(CScanSearch, TheScanTakesTheSearchAnswerAndNoDeviceIsSearchedAgain)
{
    ScanDeviceSearch::Forget();
    const int nBefore = ScanDeviceSearch::Count();
    {
        SaneConfig none("", false);
        // While another use of SANE lasts the search waits, and a second start changes nothing.
        const SaneSession busy;
        ScanDeviceSearch::Start();
        EXPECT_TRUE(ScanDeviceSearch::IsRunning());
        EXPECT_FALSE(ScanDeviceSearch::Answer().has_value());
        ScanDeviceSearch::Start();
        EXPECT_EQ(ScanDeviceSearch::Count(), nBefore + 1) << "two searches at once";
    }
    ScanDeviceSearch::Wait();
    EXPECT_FALSE(ScanDeviceSearch::IsRunning());
    ASSERT_TRUE(ScanDeviceSearch::Answer().has_value());
    EXPECT_TRUE(ScanDeviceSearch::Answer()->isEmpty());

    // A scanner is connected now: the scan still takes the search's answer and tells at once
    // that there is none; a new search then finds the scanner for the next scan.
    SaneConfig conf("mode Gray\ndepth 8\ntest-picture \"Solid black\"\n");
    {
        ScanWindow wnd;
        ScanObject scan(wnd.m_hWnd);
        ASSERT_NE(scan.p, nullptr);
        scan.p->SetScanParam(param(254, 1, 1));
        ASSERT_TRUE(scan.p->StartScan());
        ASSERT_TRUE(win::runUntil([&] { return wnd.ended(); }, 20000));
        EXPECT_EQ(wnd.trace(), "E1");
        scan.p->EndScan();
    }
    EXPECT_EQ(ScanDeviceSearch::Count(), nBefore + 2) << "no new search after no device";
    ScanDeviceSearch::Wait();
    ASSERT_TRUE(ScanDeviceSearch::Answer().has_value());
    EXPECT_EQ(*ScanDeviceSearch::Answer(), QStringList({"test:0", "test:1"}));
    {
        ScanWindow wnd;
        ScanObject scan(wnd.m_hWnd);
        ASSERT_NE(scan.p, nullptr);
        EXPECT_EQ(scan.p->GetSourceName(), QString("test:0"));
        scan.p->SetScanParam(param(254, 1, 1));
        ASSERT_TRUE(scan.p->StartScan());
        ASSERT_TRUE(win::runUntil([&] { return wnd.ended(); }, 20000));
        EXPECT_EQ(wnd.trace(), "PF");
        ASSERT_NE(scan.p->GetImage().pImage, nullptr);
        scan.p->EndScan();
    }
    EXPECT_EQ(ScanDeviceSearch::Count(), nBefore + 2) << "a scan that found its device searched again";
    ScanDeviceSearch::Forget();
}
