#pragma once
// The scanner module: scans pages from a SANE device on a worker thread and tells the main
// window about them with the registered messages "SCAN_ONE_PAGE_FINISH" (a page is ready:
// fetch it with GetImage), "SCAN_FINISH" (the scan is over) and "SCAN_ERROR" (the scan
// stopped; lParam points to a CScan::ErrorRecord owned by this object, valid until the
// object is destroyed). The messages are posted from the UI thread's event loop (a timer
// while a scan runs); none is posted after EndScan. Use the object on the UI thread only.
// Without a chosen source a scan takes the first device of the device search's answer
// (ScanDeviceSearch), waiting for a search that still runs; without an answer it asks SANE
// itself. SANE runs only while the object uses it (SaneSession).
//
// Error codes (ErrorRecord::nCode) and the SANE status each stands for; nSubCode holds the
// SANE status itself, nExtra is 0:
//   1  no device, or the device cannot be opened
//   2  I/O error                      6  device busy
//   22 resolution not accepted        44 paper jammed
//   45 the feeder is empty            46 cover open
//   47 out of memory                  48 access denied
//   63 any other failure (invalid argument, unsupported, ...)
#include "framework/core/WinTypes.h"
#include "framework/wnd/HWND.h"

#include <QString>

#include <memory>

class QImage;
struct MSG;
struct ScanParam;

class CScan {
public:
    struct ErrorRecord {
        INT nCode = 0;
        INT nSubCode = 0;
        INT nExtra = 0;
    };

    // GetImage's answer: status 0 a page (more may follow), 1 the last page of the scan,
    // 2 no page waiting (pImage null). The image stays owned by this object until the next
    // GetImage, EndScan or DestroyObject.
    enum { kImageOk = 0, kImageLast = 1, kImageNone = 2 };
    struct ImageResult {
        INT nStatus = kImageNone;
        QImage* pImage = nullptr;
    };

    // Error codes posted with "SCAN_ERROR".
    enum {
        kErrNoDevice = 1,
        kErrIo = 2,
        kErrBusy = 6,
        kErrResolution = 22,
        kErrJammed = 44,
        kErrNoDocs = 45,
        kErrCoverOpen = 46,
        kErrNoMem = 47,
        kErrAccessDenied = 48,
        kErrOther = 63,
    };

    // The error code for a SANE status (SANE_Status values; 1 unsupported ... 11 access denied).
    static INT ErrorCodeFor(int saneStatus);

    // hMainWnd receives the messages. nProtocol must be 2; the user folder and the two texts
    // are not used. Null when SANE cannot start or the protocol is unknown. Destroying the last
    // object waits for a device search that still runs.
    static CScan* CreateObject(HWND hMainWnd, int nProtocol, const char* userFolderAnsi, const char* a,
                               const char* b);
    static void DestroyObject(CScan* pScan);

    BOOL SetScanParam(const ScanParam& param);
    // Starts the worker; false while a scan runs. A device search still running is waited for
    // first, with the wait cursor.
    BOOL StartScan();
    // Stops the scan (cancelling the device) and waits for the worker; pages not fetched are
    // dropped and no further message is posted.
    void EndScan();
    BOOL IsScanning() const;
    // SANE has no event hook in the message loop: always false.
    BOOL IsDataSourceEvent(const MSG* pMsg);
    // A list of the devices SANE finds; the chosen one is used from then on.
    void ShowSelectSourceDlg();

    ImageResult GetImage();

    // The device used by the next scan: the chosen one, else the first of the device search's
    // answer, else the first SANE lists on this computer.
    QString GetSourceName() const;
    void SetSourceName(const QString& name);

private:
    CScan();
    ~CScan();
    CScan(const CScan&) = delete;
    CScan& operator=(const CScan&) = delete;

    struct Impl;
    std::unique_ptr<Impl> m;
};
