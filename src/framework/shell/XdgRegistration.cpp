/*
 * Registers a program with the desktop for one user: a desktop entry, a MIME package and icons
 * below the data folder, then the databases built from them. Apply drives it all. It has the texts
 * built from the request, writes just the files whose bytes differ, and runs the two database
 * tools when their input changed or their cache is absent. A repeated call with the same request
 * therefore normally writes nothing and starts nothing. RunTool goes through a replaceable runner,
 * the one piece of shared state.
 */
#include "framework/shell/XdgRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Empty by default, which makes RunTool start the real tools. A runner set here gets the bare tool
// name, before any search for the executable.
XdgRegistration::ToolRunner g_toolRunner;

// A value of a desktop entry's string key: backslashes and control characters escaped.
QString EntryString(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default:
            // Other control characters are dropped. A raw line break would end the value and let
            // the rest be read as a new line of the entry.
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
    return out;
}

// toHtmlEscaped covers the angle brackets, the ampersand and the double quote. With the apostrophe
// added, the result fits both element text and quoted attributes.
QString XmlText(const QString& text)
{
    QString out = text.toHtmlEscaped();
    out.replace(u'\'', QStringLiteral("&apos;"));
    return out;
}

// Writes bytes to path unless it already holds them; true when written.
bool WriteIfChanged(const QString& path, const QByteArray& bytes)
{
    // Comparing sizes first avoids reading a file that cannot match. False means "already the
    // same" as well as "could not be written", so callers count only real changes.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.size() == bytes.size() && current.readAll() == bytes)
        return false;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes beside the target and replaces it on commit, so a failed write leaves the
    // old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Blocks the caller until the tool ends, for at most 5 seconds to start and 30 to finish. A
// missing or failing tool is passed over silently, as nothing is returned.
void RunTool(const QString& program, const QStringList& arguments)
{
    if (g_toolRunner) {
        g_toolRunner(program, arguments);
        return;
    }
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return;
    // Destroying a QProcess kills a child that is still running, so a tool that exceeds the wait
    // does not outlive this function.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (process.waitForStarted(5000))
        process.waitForFinished(30000);
}

} // namespace

QString XdgRegistration::DataHome()
{
    // A relative value is ignored, as the XDG base directory rules ask, and the default below the
    // home folder is used.
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share"));
}

// Quotes the path for an Exec line only when it holds a reserved character: /opt/my app/run
// becomes "/opt/my app/run", and /opt/a$b becomes "/opt/a\$b". A percent sign is doubled in either
// case, since a single one starts a field code such as %f.
QString XdgRegistration::ExecValue(const QString& executable)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (const QChar c : executable)
        quote = quote || reserved.contains(c);
    QString value;
    for (const QChar c : executable) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            value += u'\\';
        value += c;
    }
    value.replace(u'%', QStringLiteral("%%"));
    return quote ? u'"' + value + u'"' : value;
}

QByteArray XdgRegistration::DesktopEntry(const XdgRegistrationRequest& r)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\n");
    text += QStringLiteral("Name=") + EntryString(r.name) + u'\n';
    if (!r.genericName.isEmpty())
        text += QStringLiteral("GenericName=") + EntryString(r.genericName) + u'\n';
    if (!r.comment.isEmpty())
        text += QStringLiteral("Comment=") + EntryString(r.comment) + u'\n';
    // Two layers of escaping, in this order: ExecValue quotes the argument, then EntryString
    // escapes the string value, so one backslash in the path ends up as four in the file. The %f
    // is added last, outside the quotes, or its percent sign would be doubled.
    text += QStringLiteral("Exec=") + EntryString(ExecValue(r.executable)) + QStringLiteral(" %f\n");
    // The icon is named by the id alone; Apply stores the application icons under that same name.
    text += QStringLiteral("Icon=") + EntryString(r.id) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    // List values end with a semicolon too: Graphics and Office give
    // "Categories=Graphics;Office;".
    if (!r.categories.isEmpty())
        text += QStringLiteral("Categories=") + r.categories.join(u';') + QStringLiteral(";\n");
    if (!r.types.empty()) {
        text += QStringLiteral("MimeType=");
        for (const XdgMimeType& t : r.types)
            text += t.type + u';';
        text += u'\n';
    }
    return text.toUtf8();
}

QByteArray XdgRegistration::MimePackage(const XdgRegistrationRequest& r)
{
    QString magic;
    // Each byte becomes a two-digit hex escape, so 0x89 0x0A gives \x89\x0a. Without the cast to
    // uchar a negative char would be sign-extended and 0x89 would come out as ffffff89.
    for (const char c : r.magic)
        magic += QStringLiteral("\\x%1").arg(uint(uchar(c)), 2, 16, QChar(u'0'));
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    // The types share one super type, icon and magic from the request; only the name, comment and
    // globs differ.
    for (const XdgMimeType& t : r.types) {
        text += QStringLiteral("  <mime-type type=\"%1\">\n").arg(XmlText(t.type));
        text += QStringLiteral("    <comment>%1</comment>\n").arg(XmlText(t.comment));
        if (!r.magicSuperType.isEmpty())
            text += QStringLiteral("    <sub-class-of type=\"%1\"/>\n").arg(XmlText(r.magicSuperType));
        if (!r.documentIcon.isEmpty())
            text += QStringLiteral("    <icon name=\"%1\"/>\n").arg(XmlText(r.documentIcon));
        if (!magic.isEmpty())
            text += QStringLiteral("    <magic priority=\"50\">\n      <match type=\"string\" offset=\"0\" value=\"%1\"/>\n"
                                   "    </magic>\n")
                        .arg(magic);
        for (const QString& glob : t.globs)
            text += QStringLiteral("    <glob pattern=\"%1\"/>\n").arg(XmlText(glob));
        text += QStringLiteral("  </mime-type>\n");
    }
    text += QStringLiteral("</mime-info>\n");
    return text.toUtf8();
}

// Returns the number of files written, icons included; 0 also when the id is empty, since the id
// forms the file names. An empty dataHome means the user's own data folder.
int XdgRegistration::Apply(const XdgRegistrationRequest& r, const QString& dataHome)
{
    const QString home = dataHome.isEmpty() ? DataHome() : dataHome;
    if (r.id.isEmpty() || home.isEmpty())
        return 0;
    int written = 0;
    bool mimeChanged = false, entryChanged = false;
    if (WriteIfChanged(home + QStringLiteral("/mime/packages/") + r.id + QStringLiteral(".xml"), MimePackage(r))) {
        ++written;
        mimeChanged = true;
    }
    if (WriteIfChanged(home + QStringLiteral("/applications/") + r.id + QStringLiteral(".desktop"), DesktopEntry(r))) {
        ++written;
        entryChanged = true;
    }
    // For size 48 and id "app", app-48.png from the icon folder goes to
    // icons/hicolor/48x48/apps/app.png. The document icon takes the name that MimePackage refers
    // to.
    for (const int size : kIconSizes) {
        const QString theme = home + QStringLiteral("/icons/hicolor/%1x%1/").arg(size);
        const struct {
            QString source, target;
        } icons[] = {
            {QStringLiteral("%1-%2.png").arg(r.id).arg(size), theme + QStringLiteral("apps/") + r.id + QStringLiteral(".png")},
            {QStringLiteral("%1-document-%2.png").arg(r.id).arg(size),
             r.documentIcon.isEmpty() ? QString() : theme + QStringLiteral("mimetypes/") + r.documentIcon + QStringLiteral(".png")},
        };
        // An icon without a target or a readable source is skipped, so a set with some sizes
        // absent still installs the rest.
        for (const auto& icon : icons) {
            if (icon.target.isEmpty() || r.iconFolder.isEmpty())
                continue;
            QFile source(QDir(r.iconFolder).filePath(icon.source));
            if (!source.open(QIODevice::ReadOnly))
                continue;
            if (WriteIfChanged(icon.target, source.readAll()))
                ++written;
        }
    }
    // The databases are rebuilt after a change, and when an earlier start found no tool to do it.
    const QString package = home + QStringLiteral("/mime/packages/") + r.id + QStringLiteral(".xml");
    const QString entry = home + QStringLiteral("/applications/") + r.id + QStringLiteral(".desktop");
    // The tool itself creates mime.cache, so its absence shows that no rebuild has succeeded here
    // yet. The package must exist, as its write may have failed. The desktop entry and
    // mimeinfo.cache follow the same pattern; changed icons alone trigger neither tool.
    if (QFileInfo::exists(package) && (mimeChanged || !QFileInfo::exists(home + QStringLiteral("/mime/mime.cache"))))
        RunTool(QStringLiteral("update-mime-database"), {home + QStringLiteral("/mime")});
    if (QFileInfo::exists(entry) && (entryChanged || !QFileInfo::exists(home + QStringLiteral("/applications/mimeinfo.cache"))))
        RunTool(QStringLiteral("update-desktop-database"), {home + QStringLiteral("/applications")});
    return written;
}

// An empty runner brings back the real tools.
void XdgRegistration::SetToolRunner(ToolRunner runner) { g_toolRunner = std::move(runner); }
