/*
 * Maps format ids to names and MIME types, and back. Registered names live in one process-wide
 * table behind a mutex; Register appends to it and nothing is removed, so an id stays valid once
 * given out. MimeType goes from id to type through Name, and FromMimeType goes back through Find,
 * which only looks up. The two free functions at the end put the same table behind Windows-style
 * signatures.
 */
#include "framework/clipboard/ClipboardFormats.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>

namespace {

const QString kPrivatePrefix = QStringLiteral("application/x-velmet-clipboard;");
const QString kNameParam = QStringLiteral("name=");
const QString kIdParam = QStringLiteral("id=");

// 0x10000 - 0xC000 = 0x4000 names, the last with id 0xFFFF, so an id cannot wrap past 16 bits.
constexpr int kMaxRegistered = 0x10000 - ClipboardFormats::kFirstRegistered;

// Both containers change together under the mutex: a name's place in the list fixes its id, so
// entries must not be removed or reordered.
struct Registry {
    QMutex mutex;
    QHash<QString, CLIPFORMAT> byFoldedName;
    QStringList names; // index = id - kFirstRegistered
};

Registry& registry()
{
    static Registry r;
    return r;
}

bool validName(const QString& name)
{
    return !name.isEmpty() && name.size() <= ClipboardFormats::kMaxNameLength;
}

// The standard formats with a MIME type of their own.
struct StandardType {
    CLIPFORMAT cf;
    const char* mime;
};
// The text entry matters to FromMimeType only, because MimeType answers the text ids before it
// reaches this table.
constexpr StandardType kStandardTypes[] = {
    {CF_UNICODETEXT, "text/plain"},
    {CF_METAFILEPICT, "image/x-wmf"},
    {CF_ENHMETAFILE, "image/x-emf"},
    {CF_TIFF, "image/tiff"},
};

} // namespace

CLIPFORMAT ClipboardFormats::Register(const QString& name)
{
    if (!validName(name))
        return 0;
    Registry& r = registry();
    const QString key = name.toCaseFolded();
    // Held from lookup to insertion; otherwise two threads could give the same new name two ids.
    QMutexLocker lock(&r.mutex);
    if (auto it = r.byFoldedName.constFind(key); it != r.byFoldedName.constEnd())
        return it.value();
    if (r.names.size() >= kMaxRegistered)
        return 0;
    const auto cf = CLIPFORMAT(kFirstRegistered + r.names.size());
    r.names.append(name);
    r.byFoldedName.insert(key, cf);
    return cf;
}

CLIPFORMAT ClipboardFormats::Find(const QString& name)
{
    if (!validName(name))
        return 0;
    Registry& r = registry();
    const QString key = name.toCaseFolded();
    QMutexLocker lock(&r.mutex);
    return r.byFoldedName.value(key, 0);
}

QString ClipboardFormats::Name(CLIPFORMAT cf)
{
    if (!IsRegistered(cf))
        return {};
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // An id may lie past the end: with three names registered, 0xC005 gives index 5 and an empty
    // name.
    const int index = cf - kFirstRegistered;
    return index < r.names.size() ? r.names.at(index) : QString();
}

QString ClipboardFormats::MimeType(CLIPFORMAT cf)
{
    if (cf == 0)
        return {};
    if (IsRegistered(cf)) {
        // Name locks the mutex itself and QMutex is not recursive by default, so this must not be
        // called with the lock held.
        const QString name = Name(cf);
        if (name.isEmpty())
            return {};
        // Percent-encoding leaves ASCII only, so Latin-1 loses nothing: "My Format" ends as
        // name=My%20Format.
        return kPrivatePrefix + kNameParam + QString::fromLatin1(name.toUtf8().toPercentEncoding());
    }
    switch (cf) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT:
        return QStringLiteral("text/plain");
    case CF_BITMAP:
        // Leaves the switch as CF_DIB, so both picture ids share the type ending in id=8.
        cf = CF_DIB;
        break;
    default:
        for (const StandardType& t : kStandardTypes) {
            if (t.cf == cf)
                return QString::fromLatin1(t.mime);
        }
        break;
    }
    return kPrivatePrefix + kIdParam + QString::number(cf);
}

CLIPFORMAT ClipboardFormats::FromMimeType(const QString& mimeType)
{
    if (mimeType.startsWith(kPrivatePrefix)) {
        const QStringView param = QStringView(mimeType).mid(kPrivatePrefix.size());
        if (param.startsWith(kNameParam)) {
            const QByteArray encoded = param.mid(kNameParam.size()).toLatin1();
            return Find(QString::fromUtf8(QByteArray::fromPercentEncoding(encoded)));
        }
        if (param.startsWith(kIdParam)) {
            const QStringView digits = param.mid(kIdParam.size());
            // Decimal digits only: no sign, no spaces, nothing after.
            if (digits.isEmpty() || digits.size() > 5
                || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                return 0;
            // Five digits make at most 99999, which fits an int. 49151 is accepted and 49152
            // (0xC000) is not, as registered ids travel by name.
            const int id = digits.toInt();
            return id > 0 && id < kFirstRegistered ? CLIPFORMAT(id) : CLIPFORMAT(0);
        }
        return 0;
    }
    if (mimeType == QLatin1String("application/x-qt-image"))
        return CF_DIB;
    for (const StandardType& t : kStandardTypes) {
        if (mimeType == QLatin1String(t.mime))
            return t.cf;
    }
    return 0;
}

UINT RegisterClipboardFormatW(const QString& name)
{
    return ClipboardFormats::Register(name);
}

int GetClipboardFormatNameW(UINT format, WCHAR* lpszFormatName, int cchMaxCount)
{
    if (!lpszFormatName || cchMaxCount <= 0 || format > 0xFFFF)
        return 0;
    const QString name = ClipboardFormats::Name(CLIPFORMAT(format));
    if (name.isEmpty()) {
        // The buffer is terminated for an unknown id too, so the caller can read it as an empty
        // string.
        lpszFormatName[0] = 0;
        return 0;
    }
    // One unit is reserved for the terminator: with room for 4, "Bitmap" is copied as "Bit" and 3
    // is returned.
    const int n = std::min<int>(name.size(), cchMaxCount - 1);
    std::copy_n(reinterpret_cast<const WCHAR*>(name.utf16()), n, lpszFormatName);
    lpszFormatName[n] = 0;
    return n;
}
