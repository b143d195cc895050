#pragma once
// One INI file as the profile functions see it: the raw bytes, their encoding and an index of
// the lines that matter (section headers, entries, comments). Reads answer from the index; an
// edit returns the new file bytes, in which every line it does not touch keeps its exact bytes.
//
// Line rules: leading blanks are skipped; "[name]" (up to the last "]") opens a section; a line
// starting with ";" is a comment; any other line is an entry "name=value" (names and values
// trimmed of blanks) or a bare "name". Lines before the first header belong to no section. CR LF,
// LF and a lone CR all end a line; a NUL ends the text of its line.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

class IniFile {
public:
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };
    enum class State {
        Missing,    // no file: reads find nothing, a write creates it
        Loaded,     // parsed from its bytes
        Unreadable, // there but not readable (or too large): reads find nothing, writes fail
    };

    // Files larger than this are refused: reads see an empty file and writes fail.
    static constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;

    IniFile() = default; // a missing file
    static IniFile Parse(QByteArray bytes);
    static IniFile MakeUnreadable();

    State state() const { return m_state; }
    // True when some of the file's text could not be read: bytes that are no text in its
    // encoding (or code page), or text hidden behind a NUL. Reads answer from what was read;
    // the profile functions refuse to write such a file, since that would drop what was not.
    bool IsPartlyRead() const { return m_partlyRead; }
    Encoding encoding() const { return m_encoding; }
    const QByteArray& bytes() const { return m_bytes; }
    // The ANSI code page an ANSI file was decoded with (0 for other encodings).
    unsigned ansiCodePage() const { return m_ansiCodePage; }

    // Reads. Section and key names are trimmed and compared ignoring case; only the first
    // section of a name is searched, and the first matching entry in it wins.
    bool HasSection(QStringView section) const;
    bool HasKey(QStringView section, QStringView key) const;
    // The trimmed value text (quotes kept); nothing when the key is missing or has no "=".
    std::optional<QString> Value(QStringView section, QStringView key) const;
    // Every section header's name in file order, duplicates included, empty names left out.
    QStringList SectionNames() const;
    // The entry names of the first section of that name, in file order.
    QStringList KeyNames(QStringView section) const;
    // The entries of that section as "name=value" (or a bare "name").
    QStringList SectionEntries(QStringView section) const;

    // Edits: the whole new file, or nothing when the file would not change. A missing or empty
    // file is written as UTF-16LE with a byte-order mark; an ANSI file that cannot hold a new
    // text in its code page is rewritten as UTF-16LE with a byte-order mark so nothing is lost.
    // Names and values are cut at the first line break so one call writes one line.
    std::optional<QByteArray> WithValue(QStringView section, QStringView key, QStringView value) const;
    std::optional<QByteArray> WithoutKey(QStringView section, QStringView key) const;
    std::optional<QByteArray> WithoutSection(QStringView section) const;
    // Replaces the section's entries (comments among them go too) with these lines.
    std::optional<QByteArray> WithSection(QStringView section, const QStringList& entries) const;

private:
    enum class Kind : std::uint8_t { Section, Entry, Comment };
    struct Line {
        std::uint32_t byteStart;      // first byte of the line
        std::uint32_t byteContentEnd; // where its line end starts
        std::uint32_t byteEnd;        // after its line end
        std::uint32_t nameStart;      // offsets into m_text
        std::uint32_t nameLen;
        std::uint32_t valueStart;
        std::int32_t valueLen; // -1: no "="
        Kind kind;
    };
    struct Section {
        std::uint32_t header;   // index into m_lines
        std::uint32_t end;      // next header's index, or m_lines.size()
        std::uint32_t lastBody; // last entry line, or the header when it has none
    };
    struct Splice {
        qsizetype from;
        qsizetype to;
        QString text;
    };

    QStringView nameOf(const Line& line) const;
    QStringView valueOf(const Line& line) const;
    const Section* findSection(QStringView name) const;
    const Line* findKey(const Section& section, QStringView key) const;
    QString lineEnd() const;
    qsizetype appendPosition() const;
    QString appendPrefix() const; // a line end when the file does not end with one
    std::optional<QByteArray> apply(std::vector<Splice> splices) const;
    QByteArray encode(QStringView text, Encoding encoding, bool* lossy) const;
    QString decode(qsizetype from, qsizetype to) const;
    // Whether these bytes of the file are exactly the encoding of their decoded text.
    bool encodesBack(const QString& decoded, qsizetype from, qsizetype to) const;

    State m_state = State::Missing;
    Encoding m_encoding = Encoding::Ansi;
    int m_bomSize = 0;
    unsigned m_ansiCodePage = 0;
    bool m_endsWithLineEnd = true; // also true for a file with no text
    bool m_partlyRead = false;
    qsizetype m_textEnd = 0;       // end of whole code units (a UTF-16 file's odd byte lies after)
    QString m_lineEnd;             // the file's first line end, CR LF when it has none
    QByteArray m_bytes;
    QString m_text; // decoded names and values of the indexed lines
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
};
