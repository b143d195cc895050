/*
 * Translates Windows face names into families that are present on this system. A fixed table gives
 * each name a kind, and each kind is bound once to the first candidate installed. resolve() puts
 * these together: it looks for a table name, then for an installed family, and finally chooses a
 * kind from the character set and pitch bits. The table, the bindings and the family list are
 * function-local statics, built on first use and unchanged afterwards, so pointers and references
 * to them last for the run.
 */
#include "framework/font/FontFaceTable.h"

#include "framework/font/FontRecords.h"

#include <QFont>
#include <QFontDatabase>

#include <array>
#include <mutex>

namespace {

using Kind = FontFaceTable::Kind;

// Constants are needed here: the rows below are brace-initialised, and an int such as kVariable |
// FF_ROMAN (0x02 | 0x10 = 0x12) may narrow to BYTE there only because its value is known to fit at
// compile time.
constexpr BYTE kVariable = VARIABLE_PITCH;
constexpr BYTE kFixed = FIXED_PITCH;

// The order of the rows is the order in which FontEnumerator lists the faces. A row with
// `enumerated` false is still found by name and still gets a substitution; it is just not listed.
// Every name that canonicalName() returns must keep a row here, since resolve() uses the result of
// that lookup without a test.
std::vector<FontFaceTable::Entry> buildEntries()
{
    return {
        // Ming: the proportional and the fixed-pitch face, and their English names.
        {QStringLiteral("新細明體"), Kind::Ming, CHINESEBIG5_CHARSET, kVariable | FF_ROMAN, true},
        {QStringLiteral("細明體"), Kind::Ming, CHINESEBIG5_CHARSET, kFixed | FF_MODERN, true},
        {QStringLiteral("PMingLiU"), Kind::Ming, CHINESEBIG5_CHARSET, kVariable | FF_ROMAN, false},
        {QStringLiteral("MingLiU"), Kind::Ming, CHINESEBIG5_CHARSET, kFixed | FF_MODERN, false},
        {QStringLiteral("新細明體-ExtB"), Kind::Ming, CHINESEBIG5_CHARSET, kVariable | FF_ROMAN, false},
        {QStringLiteral("細明體-ExtB"), Kind::Ming, CHINESEBIG5_CHARSET, kFixed | FF_MODERN, false},
        {QStringLiteral("PMingLiU-ExtB"), Kind::Ming, CHINESEBIG5_CHARSET, kVariable | FF_ROMAN, false},
        {QStringLiteral("MingLiU-ExtB"), Kind::Ming, CHINESEBIG5_CHARSET, kFixed | FF_MODERN, false},
        {QStringLiteral("細明體_HKSCS"), Kind::Ming, CHINESEBIG5_CHARSET, kFixed | FF_MODERN, false},
        {QStringLiteral("MingLiU_HKSCS"), Kind::Ming, CHINESEBIG5_CHARSET, kFixed | FF_MODERN, false},
        // Kai.
        {QStringLiteral("標楷體"), Kind::Kai, CHINESEBIG5_CHARSET, kFixed | FF_SCRIPT, true},
        {QStringLiteral("DFKai-SB"), Kind::Kai, CHINESEBIG5_CHARSET, kFixed | FF_SCRIPT, false},
        // Interface faces.
        {QStringLiteral("微軟正黑體"), Kind::Interface, CHINESEBIG5_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Microsoft JhengHei"), Kind::Interface, CHINESEBIG5_CHARSET, kVariable | FF_SWISS, false},
        {QStringLiteral("Microsoft JhengHei UI"), Kind::Interface, CHINESEBIG5_CHARSET, kVariable | FF_SWISS, false},
        {QStringLiteral("MS Shell Dlg"), Kind::Interface, CHINESEBIG5_CHARSET, kVariable | FF_SWISS, false},
        {QStringLiteral("MS Shell Dlg 2"), Kind::Interface, CHINESEBIG5_CHARSET, kVariable | FF_SWISS, false},
        {QStringLiteral("System"), Kind::Interface, CHINESEBIG5_CHARSET, kVariable | FF_SWISS, false},
        // Latin sans serif.
        {QStringLiteral("Arial"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Tahoma"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Verdana"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Trebuchet MS"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Impact"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Comic Sans MS"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SCRIPT, true},
        {QStringLiteral("Segoe UI"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Calibri"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("Microsoft Sans Serif"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, true},
        {QStringLiteral("MS Sans Serif"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, false},
        {QStringLiteral("Helvetica"), Kind::Sans, ANSI_CHARSET, kVariable | FF_SWISS, false},
        // Latin serif.
        {QStringLiteral("Times New Roman"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, true},
        {QStringLiteral("Georgia"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, true},
        {QStringLiteral("Cambria"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, true},
        {QStringLiteral("Palatino Linotype"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, true},
        {QStringLiteral("Book Antiqua"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, true},
        {QStringLiteral("Garamond"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, true},
        {QStringLiteral("MS Serif"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, false},
        {QStringLiteral("Times"), Kind::Serif, ANSI_CHARSET, kVariable | FF_ROMAN, false},
        // Latin monospace.
        {QStringLiteral("Courier New"), Kind::Mono, ANSI_CHARSET, kFixed | FF_MODERN, true},
        {QStringLiteral("Lucida Console"), Kind::Mono, ANSI_CHARSET, kFixed | FF_MODERN, true},
        {QStringLiteral("Consolas"), Kind::Mono, ANSI_CHARSET, kFixed | FF_MODERN, true},
        {QStringLiteral("Courier"), Kind::Mono, ANSI_CHARSET, kFixed | FF_MODERN, false},
        {QStringLiteral("Fixedsys"), Kind::Mono, ANSI_CHARSET, kFixed | FF_MODERN, false},
        {QStringLiteral("Terminal"), Kind::Mono, ANSI_CHARSET, kFixed | FF_MODERN, false},
    };
}

// Installed candidates for each kind, first choice first.
QStringList candidates(Kind kind)
{
    // No default label, so a compiler that warns about unhandled enumerators points here when a
    // kind is added. Kind::Installed has no candidates because such a face is used under its own
    // name.
    switch (kind) {
    case Kind::Ming:
        return {QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Sans CJK TC")};
    case Kind::Kai:
        return {QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Sans CJK TC")};
    case Kind::Interface:
        return {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("AR PL UMing TW")};
    case Kind::Sans:
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    case Kind::Serif:
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    case Kind::Mono:
        return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    case Kind::Installed:
        break;
    }
    return {};
}

// Installed must stay the last enumerator: its value is the number of kinds before it, and so the
// size of the array and the end of the loop below. A kind added after it would have no slot.
constexpr std::size_t kKindCount = std::size_t(Kind::Installed);

// Looked up once: the installed family of each kind and the installed family list.
struct InstalledFaces {
    std::array<QString, kKindCount> families;
    QStringList all;

    InstalledFaces()
    {
        // Taken once, when the object is built. A family installed while the program runs is not
        // noticed by the lookups that use this list.
        all = QFontDatabase::families();
        for (std::size_t k = 0; k < kKindCount; ++k) {
            for (const QString& c : candidates(Kind(k))) {
                // The match ignores case, but the candidate's own spelling is stored. With just
                // "DejaVu Sans" installed, Sans skips "Liberation Sans" and takes the second
                // choice.
                if (all.contains(c, Qt::CaseInsensitive)) {
                    families[k] = c;
                    break;
                }
            }
            // No candidate is installed, so the system's general font stands in and the kind still
            // has a family to measure and draw with.
            if (families[k].isEmpty())
                families[k] = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        }
    }
};

const InstalledFaces& installedFaces()
{
    // Initialisation of a local static is thread-safe in C++: a second thread arriving during the
    // first call waits for the complete object. It queries QFontDatabase, so the first call
    // belongs after the QGuiApplication has been created.
    static const InstalledFaces faces;
    return faces;
}

// Windows puts '@' before a face name to ask for its vertical variant. One mark is removed: "@細明體"
// becomes "細明體". The result is a view into the caller's string and must not outlive it.
QStringView withoutVerticalMark(QStringView name)
{
    return name.startsWith(u'@') ? name.mid(1) : name;
}

} // namespace

const std::vector<FontFaceTable::Entry>& FontFaceTable::entries()
{
    static const std::vector<Entry> table = buildEntries();
    return table;
}

void FontFaceTable::install()
{
    static std::once_flag once;
    // call_once also makes concurrent callers wait, so when install() returns, every name in the
    // table has been registered, whichever thread did it.
    std::call_once(once, [] {
        for (const Entry& e : entries())
            QFont::insertSubstitution(e.windowsName, installedFamily(e.kind));
    });
}

// A linear scan, the first match wins. The pointer leads into the static table, so callers may
// keep it and must not delete it. Null means the name is not in the table; an empty name gives
// null too, as no row is empty.
const FontFaceTable::Entry* FontFaceTable::find(QStringView windowsName)
{
    const QStringView name = withoutVerticalMark(windowsName);
    for (const Entry& e : entries())
        if (name.compare(e.windowsName, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QString FontFaceTable::installedFamily(Kind kind)
{
    // Installed has no slot in the array, and its value would index one past the end.
    if (kind == Kind::Installed)
        return {};
    return installedFaces().families[std::size_t(kind)];
}

// resolve() feeds this name back into find() to get the character set and pitch reported for a
// fallback, so a change here must match a row of the table exactly apart from case.
QString FontFaceTable::canonicalName(Kind kind)
{
    switch (kind) {
    case Kind::Ming:
        return QStringLiteral("新細明體");
    case Kind::Kai:
        return QStringLiteral("標楷體");
    case Kind::Interface:
        return QStringLiteral("微軟正黑體");
    case Kind::Sans:
        return QStringLiteral("Arial");
    case Kind::Serif:
        return QStringLiteral("Times New Roman");
    case Kind::Mono:
        return QStringLiteral("Courier New");
    case Kind::Installed:
        break;
    }
    return {};
}

// Wider than its name: the Japanese and Korean sets count as well, so resolve() sends them to the
// Ming or Kai faces, not to a Latin one.
bool FontFaceTable::isChineseCharSet(BYTE charSet)
{
    return charSet == CHINESEBIG5_CHARSET || charSet == GB2312_CHARSET || charSet == SHIFTJIS_CHARSET
        || charSet == HANGUL_CHARSET;
}

FontFaceTable::Resolved FontFaceTable::resolve(QStringView faceName, BYTE charSet, BYTE pitchAndFamily)
{
    // Done before anything is resolved, so that a QFont made from the returned name meets the same
    // substitution.
    install();
    Resolved r;
    if (const Entry* e = find(faceName)) {
        r.faceName = e->windowsName;
        r.installedFamily = installedFamily(e->kind);
        r.kind = e->kind;
        // The entry's own character set and pitch are reported, not the ones requested. Asking for
        // "Arial" with CHINESEBIG5_CHARSET gives ANSI_CHARSET back.
        r.charSet = e->charSet;
        r.pitchAndFamily = e->pitchAndFamily;
        r.mapped = true;
        return r;
    }

    const QStringView name = withoutVerticalMark(faceName);
    if (!name.isEmpty()) {
        for (const QString& family : installedFaces().all) {
            if (name.compare(family, Qt::CaseInsensitive) != 0)
                continue;
            r.faceName = family;
            r.installedFamily = family;
            r.kind = Kind::Installed;
            const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
            // An installed family has no row to read from, so both values are derived from the
            // database. Just the pitch is set; the FF_* bits stay zero.
            r.charSet = systems.contains(QFontDatabase::TraditionalChinese) ? CHINESEBIG5_CHARSET : ANSI_CHARSET;
            r.pitchAndFamily = BYTE(QFontDatabase::isFixedPitch(family) ? FIXED_PITCH : VARIABLE_PITCH);
            return r;
        }
    }

    // Neither mapped nor installed: the face the character set and family ask for.
    const BYTE family = pitchAndFamily & 0xF0;
    // The low two bits hold the pitch and the high four the family, so 0x31 splits into
    // FIXED_PITCH and FF_MODERN.
    const bool fixed = (pitchAndFamily & 0x03) == FIXED_PITCH;
    // The tests run from specific to general and the first that fits decides. ANSI_CHARSET with no
    // pitch or family bits passes the Roman and Modern tests and ends at Sans, hence "Arial".
    // DEFAULT_CHARSET with the same bits matches none and keeps Ming. Roman is tested before the
    // pitch, so a fixed-pitch Roman request gives Serif.
    Kind kind = Kind::Ming;
    if (isChineseCharSet(charSet))
        kind = family == FF_SCRIPT ? Kind::Kai : Kind::Ming;
    else if (family == FF_ROMAN)
        kind = Kind::Serif;
    else if (family == FF_MODERN || fixed)
        kind = Kind::Mono;
    else if (family == FF_SWISS || charSet != DEFAULT_CHARSET)
        kind = Kind::Sans;
    // Not null: `kind` cannot be Installed at this point, and each remaining kind's canonical name
    // has a row in the table.
    const Entry* canonical = find(canonicalName(kind));
    r.faceName = canonical->windowsName;
    r.installedFamily = installedFamily(kind);
    r.kind = kind;
    r.charSet = canonical->charSet;
    r.pitchAndFamily = canonical->pitchAndFamily;
    return r;
}

QStringList FontFaceTable::fallbackFamilies()
{
    QStringList list;
    for (Kind k : {Kind::Ming, Kind::Interface}) {
        // Both kinds can be bound to one family. If "Noto Sans CJK TC" is the only candidate
        // installed, Ming and Interface both give it, and it is listed once.
        const QString f = installedFamily(k);
        if (!f.isEmpty() && !list.contains(f))
            list << f;
    }
    return list;
}
