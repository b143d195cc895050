/*
 * Splits a '|'-separated filter string into entries, then derives Qt name filters or a default
 * extension from them. Both later steps address entries by their place in the parsed list.
 */
#include "framework/commondlg/FileFilterList.h"

#include <QRegularExpression>

FileFilterList FileFilterList::Parse(const QString& filter)
{
    FileFilterList list;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The bound i + 1 leaves out a final description that has no partner. "Text|*.txt||" splits
    // into "Text", "*.txt", "" and "", so the second pair's empty description stops the loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& desc = parts.at(i);
        const QString& pats = parts.at(i + 1);
        if (desc.isEmpty())
            break; // "||" ends the list
        Entry e;
        e.description = desc;
        for (const QString& p : pats.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (!t.isEmpty())
                e.patterns.append(t);
        }
        // A skipped pair takes no index, so the entries after it move up by one.
        if (e.patterns.isEmpty())
            continue; // a description without patterns offers nothing
        list.m_entries.push_back(std::move(e));
    }
    return list;
}

QStringList FileFilterList::ToQtFilters() const
{
    static const QRegularExpression trailingParens(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList out;
    for (const Entry& e : m_entries) {
        QString desc = e.description;
        desc.remove(trailingParens);
        QStringList pats;
        for (const QString& p : e.patterns)
            pats.append(p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        // "*.*;*" has become "*" twice by now.
        pats.removeDuplicates();
        // A description such as "(*.txt)" is stripped to nothing and shows its patterns instead.
        if (desc.isEmpty())
            desc = pats.join(QLatin1Char(' '));
        out.append(desc + QLatin1String(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out;
}

QString FileFilterList::GetDefaultExt(int i) const
{
    if (i < 0 || i >= GetCount())
        return {};
    const QString& p = GetAt(i).patterns.value(0);
    if (!p.startsWith(QLatin1String("*.")))
        return {};
    const QString ext = p.mid(2);
    // A second dot also gives none, so "*.tar.gz" has no default extension.
    if (ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))
        || ext.contains(QLatin1Char('.')))
        return {};
    return ext;
}
