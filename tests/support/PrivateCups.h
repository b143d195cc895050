#pragma once
// A CUPS scheduler of the test's own: cupsd in the foreground with its configuration, spool,
// logs and socket in a temporary folder, and one queue on the cups-pdf backend writing its PDF
// files into that folder. Programs reach it through CUPS_SERVER=Socket().
//
// cupsd runs its 0700 backends (cups-pdf is one) as root only when it runs as root itself, and
// cups-pdf reads its settings from /etc/cups/cups-pdf-<queue>.conf alone: the scheduler needs
// root. The queue turns the program's PDF into PostScript for the backend with the cairo renderer,
// the one that keeps the fonts' Unicode maps, so the text of the queue's PDF can still be read.
// The queue's name is unique to the process, so that settings file is ours; it is removed,
// and cupsd stopped, when the object goes, whatever path the test took.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <utility>

namespace velmet::test {

class PrivateCups {
public:
    static constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";
    static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    static constexpr const char* kDaemon = "/usr/sbin/cupsd";

    // Why the scheduler cannot run here, or empty when it can.
    static QString Missing()
    {
        if (!QFile::exists(QLatin1String(kDaemon)) || !QFile::exists(QLatin1String(kBackend)) ||
            !QFile::exists(QLatin1String(kPpd)))
            return QStringLiteral("cups or printer-driver-cups-pdf missing (scripts/install-deps installs them)");
        if (geteuid() != 0)
            return QStringLiteral("the private CUPS scheduler needs root (cups-pdf runs only as root)");
        return QString();
    }

    PrivateCups() : m_queue(QStringLiteral("velmet-test-%1").arg(getpid())) {}
    ~PrivateCups() { Stop(); }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Writes the configuration and starts cupsd; true once its socket answers.
    bool Start(std::chrono::milliseconds wait)
    {
        if (!m_dir.isValid())
            return false;
        const QString root = m_dir.path();
        // The filters run as lp and read the spool below this folder.
        ::chmod(QFile::encodeName(root).constData(), 0755);
        for (const char* sub : {"log", "cache", "state", "out", "cups-pdf-spool"})
            QDir(root).mkpath(QLatin1String(sub));
        QDir(root).mkpath(QStringLiteral("ppd"));
        if (!QFile::copy(QLatin1String(kPpd), root + QStringLiteral("/ppd/") + m_queue + QStringLiteral(".ppd")))
            return false;
        const bool written =
            write(root + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                      .arg(Socket())) &&
            write(root + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                 "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nAccessLog %1/log/access_log\n"
                                 "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nFileDevice No\n"
                                 "User lp\nGroup lp\n")
                      .arg(root)) &&
            write(root + QStringLiteral("/printers.conf"),
                  QStringLiteral("<Printer %1>\nInfo velmet test queue\nDeviceURI cups-pdf:/%1\nState Idle\n"
                                 "Accepting Yes\nShared No\nOption pdftops-renderer pdftocairo\n</Printer>\n")
                      .arg(m_queue)) &&
            write(backendConf(),
                  QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/cups-pdf-spool\nLog %1/log\nLogType 7\n")
                      .arg(root));
        m_bConfWritten = QFile::exists(backendConf());
        if (!written)
            return false;
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.setStandardOutputFile(root + QStringLiteral("/log/cupsd.out"));
        m_daemon.start(QLatin1String(kDaemon), {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                                                QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!m_daemon.waitForStarted(int(wait.count())))
            return false;
        return WaitFor([&] { return QFileInfo(Socket()).exists() || m_daemon.state() != QProcess::Running; }, wait) &&
               m_daemon.state() == QProcess::Running;
    }

    // Stops cupsd and removes the backend's settings file; safe to call more than once.
    void Stop()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(10000)) {
                m_daemon.kill();
                m_daemon.waitForFinished(10000);
            }
        }
        if (m_bConfWritten) {
            QFile::remove(backendConf());
            m_bConfWritten = false;
        }
    }

    QString Socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    QString Queue() const { return m_queue; }
    QString OutputFolder() const { return m_dir.filePath(QStringLiteral("out")); }
    QString ErrorLog() const { return m_dir.filePath(QStringLiteral("log/error_log")); }

    // The first PDF file the queue wrote for which done(file) holds, within wait; empty when
    // none came (or cupsd ended).
    QString WaitForPdf(const std::function<bool(const QString&)>& done, std::chrono::milliseconds wait)
    {
        QString found;
        WaitFor(
            [&] {
                QDirIterator it(OutputFolder(), {QStringLiteral("*.pdf")}, QDir::Files);
                while (it.hasNext()) {
                    const QString f = it.next();
                    if (it.fileInfo().size() > 0 && done(f)) {
                        found = f;
                        return true;
                    }
                }
                return m_daemon.state() != QProcess::Running;
            },
            wait);
        return found;
    }

    // The tail of the scheduler's error log, for a failure's message.
    QString LogTail() const
    {
        QFile f(ErrorLog());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray all = f.readAll();
        return QString::fromUtf8(all.right(4000));
    }

private:
    QString backendConf() const { return QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(m_queue); }

    static bool write(const QString& path, const QString& text)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0 && f.flush();
    }

    // Polls until condition holds or wait passes.
    static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds wait)
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/velmet-cups-XXXXXX")};
    QString m_queue;
    QProcess m_daemon;
    bool m_bConfWritten = false;
};

} // namespace velmet::test
