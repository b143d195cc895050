#pragma once
// Every test program runs in the same surroundings, whatever the machine: a private home and
// XDG folders (nothing of the user's is read or written), a fixed locale and time zone, fonts
// only from the packages scripts/install-deps installs, and SANE with only its "test" backend.
// Set in main() before Qt starts; the folders go when the program ends. Processes a test starts
// inherit all of it, and a test program started by a test (a second instance, a child role)
// stays in its parent's surroundings, so that both meet in the same runtime folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace velmet::test {

class TestEnvironment {
public:
    static constexpr const char* kRootVariable = "VELMET_TEST_ROOT";

    TestEnvironment()
    {
        if (const QByteArray inherited = qgetenv(kRootVariable);
            !inherited.isEmpty() && QDir(QFile::decodeName(inherited)).exists())
            return;
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty() || !QDir(QFile::decodeName(base)).exists())
            base = "/tmp";
        QByteArray templ = base + "/velmet-test-XXXXXX";
        if (!::mkdtemp(templ.data())) {
            std::perror("velmet tests: cannot make a private folder");
            std::exit(2);
        }
        m_root = QFile::decodeName(templ);
        qputenv(kRootVariable, templ);

        // A home of our own, and the XDG folders inside it.
        setPath("HOME", QStringLiteral("home"));
        setPath("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
        setPath("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
        setPath("XDG_STATE_HOME", QStringLiteral("home/.local/state"));
        setPath("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
        setPath("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
        ::chmod(QFile::encodeName(m_root + QStringLiteral("/runtime")).constData(), 0700);
        qputenv("XDG_CONFIG_DIRS", "/etc/xdg");
        qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        for (const char* name : {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR",
                                 "XDG_PICTURES_DIR", "XDG_PUBLICSHARE_DIR", "XDG_TEMPLATES_DIR", "XDG_VIDEOS_DIR",
                                 "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS"})
            qunsetenv(name);

        // One locale and time zone everywhere; UTF-8 so that file names keep their Chinese.
        for (const char* name : {"LANGUAGE", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                                 "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                                 "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            qunsetenv(name);
        qputenv("LANG", "C.UTF-8");
        qputenv("LC_ALL", "C.UTF-8");
        qputenv("TZ", "UTC");

        writeFontConfig();
        writeSaneConfig();
    }

    ~TestEnvironment()
    {
        if (!m_root.isEmpty())
            QDir(m_root).removeRecursively();
    }

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // Empty when the surroundings are a parent's.
    const QString& root() const { return m_root; }

private:
    void setPath(const char* variable, const QString& relative)
    {
        const QString path = m_root + u'/' + relative;
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }

    void writeFile(const QString& relative, const QByteArray& text)
    {
        const QString path = m_root + u'/' + relative;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    }

    // Only the font folders of the packages we install, with the system's rules and caches;
    // fonts in the user's folders or added to this machine take no part.
    void writeFontConfig()
    {
        QByteArray conf = "<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                          "<fontconfig>\n";
        for (const char* dir : {"/usr/share/fonts/truetype/arphic", "/usr/share/fonts/opentype/noto",
                                "/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/dejavu",
                                "/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/type1/urw-base35",
                                "/usr/share/fonts/X11/Type1"})
            conf += QByteArray("  <dir>") + dir + "</dir>\n";
        conf += "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                "  <cachedir>/var/cache/fontconfig</cachedir>\n"
                "  <cachedir>" + QFile::encodeName(m_root) + "/home/.cache/fontconfig</cachedir>\n"
                "</fontconfig>\n";
        writeFile(QStringLiteral("fontconfig/fonts.conf"), conf);
        qputenv("FONTCONFIG_FILE", QFile::encodeName(m_root + QStringLiteral("/fontconfig/fonts.conf")));
        qunsetenv("FONTCONFIG_PATH");
    }

    // SANE finds only its "test" backend; tests that need other settings set their own folder.
    void writeSaneConfig()
    {
        writeFile(QStringLiteral("sane/dll.conf"), "test\n");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_root + QStringLiteral("/sane")));
    }

    QString m_root;
};

} // namespace velmet::test
