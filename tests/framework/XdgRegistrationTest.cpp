// The desktop registration in a private XDG data folder: what the desktop entry and the MIME
// package say, files written only when they change, the database tools called with argument
// lists after a change, and a folder that cannot be written skipped.
#include "framework/shell/XdgRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The values are picked to need escaping: the executable path has a space, and the type's
// description has an ampersand and angle brackets.
XdgRegistrationRequest Request(const QString& iconFolder)
{
    XdgRegistrationRequest r;
    r.id = QStringLiteral("velmet");
    r.name = QStringLiteral("彩箋坊 Vellumetry");
    r.genericName = QStringLiteral("Vellumetry 文件");
    r.executable = QStringLiteral("/opt/my programs/velmet");
    r.categories = {QStringLiteral("Graphics"), QStringLiteral("Publishing")};
    r.iconFolder = iconFolder;
    r.documentIcon = QStringLiteral("application-x-velmet-document");
    r.magic = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    r.magicSuperType = QStringLiteral("application/x-ole-storage");
    r.types = {{QStringLiteral("application/x-velmet-kvsx"), QStringLiteral("Vellumetry 文件 (海報 & <x>)"),
                {QStringLiteral("*.kvsx"), QStringLiteral("*.kvs")}}};
    return r;
}

// Records tool calls for as long as it lives, so no real program is started. The runner keeps a
// pointer to this object, so the destructor must replace it with an empty one, and the object must
// not be copied or moved.
struct ToolCalls {
    std::vector<std::pair<QString, QStringList>> calls;
    ToolCalls()
    {
        XdgRegistration::SetToolRunner(
            [this](const QString& program, const QStringList& args) { calls.emplace_back(program, args); });
    }
    ~ToolCalls() { XdgRegistration::SetToolRunner({}); }
};

// A file that cannot be opened reads as empty, so a missing file fails the comparison with
// expected content and raises no separate error.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A space, dollar sign, quote or backslash puts the path in double quotes, and the last three also
// get a backslash in front. A percent sign is doubled but needs no quotes, since a single one
// would start a field code such as %f.
TEST(XdgRegistration, ExecValuesAreQuotedWhereThePathNeedsIt)
{
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/velmet", "/usr/bin/velmet"},
        {"/opt/my programs/velmet", "\"/opt/my programs/velmet\""},
        {"/opt/a$b/velmet", "\"/opt/a\\$b/velmet\""},
        {"/opt/q\"x/velmet", "\"/opt/q\\\"x/velmet\""},
        {"/opt/100%/velmet", "/opt/100%%/velmet"},
        {"/opt/back\\slash/velmet", "\"/opt/back\\\\slash/velmet\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgRegistration::ExecValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(XdgRegistration, TheEntryAndThePackageSayWhatTheRequestGives)
{
    // The icon folder is empty because only the generated text is examined here; nothing is
    // written.
    const XdgRegistrationRequest r = Request(QString());
    const QString entry = QString::fromUtf8(XdgRegistration::DesktopEntry(r));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The newlines on both sides make this match a complete line, so extra text before the key or
    // after the value would fail.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=彩箋坊 Vellumetry\n")));
    // The string value escapes the backslashes of the quoted Exec value once more.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/my programs/velmet\" %f\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nCategories=Graphics;Publishing;\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-velmet-kvsx;\n")));
    // The icon is named without folder or extension, to be looked up in the icon theme where Apply
    // places it.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=velmet\n")));

    const QString package = QString::fromUtf8(XdgRegistration::MimePackage(r));
    // The markup characters of the description must come out as entities, or the package would not
    // be well-formed XML.
    EXPECT_TRUE(package.contains(QStringLiteral("<comment>Vellumetry 文件 (海報 &amp; &lt;x&gt;)</comment>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.kvsx\"/>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.kvs\"/>")));
    // The signature bytes appear as textual \x escapes, since raw bytes of this kind could not
    // stand in the XML.
    EXPECT_TRUE(package.contains(QStringLiteral("value=\"\\xd0\\xcf\\x11\\xe0\\xa1\\xb1\\x1a\\xe1\"")));
    EXPECT_TRUE(package.contains(QStringLiteral("<sub-class-of type=\"application/x-ole-storage\"/>")));
}

TEST(XdgRegistration, WritesWhatIsMissingOnceAndCallsTheToolsWithArgumentLists)
{
    QTemporaryDir root, icons;
    ASSERT_TRUE(root.isValid() && icons.isValid());
    for (const int size : {16, 48}) {
        QFile app(icons.filePath(QStringLiteral("velmet-%1.png").arg(size)));
        ASSERT_TRUE(app.open(QIODevice::WriteOnly));
        // The contents are short markers and not real pictures. They show that Apply copies the
        // right file for the size and kind, byte for byte.
        app.write(QByteArray("app") + QByteArray::number(size));
        app.close();
        QFile doc(icons.filePath(QStringLiteral("velmet-document-%1.png").arg(size)));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write(QByteArray("doc") + QByteArray::number(size));
    }
    // This folder does not exist yet, so Apply has to create it and the folders below it.
    const QString home = root.filePath(QStringLiteral("data"));
    XdgRegistrationRequest r = Request(icons.path());
    {
        ToolCalls tools;
        // The two are the desktop entry and the MIME package; the four are an application icon and
        // a document icon in sizes 16 and 48.
        EXPECT_EQ(XdgRegistration::Apply(r, home), 2 + 4);
        ASSERT_EQ(tools.calls.size(), 2u);
        EXPECT_EQ(tools.calls[0].first, QStringLiteral("update-mime-database"));
        EXPECT_EQ(tools.calls[0].second, QStringList{home + QStringLiteral("/mime")});
        EXPECT_EQ(tools.calls[1].first, QStringLiteral("update-desktop-database"));
        EXPECT_EQ(tools.calls[1].second, QStringList{home + QStringLiteral("/applications")});
    }
    EXPECT_EQ(Read(home + QStringLiteral("/icons/hicolor/48x48/apps/velmet.png")), QByteArray("app48"));
    EXPECT_EQ(Read(home + QStringLiteral("/icons/hicolor/16x16/mimetypes/application-x-velmet-document.png")),
              QByteArray("doc16"));
    EXPECT_EQ(Read(home + QStringLiteral("/applications/velmet.desktop")), XdgRegistration::DesktopEntry(r));

    // The databases the tools make are there now: a second run changes and calls nothing.
    QFile(home + QStringLiteral("/mime/mime.cache")).open(QIODevice::WriteOnly);
    QFile(home + QStringLiteral("/applications/mimeinfo.cache")).open(QIODevice::WriteOnly);
    {
        ToolCalls tools;
        EXPECT_EQ(XdgRegistration::Apply(r, home), 0);
        EXPECT_TRUE(tools.calls.empty());
    }
    // The program moved: only the entry is written again, and only its database rebuilt.
    r.executable = QStringLiteral("/usr/bin/velmet");
    {
        ToolCalls tools;
        // The executable path appears in the desktop entry alone. The package and icons still
        // match what is on disk, so one file is counted and the MIME tool is not called.
        EXPECT_EQ(XdgRegistration::Apply(r, home), 1);
        ASSERT_EQ(tools.calls.size(), 1u);
        EXPECT_EQ(tools.calls[0].first, QStringLiteral("update-desktop-database"));
    }
}

TEST(XdgRegistration, AFolderThatCannotBeWrittenIsSkipped)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A plain file where the data folder's parent should be: nothing can be made below it.
    const QString blocker = root.filePath(QStringLiteral("blocker"));
    // Creating a folder below a plain file fails whatever rights the user has, so the result does
    // not depend on who runs the test.
    QFile(blocker).open(QIODevice::WriteOnly);
    ToolCalls tools;
    // The failure shows up as a count of zero, not as an exception, and the file in the way must
    // be left as it was.
    EXPECT_EQ(XdgRegistration::Apply(Request(root.path()), blocker + QStringLiteral("/data")), 0);
    EXPECT_TRUE(QFileInfo(blocker).isFile());
    EXPECT_TRUE(tools.calls.empty()) << "no database of a folder that was not written";
}
