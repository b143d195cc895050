#pragma once
// The document's mail-merge list as text boxes and pictures read it: a name column, five further
// text columns and a picture column of equal length (one entry per row), and the six placeholders
// of the text columns, each "<" + caption + ">". Kept while the program runs, never stored in a
// document; read from and written to list files in two forms:
//
// - LST, the program's own: line 1 "Vellumetry NameList"; line 2 the six captions, each in double
//   quotes followed by one blank; then one line per row, the seven fields in double quotes
//   separated by one blank. A field cannot hold a double quote.
// - CSV: line 1 the six captions, each quoted as needed and followed by a comma; then one line
//   per row, the seven fields quoted as needed and separated by commas.
//
// Both are written as UTF-16LE with a byte-order mark and CR LF line ends.
#include "framework/strings/CString.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

class NameList {
public:
    static constexpr int kTextColumns = 6;
    static constexpr int kExtraColumns = 5;
    // Line 1 of an LST file.
    static constexpr char16_t kLstSignature[] = u"Vellumetry NameList";

    enum class Format { Lst, Csv };
    // Most rows a list holds, and most lines a list file may have (blank lines among them).
    static constexpr int kMaxRows = 20000;
    static constexpr int kMaxLines = 2 * kMaxRows + 2;
    enum class ReadResult { Read, NotAList, TooManyRows };

    // Number of rows.
    int GetRowCount() const { return int(m_rows.size()); }
    // Column nColumn (0 the name, 1 to 5 the extra columns) of row nRow; empty outside the list.
    CString GetValue(int nRow, int nColumn) const;
    // The picture path of row nRow; empty outside the list.
    CString GetPicture(int nRow) const;
    // Sets the six placeholders from a caption text: cut six times at its next comma (the whole
    // rest when no comma is left), each piece trimmed and put between angle brackets.
    void SetCaptions(const CString& captions);
    // Caption i (0 to 5): the placeholder without its angle brackets; empty when there is none.
    CString GetCaption(int i) const;
    // Placeholder i (0 to 5) becomes "<" + caption + ">"; nothing for an index outside.
    void SetCaption(int i, const CString& caption);
    // Appends one row to all seven columns (missing extras are empty).
    void AddRow(const CString& name, const std::vector<CString>& extras, const CString& picture);
    // Replaces row nRow in all seven columns; nothing outside the list.
    void SetRow(int nRow, const CString& name, const std::vector<CString>& extras, const CString& picture);
    // Removes row nRow from all seven columns; nothing outside the list.
    void RemoveRow(int nRow);
    // Empties the seven columns (the placeholders stay).
    void ClearRows();

    // ---- list files ------------------------------------------------------------------------------
    // CSV when the text after the path's last dot is "CSV" (ignoring case), else LST.
    static Format FormatForPath(const CString& path);
    // The caption line of a file, with its CR LF: LST each caption in double quotes followed by
    // one blank; CSV each caption quoted as needed and followed by a comma.
    CString FormatHeader(Format format) const;
    // One row's line, with its CR LF.
    CString FormatRow(int nRow, Format format) const;
    // The whole file: byte-order mark FF FE, then the lines in UTF-16LE.
    QByteArray WriteFile(Format format) const;
    // TRUE when some field holds a double quote, which an LST file cannot keep.
    bool HasQuotedText() const;

    // Line 2 of an LST file: used only when it starts with a double quote not followed by a
    // second one; quoted caption i (1 to 6) becomes placeholder i, an empty one leaves it.
    void ParseLstHeader(const CString& line);
    // A row line of an LST file: skipped unless it starts with a double quote not followed by a
    // second one (blank lines, an empty name); fields missing at the end are empty.
    void AddLstRecord(const CString& line);
    // Line 1 of a CSV file: non-empty field i (1 to 6) becomes placeholder i.
    void ParseCsvHeader(const CString& line);
    // A row line of a CSV file, trimmed: an empty line adds nothing; the first field is the name,
    // fields 2 to 6 the extra columns and field 7 the picture path, an empty or missing field a
    // single blank; fields after the seventh are ignored.
    void AddCsvRecord(const CString& line);
    // Reads the lines of a whole file into the list (its rows appended, its captions set).
    // NotAList for an LST file whose first line is not the signature (the list is then
    // unchanged); TooManyRows, with the reading stopped, when the list would pass kMaxRows.
    ReadResult ReadLines(const std::vector<CString>& lines, Format format);
    // The same for a whole file's decoded text, cut into lines as CUnicodeFile::SplitLines cuts
    // it, without a copy of every line held at once.
    ReadResult ReadText(const QString& text, Format format);

    // An empty field stays empty; every double quote is doubled, and the field is put in double
    // quotes when it holds a comma or a double quote.
    static CString QuoteCsvField(const CString& field);
    // An empty field gives empty text; when the last character is a double quote the first and
    // last characters are dropped; then every pair of double quotes becomes one.
    static CString UnquoteCsvField(const CString& field);
    // The fields of a CSV line, split at the commas outside double quotes (a comma counts when
    // the double quotes seen in the current field are even), each unquoted.
    static std::vector<CString> SplitCsvLine(const CString& line);

    std::vector<CString> m_columnTokens;   // six placeholders, in column order

private:
    static constexpr int kFields = kTextColumns + 1;   // the text columns, then the picture
    // A row's seven fields lie one after another in m_text from begin; field k ends end[k]
    // characters after begin (and starts where field k - 1 ends).
    struct Row {
        qsizetype begin = 0;
        quint32 end[kFields] = {};
    };
    QStringView Field(int nRow, int k) const;
    // Appends the seven fields to m_text and gives the row that names them.
    Row Store(const CString& name, const std::vector<CString>& extras, const CString& picture);
    // Copies the rows' text into a fresh buffer once replaced and removed rows leave more dead
    // text than live.
    void CompactIfWasteful();
    template <typename LineAt>
    ReadResult ReadLinesFrom(size_t count, LineAt lineAt, Format format);

    // Every field's text in one buffer: the store costs about the characters it holds, not an
    // allocation per field.
    QString m_text;
    std::vector<Row> m_rows;
    qsizetype m_nLiveChars = 0;   // characters of m_text that rows still name
};
