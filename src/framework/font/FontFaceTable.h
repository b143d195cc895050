#pragma once
// The Windows face names that documents and the program use, and the installed faces
// that stand in for them: Ming faces on AR PL UMing TW, Kai faces on AR PL UKai TW (both
// TrueType), Latin faces on the metric-compatible Liberation fonts, the interface on
// Noto Sans CJK TC. install() registers every name as a QFont substitution, so a QFont
// asked for "新細明體" or "Arial" gets the same face that GdiFont measures.
#include "framework/core/WinTypes.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class FontFaceTable {
public:
    enum class Kind { Ming, Kai, Interface, Sans, Serif, Mono, Installed };

    struct Entry {
        QString windowsName;
        Kind kind;
        BYTE charSet;        // the face's own character set
        BYTE pitchAndFamily; // as in LOGFONTW: FIXED_PITCH/VARIABLE_PITCH | FF_*
        bool enumerated;     // listed by font enumeration (a TrueType face of its own)
    };

    // A face name resolved to an installed family.
    struct Resolved {
        QString faceName;        // the name the selected font reports
        QString installedFamily; // the family that is measured and drawn
        Kind kind = Kind::Ming;
        BYTE charSet = 136;
        BYTE pitchAndFamily = 0;
        bool mapped = false;     // from the table; false for a fallback or a family used by its own name
    };

    // Registers the substitutions once; safe to call any number of times. The program calls
    // it at start-up, before other threads make QFonts; GdiFont and FontEnumerator call it too.
    static void install();

    static const std::vector<Entry>& entries();
    // The table entry for a Windows face name (case-insensitive, a leading '@' ignored).
    static const Entry* find(QStringView windowsName);
    // The installed family for a kind; the first installed one of its candidates.
    static QString installedFamily(Kind kind);
    // The Windows name a kind reports when a face falls back to it.
    static QString canonicalName(Kind kind);

    // Face name, character set and pitch-and-family of a LOGFONTW to an installed family:
    // a table name, else an installed family of that name, else the face the character
    // set and family ask for (a Chinese set or none: Ming; Latin: sans, serif or mono).
    static Resolved resolve(QStringView faceName, BYTE charSet, BYTE pitchAndFamily);

    // Families tried, in order, for characters the selected face does not have.
    static QStringList fallbackFamilies();

    static bool isChineseCharSet(BYTE charSet);
};
