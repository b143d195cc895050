/*
 * Resolves a relative name inside a folder on a file system that may be case-sensitive.
 * FindCaseInsensitive lets SplitRelative refuse unsuitable names before the disk is touched, then
 * walks down one component at a time, and the entry MatchEntry finds at one level becomes part of
 * the folder searched at the next. Nothing is cached, so each lookup reflects the disk as it is at
 * that moment.
 */
#include "framework/paths/DataPath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// The entry of dir that is name, exactly or else ignoring case; empty when none fits.
QString MatchEntry(const QString& dir, const QString& name, bool needFolder)
{
    auto fits = [&](const QString& entry) {
        const QFileInfo info(dir + entry);
        return info.exists() && (!needFolder || info.isDir());
    };
    // An exact match wins over other spellings and saves listing the folder.
    if (fits(name))
        return name;

    QStringList candidates;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            candidates.push_back(entry);
    // Ordinal order, so the same tree always gives the same answer.
    std::sort(candidates.begin(), candidates.end());
    // Equal names are not enough: with a file "Skin" and a folder "skin", "SKIN/BG.BMP" passes
    // over "Skin", which sorts first, and takes the folder.
    for (const QString& entry : candidates)
        if (fits(entry))
            return entry;
    return {};
}

} // namespace

bool DataPath::SplitRelative(const QString& relativeName, QStringList& components, bool* wantsFolder)
{
    components.clear();
    if (wantsFolder)
        *wantsFolder = false;
    if (relativeName.isEmpty() || relativeName.contains(QChar(0)) || relativeName.contains(u':'))
        return false;
    QString name = relativeName;
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/'))
        return false;
    bool folder = false;
    // Only one trailing separator is removed, so "SKIN//" still leaves an empty last part and is
    // refused below.
    if (name.endsWith(u'/')) {
        folder = true;
        name.chop(1);
    }
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    // Filled only after every part has passed, so a refused name leaves components empty.
    components = parts;
    if (wantsFolder)
        *wantsFolder = folder;
    return true;
}

QString DataPath::FindCaseInsensitive(const QString& folder, const QString& relativeName)
{
    if (folder.isEmpty() || folder.contains(QChar(0)))
        return {};
    QStringList components;
    bool wantsFolder = false;
    if (!SplitRelative(relativeName, components, &wantsFolder))
        return {};
    if (!QFileInfo(folder).isDir())
        return {};

    // Joining an empty name just ends the folder with "/", which MatchEntry relies on when it
    // appends an entry directly.
    QString current = Join(folder, QString());
    for (qsizetype i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        const QString entry = MatchEntry(current, components[i], !last || wantsFolder);
        if (entry.isEmpty())
            return {};
        current += entry;
        if (!last || wantsFolder)
            current += u'/';
    }
    return current;
}

bool DataPath::IsBareFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name)
        if (IsSeparator(c) || c == u':' || c.unicode() == 0)
            return false;
    return true;
}

// Without a trailing separator either kind matches, so the result can also be a folder.
QString DataPath::FindBareFile(const QString& folder, const QString& name)
{
    return IsBareFileName(name) ? FindCaseInsensitive(folder, name) : QString();
}

QString DataPath::Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    qsizetype end = folder.size();
    // For the root folder "/" this leaves nothing, and the "/" appended below restores it.
    if (IsSeparator(folder[end - 1]))
        --end;
    qsizetype start = 0;
    while (start < name.size() && IsSeparator(name[start]))
        ++start;
    QString joined;
    joined.reserve(end + 1 + name.size() - start);
    joined.append(QStringView(folder).left(end));
    joined.append(u'/');
    joined.append(QStringView(name).mid(start));
    return joined;
}
