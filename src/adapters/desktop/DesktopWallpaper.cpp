/*
 * Reads and changes the session desktop's wallpaper by running that desktop's own command-line
 * tool or, to read Plasma's, by parsing its applet settings file. Read and Apply first call
 * Detect, which picks a desktop from the environment, then hand over to the gsettings, Xfce or
 * Plasma helper for it. The tool calls end in RunTool, which turns a run into an exit code, 0
 * being success. A Setting keeps the layout option in the desktop's own words, so what Read gave
 * can go back to Apply; FitOption and FitOfOption translate between such words and Fit.
 */
#include "adapters/desktop/DesktopWallpaper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Applied to the start and to the finish separately, so one call can block its caller for about 20
// seconds.
constexpr int kToolTimeoutMs = 10000;

// Bare program names: RunTool and Detect look them up at each call, so a tool installed or removed
// later is noticed.
const QString kGsettings = QStringLiteral("gsettings");
const QString kXfconf = QStringLiteral("xfconf-query");
const QString kPlasma = QStringLiteral("plasma-apply-wallpaperimage");
// Xfce's channel of desktop settings.
const QString kXfceChannel = QStringLiteral("xfce4-desktop");

// Where a gsettings desktop keeps its picture. The layout key, picture-options, has the same name
// in each schema KeysOf gives and so is not held here.
struct GsettingsKeys {
    QString schema;
    QString pictureKey;
    bool bUri;  // the key holds a file URI rather than a path
};

// The desktops' setting tools, one call each: gsettings on a schema's key, xfconf-query on the
// desktop channel. The exit code, or -1 when the tool could not run.
int GsettingsGet(const QString& schema, const QString& key, QByteArray* pOutput)
{
    return DesktopWallpaper::RunTool(kGsettings, {QStringLiteral("get"), schema, key}, pOutput);
}

int GsettingsSet(const QString& schema, const QString& key, const QString& value)
{
    return DesktopWallpaper::RunTool(kGsettings, {QStringLiteral("set"), schema, key, value});
}

// Puts the channel in front, so callers give only what differs: -l to list, -p to read, -p with -s
// to write.
int Xfconf(const QStringList& arguments, QByteArray* pOutput = nullptr)
{
    return DesktopWallpaper::RunTool(kXfconf, QStringList{QStringLiteral("-c"), kXfceChannel} + arguments, pOutput);
}

int XfconfGet(const QString& property, QByteArray* pOutput)
{
    return Xfconf({QStringLiteral("-p"), property}, pOutput);
}

// Sets a property; with a type, the property is made when missing.
int XfconfSet(const QString& property, const QString& value, const QString& newType = QString())
{
    // With type int and value 5 the arguments end as -p property -n -t int -s 5; without a type
    // they are just -p property -s 5, for a property that exists.
    QStringList arguments{QStringLiteral("-p"), property};
    if (!newType.isEmpty())
        arguments << QStringLiteral("-n") << QStringLiteral("-t") << newType;
    arguments << QStringLiteral("-s") << value;
    return Xfconf(arguments);
}

// Meant for the three gsettings desktops, the only ones Read and Apply pass. Mate's value is a
// plain path; the other two take a URI, which ApplyGsettings builds and PathOfValue turns back.
GsettingsKeys KeysOf(DesktopWallpaper::Desktop desktop)
{
    switch (desktop) {
    case DesktopWallpaper::Desktop::Cinnamon:
        return {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), true};
    case DesktopWallpaper::Desktop::Mate:
        return {QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), false};
    default:
        return {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), true};
    }
}

// gsettings prints strings quoted ('...'), with \\ and \' escaped.
QString UnquoteGVariant(QString text)
{
    text = text.trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    // Either quote mark is taken, since a string holding an apostrophe is printed in double
    // quotes.
    if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') && text.back() == text.front()) {
        const QChar quote = text.front();
        text = text.mid(1, text.size() - 2);
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A backslash is dropped only before another backslash or the quote in use: it\'s
            // becomes it's, while \n stays as its two characters.
            if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == quote))
                ++i;
            out.append(text[i]);
        }
        return out;
    }
    return text;
}

QString PathOfValue(const QString& value)
{
    if (value.startsWith(QLatin1String("file:")))
        return QUrl(value).toLocalFile();
    return value;
}

// Plasma's fill modes by their number in its settings, as its tool names them.
const QStringList kPlasmaFillModes = {QStringLiteral("stretch"),          QStringLiteral("preserveAspectFit"),
                                      QStringLiteral("preserveAspectCrop"), QStringLiteral("tile"),
                                      QStringLiteral("tileVertically"),   QStringLiteral("tileHorizontally"),
                                      QStringLiteral("pad")};

QString PlasmaAppletsFile()
{
    // An unset variable and an empty one are treated alike: both mean .config in the home folder.
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
}

// The first desktop's picture and fill mode in Plasma's applet settings.
bool ReadPlasma(DesktopWallpaper::Setting* pSetting)
{
    // A missing file has size 0, so it passes the size check and is turned away by open.
    QFile file(PlasmaAppletsFile());
    // A settings file is small; anything far larger is not read.
    if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool bInImageGroup = false;
    QString image, fill;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // The next group header ends the search once a picture is found, not the Image line
            // itself, so a FillMode line after it in the same group still counts.
            if (!image.isEmpty())
                break;
            // Matched by what the header contains, since other bracketed parts, such as a
            // containment's number, stand before these.
            bInImageGroup = line.contains(QLatin1String("[Wallpaper][org.kde.image][General]"));
            continue;
        }
        if (!bInImageGroup)
            continue;
        if (line.startsWith(QLatin1String("Image=")))
            image = line.mid(6);
        else if (line.startsWith(QLatin1String("FillMode=")))
            fill = line.mid(9);
    }
    if (image.isEmpty())
        return false;
    pSetting->path = PathOfValue(image);
    bool ok = false;
    const int nFill = fill.toInt(&ok);
    // The stored number indexes the list: 0 gives stretch, 2 preserveAspectCrop and 6 pad. A
    // missing, unreadable or out-of-range number, such as 7, falls back to preserveAspectCrop,
    // which ApplyPlasma also uses for an empty option.
    pSetting->option = ok && nFill >= 0 && nFill < kPlasmaFillModes.size() ? kPlasmaFillModes[nFill]
                                                                            : QStringLiteral("preserveAspectCrop");
    return true;
}

// Filters the channel's property list down to the pictures, such as
// /backdrop/screen0/monitor0/workspace0/last-image. A failed listing gives an empty list, just as
// a desktop that has no picture property does.
QStringList XfceImageProperties()
{
    QByteArray out;
    QStringList props;
    if (Xfconf({QStringLiteral("-l")}, &out) != 0)
        return props;
    for (const QByteArray& line : out.split('\n')) {
        const QString prop = QString::fromUtf8(line).trimmed();
        if (prop.startsWith(QLatin1String("/backdrop/")) && prop.endsWith(QLatin1String("/last-image")))
            props.append(prop);
    }
    return props;
}

// The style property stands beside the picture's: workspace0/last-image becomes
// workspace0/image-style. The last 10 characters are cut without being looked at, so the name must
// end in last-image, as both callers ensure.
QString StylePropertyOf(const QString& imageProperty)
{
    return imageProperty.left(imageProperty.size() - int(sizeof("last-image") - 1)) + QStringLiteral("image-style");
}

bool ReadGsettings(const GsettingsKeys& keys, DesktopWallpaper::Setting* pSetting)
{
    QByteArray picture, options;
    if (GsettingsGet(keys.schema, keys.pictureKey, &picture) != 0)
        return false;
    // A failure here does not fail the read: the picture is still returned, and an empty option is
    // written as zoom when the setting is applied again.
    GsettingsGet(keys.schema, QStringLiteral("picture-options"), &options);
    pSetting->path = PathOfValue(UnquoteGVariant(QString::fromUtf8(picture)));
    pSetting->option = UnquoteGVariant(QString::fromUtf8(options));
    return true;
}

bool ReadXfce(DesktopWallpaper::Setting* pSetting)
{
    // The first listed backdrop stands for the rest here, while ApplyXfce writes to each of them.
    const QStringList props = XfceImageProperties();
    if (props.isEmpty())
        return false;
    QByteArray picture, style;
    if (XfconfGet(props.front(), &picture) != 0)
        return false;
    XfconfGet(StylePropertyOf(props.front()), &style);
    pSetting->path = QString::fromUtf8(picture).trimmed();
    pSetting->option = QString::fromUtf8(style).trimmed();
    return true;
}

bool ApplyGsettings(DesktopWallpaper::Desktop desktop, const DesktopWallpaper::Setting& setting)
{
    const GsettingsKeys keys = KeysOf(desktop);
    const QString value = keys.bUri && !setting.path.isEmpty() ? QUrl::fromLocalFile(setting.path).toString()
                                                                : setting.path;
    // Without a picture the layout is none, whatever option the setting carries; a picture without
    // an option gets zoom.
    const QString option = setting.path.isEmpty() ? QStringLiteral("none")
                           : setting.option.isEmpty() ? QStringLiteral("zoom") : setting.option;
    if (GsettingsSet(keys.schema, QStringLiteral("picture-options"), option) != 0)
        return false;
    if (GsettingsSet(keys.schema, keys.pictureKey, value) != 0)
        return false;
    // The dark style's picture, where the desktop has one.
    if (desktop == DesktopWallpaper::Desktop::Gnome)
        GsettingsSet(keys.schema, QStringLiteral("picture-uri-dark"), value);
    // The result for picture-uri-dark does not count, so a GNOME schema without that key still
    // gives success.
    return true;
}

bool ApplyXfce(const DesktopWallpaper::Setting& setting)
{
    const QStringList props = XfceImageProperties();
    // The same rule as for gsettings, in Xfce's numbers: 0 without a picture, 5 for a picture
    // without an option.
    const QString style = setting.path.isEmpty() ? QStringLiteral("0")
                          : setting.option.isEmpty() ? QStringLiteral("5") : setting.option;
    if (props.isEmpty()) {
        // A desktop that never had a picture: the first monitor's first workspace.
        const QString prop = QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image");
        // Both properties are given a type because neither may exist yet; the loop below sets
        // listed properties and needs none for the picture.
        return XfconfSet(prop, setting.path, QStringLiteral("string")) == 0 &&
               XfconfSet(StylePropertyOf(prop), style, QStringLiteral("int")) == 0;
    }
    bool bAll = true;
    for (const QString& prop : props) {
        // The call stands before && bAll so that it runs even after an earlier one failed; the
        // other way round, the first failure would skip the remaining backdrops.
        bAll = XfconfSet(StylePropertyOf(prop), style) == 0 && bAll;
        bAll = XfconfSet(prop, setting.path) == 0 && bAll;
    }
    return bAll;
}

bool ApplyPlasma(const DesktopWallpaper::Setting& setting)
{
    // Plasma always shows a picture: there is no "none" to go back to.
    if (setting.path.isEmpty())
        return false;
    const QString fill = setting.option.isEmpty() ? QStringLiteral("preserveAspectCrop") : setting.option;
    return DesktopWallpaper::RunTool(kPlasma, {QStringLiteral("--fill-mode"), fill, setting.path}) == 0;
}

} // namespace

// Blocks until the tool ends or times out. *pOutput is left as it was when the tool is not found,
// does not start or times out, but it is filled even when the tool ends with a non-zero code, so
// the result has to be checked before the output is used.
int DesktopWallpaper::RunTool(const QString& program, const QStringList& arguments, QByteArray* pOutput)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // What the tool prints as errors is dropped and does not mix with the value being read.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kToolTimeoutMs))
        return -1;
    process.closeWriteChannel();
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        // Gives the killed child a moment to be gone before process is destroyed.
        process.waitForFinished(1000);
        return -1;
    }
    if (pOutput)
        *pOutput = process.readAllStandardOutput();
    // After a crash the exit code means nothing, so a crash is reported as -1 too.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

DesktopWallpaper::Desktop DesktopWallpaper::Detect()
{
    QString names = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"));
    if (names.isEmpty())
        names = QString::fromLocal8Bit(qgetenv("DESKTOP_SESSION"));
    const auto has = [](const QString& tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); };
    // The first known name decides, even when its tool is missing: the answer is then None and
    // later names are not tried. ubuntu:GNOME gives Gnome at its first part, while an unknown name
    // is passed over for the next.
    for (const QString& raw : names.split(u':', Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toLower();
        if (name == QLatin1String("kde") || name.startsWith(QLatin1String("plasma")))
            return has(kPlasma) ? Desktop::Plasma : Desktop::None;
        if (name == QLatin1String("xfce") || name.startsWith(QLatin1String("xfce")))
            return has(kXfconf) ? Desktop::Xfce : Desktop::None;
        if (name == QLatin1String("x-cinnamon") || name == QLatin1String("cinnamon"))
            return has(kGsettings) ? Desktop::Cinnamon : Desktop::None;
        if (name == QLatin1String("mate"))
            return has(kGsettings) ? Desktop::Mate : Desktop::None;
        if (name == QLatin1String("gnome") || name == QLatin1String("gnome-classic") || name == QLatin1String("unity") ||
            name == QLatin1String("budgie") || name == QLatin1String("pantheon") || name == QLatin1String("ubuntu"))
            return has(kGsettings) ? Desktop::Gnome : Desktop::None;
    }
    return Desktop::None;
}

// Gives the text the desktop's tool takes as a value, so Xfce's styles are numbers in text form: 1
// centred, 2 tiled, 3 stretched. None has no option and gives an empty string.
QString DesktopWallpaper::FitOption(Desktop desktop, Fit fit)
{
    switch (desktop) {
    case Desktop::Gnome:
    case Desktop::Cinnamon:
    case Desktop::Mate:
        return fit == Fit::Tiled ? QStringLiteral("wallpaper")
                                 : fit == Fit::Stretched ? QStringLiteral("stretched") : QStringLiteral("centered");
    case Desktop::Xfce:
        return fit == Fit::Tiled ? QStringLiteral("2") : fit == Fit::Stretched ? QStringLiteral("3") : QStringLiteral("1");
    case Desktop::Plasma:
        return fit == Fit::Tiled ? QStringLiteral("tile") : fit == Fit::Stretched ? QStringLiteral("stretch")
                                                                                   : QStringLiteral("pad");
    case Desktop::None:
        break;
    }
    return QString();
}

// Compares with what FitOption gives, so the two cannot drift apart. An option such as zoom
// matches neither fit and comes back as Centred; to restore such a layout, keep the Setting itself
// rather than its fit.
DesktopWallpaper::Fit DesktopWallpaper::FitOfOption(Desktop desktop, const QString& option)
{
    for (Fit fit : {Fit::Tiled, Fit::Stretched})
        if (option == FitOption(desktop, fit))
            return fit;
    return Fit::Centred;
}

// *pSetting is written only on success: each helper fills it after its checks have passed.
bool DesktopWallpaper::Read(Setting* pSetting)
{
    if (!pSetting)
        return false;
    const Desktop desktop = Detect();
    switch (desktop) {
    case Desktop::Gnome:
    case Desktop::Cinnamon:
    case Desktop::Mate:
        return ReadGsettings(KeysOf(desktop), pSetting);
    case Desktop::Xfce:
        return ReadXfce(pSetting);
    case Desktop::Plasma:
        return ReadPlasma(pSetting);
    case Desktop::None:
        break;
    }
    return false;
}

bool DesktopWallpaper::Apply(const QString& path, Fit fit)
{
    // Detect runs here for the option and again in the other Apply, so both count on the
    // environment naming the same desktop.
    return Apply(Setting{path, FitOption(Detect(), fit)});
}

// The option is passed on unchanged unless it or the path is empty, so a setting belongs to the
// desktop it was read from: an Xfce number such as 5 is no gsettings layout.
bool DesktopWallpaper::Apply(const Setting& setting)
{
    const Desktop desktop = Detect();
    switch (desktop) {
    case Desktop::Gnome:
    case Desktop::Cinnamon:
    case Desktop::Mate:
        return ApplyGsettings(desktop, setting);
    case Desktop::Xfce:
        return ApplyXfce(setting);
    case Desktop::Plasma:
        return ApplyPlasma(setting);
    case Desktop::None:
        break;
    }
    return false;
}
