#pragma once
// Font enumeration as EnumFontFamilies gives it: one entry per family, or one per style
// of a named family, each with its face name, font type, character set, the font
// description as enumerated and its text metrics.
#include "framework/core/GdiRecords.h"
#include "framework/font/FontRecords.h"

#include <QString>
#include <QStringView>

#include <vector>

class FontEnumerator {
public:
    struct Face {
        QString faceName;
        QString styleName; // "Regular", "Bold", "Italic" or "Bold Italic"
        QString installedFamily;
        DWORD fontType = TRUETYPE_FONTTYPE;
        BYTE charSet = ANSI_CHARSET;
        DWORD ntmFlags = 0; // NTM_REGULAR/NTM_BOLD/NTM_ITALIC, NTM_PS_OPENTYPE for a CFF face
        LOGFONTW logFont{}; // lfHeight the cell height of the default size, as enumerated
        TEXTMETRICW textMetrics{};
    };

    enum class Scope {
        ProgramFaces, // the Windows faces the program knows, each on its installed stand-in
        AllInstalled, // and every other installed scalable family under its own name
    };

    // Every family, in the table's order (then installed families in the database's order).
    static std::vector<Face> families(Scope scope = Scope::ProgramFaces);
    // The styles of one family; empty for a name that is neither known nor installed.
    static std::vector<Face> styles(QStringView faceName);

private:
    static Face describe(const QString& faceName, bool bold, bool italic);
};
