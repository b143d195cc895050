#pragma once
// Makes a program and its document types known to the Linux desktop, in the user's XDG data
// folder only: a desktop entry (applications/<id>.desktop), a shared-mime-info package
// (mime/packages/<id>.xml) and the icons in the hicolor theme. Each file is written only when it
// is missing or differs from what it should hold; when anything changed, the user's MIME and
// desktop databases are brought up to date by their tools, run with argument lists (a tool that
// is not installed is skipped). A folder that cannot be written is skipped without a word.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct XdgMimeType {
    QString type;          // "application/x-..."
    QString comment;       // what the desktop shows as the file's type
    QStringList globs;     // "*.ext", matched without regard to case
};

struct XdgRegistrationRequest {
    QString id;                 // names the desktop entry, the MIME package and the program icon
    QString name;               // the desktop entry's Name
    QString genericName;        // its GenericName (may be empty)
    QString comment;            // its Comment (may be empty)
    QString executable;         // absolute path of the program; Exec gets it with "%f"
    QStringList categories;     // desktop menu categories
    QString iconFolder;         // holds <id>-<N>.png and <id>-document-<N>.png, N the pixel sizes
    QString documentIcon;       // icon name the document types show (in the mimetypes context)
    QByteArray magic;           // leading bytes every document file has (may be empty)
    QString magicSuperType;     // the type such files are a kind of (may be empty)
    std::vector<XdgMimeType> types;
};

class XdgRegistration {
public:
    // The user's XDG data folder: $XDG_DATA_HOME, else ~/.local/share.
    static QString DataHome();

    // Brings the registration in dataHome (DataHome() when empty) up to date; the number of
    // files written (0 when everything was current or nothing could be written).
    static int Apply(const XdgRegistrationRequest& request, const QString& dataHome = QString());

    // What the two text files hold.
    static QByteArray DesktopEntry(const XdgRegistrationRequest& request);
    static QByteArray MimePackage(const XdgRegistrationRequest& request);

    // The Exec value for a program path: quoted and escaped as desktop entries require.
    static QString ExecValue(const QString& executable);

    // Runs a database tool (program name, arguments). By default the tool found on the PATH
    // runs and is waited for; an installed runner runs it instead (one that records the calls,
    // or runs them elsewhere); an empty one restores the default.
    using ToolRunner = std::function<void(const QString& program, const QStringList& arguments)>;
    static void SetToolRunner(ToolRunner runner);

    static constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
};
