/*
 * Builds enumeration records by selecting each face through GdiFont and reading back its metrics,
 * so an entry describes the font that is really measured. Both public calls first run
 * FontFaceTable::install(), then pick names from the table or from QFontDatabase, and pass each
 * one to describe(). Results are returned by value and nothing is cached here, so each call
 * selects its fonts again.
 */
#include "framework/font/FontEnumerator.h"

#include "framework/font/FontFaceTable.h"
#include "framework/font/GdiFont.h"

#include <QFontDatabase>

#include <algorithm>

namespace {

QString styleNameOf(bool bold, bool italic)
{
    if (bold && italic)
        return QStringLiteral("Bold Italic");
    if (bold)
        return QStringLiteral("Bold");
    if (italic)
        return QStringLiteral("Italic");
    return QStringLiteral("Regular");
}

// Copies at most LF_FACESIZE - 1 = 31 UTF-16 units and ends the name with a zero. A 40-unit name
// keeps its first 31; an empty name gives just the terminator.
void copyFaceName(const QString& name, LOGFONTW& lf)
{
    const qsizetype n = std::min<qsizetype>(name.size(), LF_FACESIZE - 1);
    for (qsizetype i = 0; i < n; ++i)
        lf.lfFaceName[i] = name[i].unicode();
    lf.lfFaceName[n] = 0;
}

} // namespace

FontEnumerator::Face FontEnumerator::describe(const QString& faceName, bool bold, bool italic)
{
    // Zero-initialised, so the height stays 0, which in a LOGFONTW asks for the default size.
    LOGFONTW request{};
    copyFaceName(faceName, request);
    request.lfCharSet = DEFAULT_CHARSET;
    request.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    request.lfItalic = italic ? 1 : 0;
    const std::shared_ptr<const GdiFont> font = GdiFont::create(request);
    const TEXTMETRICW& tm = font->textMetrics();

    Face face;
    face.faceName = faceName;
    face.styleName = styleNameOf(bold, italic);
    face.installedFamily = font->installedFamily();
    face.fontType = TRUETYPE_FONTTYPE;
    face.charSet = tm.tmCharSet;
    // The style bits come from the requested style, not from the face obtained, and styles() sorts
    // on them. Regular is set just when neither of the others is: bold with italic gives NTM_BOLD
    // | NTM_ITALIC.
    face.ntmFlags = (bold ? NTM_BOLD : 0) | (italic ? NTM_ITALIC : 0) | (!bold && !italic ? NTM_REGULAR : 0)
        | (font->hasQuadraticOutlines() ? 0 : NTM_PS_OPENTYPE);
    face.textMetrics = tm;

    LOGFONTW& lf = face.logFont;
    copyFaceName(faceName, lf);
    // A positive lfHeight means cell height, ascent plus descent, which is what tmHeight holds.
    // Negated, it would ask for a character height and select another size.
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfWeight = tm.tmWeight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    // TEXTMETRICW's pitch bit means variable; LOGFONTW's pitch field says it outright.
    lf.lfPitchAndFamily =
        BYTE((tm.tmPitchAndFamily & 0xF0) | ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
    return face;
}

std::vector<FontEnumerator::Face> FontEnumerator::families(Scope scope)
{
    FontFaceTable::install();
    std::vector<Face> result;
    // Names already returned. The case-insensitive lookup below keeps an installed family that
    // shares its name with an enumerated table face from appearing twice.
    QStringList listed;
    for (const FontFaceTable::Entry& e : FontFaceTable::entries()) {
        if (!e.enumerated)
            continue;
        result.push_back(describe(e.windowsName, false, false));
        listed << e.windowsName;
    }
    if (scope == Scope::AllInstalled) {
        for (const QString& family : QFontDatabase::families()) {
            if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isSmoothlyScalable(family)
                || listed.contains(family, Qt::CaseInsensitive))
                continue;
            result.push_back(describe(family, false, false));
            listed << family;
        }
    }
    return result;
}

std::vector<FontEnumerator::Face> FontEnumerator::styles(QStringView faceName)
{
    FontFaceTable::install();
    QString name;
    QString family;
    // Two names are kept apart: `name` is what the caller sees in the entries, `family` is what
    // QFontDatabase knows. For a table face they usually differ; for an installed family they are
    // the same.
    if (const FontFaceTable::Entry* e = FontFaceTable::find(faceName)) {
        name = e->windowsName;
        family = FontFaceTable::installedFamily(e->kind);
    } else {
        for (const QString& f : QFontDatabase::families()) {
            if (faceName.compare(f, Qt::CaseInsensitive) == 0) {
                name = family = f;
                break;
            }
        }
    }
    std::vector<Face> result;
    if (family.isEmpty())
        return result;
    // Indexed by [bold][italic], so many installed weights fold into four styles at most. With
    // Light, Regular and Bold installed, the first two both land on [0][0] and give one Regular
    // entry.
    bool seen[2][2] = {};
    for (const QString& style : QFontDatabase::styles(family)) {
        const bool bold = QFontDatabase::weight(family, style) >= QFont::DemiBold;
        const bool italic = QFontDatabase::italic(family, style);
        if (seen[bold][italic])
            continue;
        seen[bold][italic] = true;
        result.push_back(describe(name, bold, italic));
    }
    // Ranks are Regular 0, Bold 1, Italic 2, Bold Italic 3, which makes the order independent of
    // the database's.
    std::stable_sort(result.begin(), result.end(), [](const Face& a, const Face& b) {
        const int ra = (a.ntmFlags & NTM_BOLD ? 1 : 0) + (a.ntmFlags & NTM_ITALIC ? 2 : 0);
        const int rb = (b.ntmFlags & NTM_BOLD ? 1 : 0) + (b.ntmFlags & NTM_ITALIC ? 2 : 0);
        return ra < rb;
    });
    return result;
}
