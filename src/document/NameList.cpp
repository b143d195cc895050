/*
 * Keeps the fields of the list in one shared text buffer, where a row is a start plus seven
 * cumulative field ends. Adding or replacing a row appends its text at the buffer's end, and the
 * text of replaced or removed rows stays behind as dead characters until a compaction copies the
 * live rows out. The count of live characters decides when that happens, so every change to the
 * rows has to keep it in step. Reading a file passes its lines through a header parser and then a
 * record parser that ends in AddRow; writing builds the lines from the same getters other callers
 * use.
 */
#include "document/NameList.h"

#include "settings/CUnicodeFile.h"

#include <QStringList>

#include <algorithm>

namespace {

const CString kCrLf(u"\r\n");

// TRUE when the line starts with a double quote that a second one does not follow.
bool StartsWithQuotedText(const CString& line)
{
    // A line such as "Ann" "x" passes; a blank line, a lone quote and a line starting with "" do
    // not.
    return line.GetLength() >= 2 && line[0] == u'"' && line[1] != u'"';
}

// The pieces of a line cut at every double quote: before the first quote, then alternately a
// quoted text and what lies between two quoted texts.
QStringList QuotePieces(const CString& line)
{
    // Empty pieces are kept, so "A" "B" gives five: empty, A, a blank, B, empty. Quoted text k,
    // counted from 0, is therefore piece 2k + 1, which both LST parsers rely on.
    return QString(line).split(QLatin1Char('"'));
}

CString Bracketed(const CString& caption) { return CString(u"<") + caption + CString(u">"); }

void AppendUtf16Le(QByteArray& out, const CString& text)
{
    out.reserve(out.size() + text.size() * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Low byte first on every machine, to match the FF FE mark: 0x20AC goes out as AC 20.
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
}

} // namespace

QStringView NameList::Field(int nRow, int k) const
{
    // Nothing is checked here: nRow must be a valid row and k lie in 0 to 6. With "Ann", "" and
    // "Bo" as the first fields the ends are 3, 3 and 5, so field 1 is empty and field 2 is the two
    // characters from begin + 3. The view points into m_text and must not be kept across a change
    // to the rows.
    const Row& row = m_rows[size_t(nRow)];
    const qsizetype from = row.begin + (k > 0 ? qsizetype(row.end[k - 1]) : 0);
    return QStringView(m_text).mid(from, row.begin + qsizetype(row.end[k]) - from);
}

CString NameList::GetValue(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= GetRowCount() || nColumn < 0 || nColumn >= kTextColumns)
        return CString();
    return CString(Field(nRow, nColumn).toString());
}

CString NameList::GetPicture(int nRow) const
{
    if (nRow < 0 || nRow >= GetRowCount())
        return CString();
    return CString(Field(nRow, kTextColumns).toString());
}

void NameList::SetCaptions(const CString& captions)
{
    m_columnTokens.clear();
    CString rest = captions;
    CString piece;
    // Once the text is used up, piece keeps its last value: "A,B" gives <A> and then <B> five
    // times, and an empty text gives <> six times. Text after a sixth comma is dropped.
    for (int i = 0; i < kTextColumns; ++i) {
        const int comma = rest.Find(u',');
        if (comma >= 0) {
            piece = rest.Left(comma);
            rest = rest.Mid(comma + 1);
        } else if (i == 0 || !rest.IsEmpty()) {
            piece = rest;
            rest.Empty();
        }
        CString caption = piece;
        caption.Trim();
        m_columnTokens.push_back(Bracketed(caption));
    }
}

CString NameList::GetCaption(int i) const
{
    if (i < 0 || size_t(i) >= m_columnTokens.size())
        return CString();
    CString token = m_columnTokens[size_t(i)];
    // m_columnTokens is public and SetCaption may fill it with empty entries, so a token without
    // brackets is possible and is returned as it stands.
    if (token.GetLength() >= 2 && token[0] == u'<' && token[token.GetLength() - 1] == u'>')
        return token.Mid(1, token.GetLength() - 2);
    return token;
}

void NameList::SetCaption(int i, const CString& caption)
{
    if (i < 0 || i >= kTextColumns)
        return;
    // Setting caption 3 on an empty list first adds four empty tokens; 0 to 2 then read as empty
    // captions.
    while (m_columnTokens.size() <= size_t(i))
        m_columnTokens.push_back(CString());
    m_columnTokens[size_t(i)] = Bracketed(caption);
}

NameList::Row NameList::Store(const CString& name, const std::vector<CString>& extras, const CString& picture)
{
    // Text goes to the end of m_text even when a row is being replaced, so other rows' offsets
    // stay valid. The caller has to put the returned row into m_rows, since its characters are
    // already counted as live.
    Row row;
    row.begin = m_text.size();
    const auto append = [this, &row](int k, const CString& field) {
        m_text += field;
        // Ends are relative to the row's begin, so a compaction can move the row by changing begin
        // alone.
        row.end[k] = quint32(m_text.size() - row.begin);
    };
    append(0, name);
    for (int i = 0; i < kExtraColumns; ++i)
        append(i + 1, size_t(i) < extras.size() ? extras[size_t(i)] : CString());
    append(kTextColumns, picture);
    m_nLiveChars += qsizetype(row.end[kFields - 1]);
    return row;
}

void NameList::CompactIfWasteful()
{
    // Dead text must exceed the live text by more than 4096 characters: with 10000 live, the copy
    // runs once more than 14096 are dead. Small lists are thus not copied at every edit, and a
    // large copy is paid for by many edits.
    if (m_text.size() - m_nLiveChars <= m_nLiveChars + 4096)
        return;
    QString text;
    text.reserve(m_nLiveChars);
    for (Row& row : m_rows) {
        const qsizetype length = qsizetype(row.end[kFields - 1]);
        const qsizetype begin = text.size();
        // The old buffer has to stay whole until the last row is copied, which is why m_text is
        // replaced after the loop. The new text lies in row order without gaps.
        text += QStringView(m_text).mid(row.begin, length);
        row.begin = begin;
    }
    m_text = std::move(text);
}

void NameList::AddRow(const CString& name, const std::vector<CString>& extras, const CString& picture)
{
    m_rows.push_back(Store(name, extras, picture));
}

void NameList::SetRow(int nRow, const CString& name, const std::vector<CString>& extras, const CString& picture)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return;
    Row& row = m_rows[size_t(nRow)];
    // The old length must be subtracted before Store's result overwrites it. Compaction comes
    // last, when the row already names its new text; earlier it would copy the old text again.
    m_nLiveChars -= qsizetype(row.end[kFields - 1]);
    row = Store(name, extras, picture);
    CompactIfWasteful();
}

void NameList::RemoveRow(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return;
    // Taken off before the erase, which discards the length.
    m_nLiveChars -= qsizetype(m_rows[size_t(nRow)].end[kFields - 1]);
    m_rows.erase(m_rows.begin() + nRow);
    CompactIfWasteful();
}

void NameList::ClearRows()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    // A fresh string gives up the buffer as well as the text; the live count has to go back to 0
    // with it.
    m_text = QString();
    m_nLiveChars = 0;
}

// ---- list files ------------------------------------------------------------------------------------

NameList::Format NameList::FormatForPath(const CString& path)
{
    // Without a dot, or with the last dot in a folder name, the result is LST.
    const int dot = path.ReverseFind(u'.');
    if (dot >= 0 && path.Mid(dot + 1).CompareNoCase(CString(u"CSV")) == 0)
        return Format::Csv;
    return Format::Lst;
}

CString NameList::FormatHeader(Format format) const
{
    CString line;
    // All six captions are written even when fewer placeholders exist, as GetCaption gives an
    // empty text for a missing one. The separator after the sixth stays on the line.
    for (int i = 0; i < kTextColumns; ++i) {
        const CString caption = GetCaption(i);
        if (format == Format::Lst)
            line += CString(u"\"") + caption + CString(u"\" ");
        else
            line += QuoteCsvField(caption) + CString(u",");
    }
    return line + kCrLf;
}

CString NameList::FormatRow(int nRow, Format format) const
{
    std::vector<CString> fields;
    for (int k = 0; k < kTextColumns; ++k)
        fields.push_back(GetValue(nRow, k));
    fields.push_back(GetPicture(nRow));
    CString line;
    if (format == Format::Lst) {
        line = CString(u"\"");
        // The opening quote is already there, so the joint closes one field and opens the next: a
        // and b become "a" "b". Quotes inside a field are not escaped; HasQuotedText lets a caller
        // find them beforehand.
        for (size_t k = 0; k < fields.size(); ++k)
            line += (k ? CString(u"\" \"") : CString()) + fields[k];
        line += CString(u"\"");
    } else {
        for (size_t k = 0; k < fields.size(); ++k)
            line += (k ? CString(u",") : CString()) + QuoteCsvField(fields[k]);
    }
    return line + kCrLf;
}

QByteArray NameList::WriteFile(Format format) const
{
    QByteArray out("\xFF\xFE", 2);
    if (format == Format::Lst)
        AppendUtf16Le(out, CString(kLstSignature) + kCrLf);
    AppendUtf16Le(out, FormatHeader(format));
    for (int r = 0; r < GetRowCount(); ++r)
        AppendUtf16Le(out, FormatRow(r, format));
    return out;
}

bool NameList::HasQuotedText() const
{
    // An LST reader cuts at every quote, so one inside a field shifts those after it: the name a"b
    // followed by x reads back as the name a and a blank. Captions are checked too, since they are
    // written the same way.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int k = 0; k < kFields; ++k)
            if (Field(r, k).contains(u'"'))
                return true;
    for (int i = 0; i < kTextColumns; ++i)
        if (GetCaption(i).Find(u'"') >= 0)
            return true;
    return false;
}

void NameList::ParseLstHeader(const CString& line)
{
    if (!StartsWithQuotedText(line))
        return;
    const QStringList pieces = QuotePieces(line);
    for (int i = 0; i < kTextColumns; ++i) {
        // Quoted caption i is piece 2i + 1. A line with fewer captions ends the loop and leaves
        // the remaining placeholders alone; a missing closing quote after the last one does no
        // harm.
        const qsizetype at = 2 * qsizetype(i) + 1;
        if (at >= pieces.size())
            break;
        if (!pieces[at].isEmpty())
            SetCaption(i, CString(pieces[at]));
    }
}

void NameList::AddLstRecord(const CString& line)
{
    if (!StartsWithQuotedText(line))
        return;
    const QStringList pieces = QuotePieces(line);
    const auto field = [&pieces](int k) {
        // The name is piece 1 and the picture, k = 6, is piece 13.
        const qsizetype at = 2 * qsizetype(k) + 1;
        return at < pieces.size() ? CString(pieces[at]) : CString();
    };
    std::vector<CString> extras;
    for (int k = 1; k <= kExtraColumns; ++k)
        extras.push_back(field(k));
    AddRow(field(0), extras, field(kTextColumns));
}

void NameList::ParseCsvHeader(const CString& line)
{
    const std::vector<CString> fields = SplitCsvLine(line);
    // FormatHeader ends its line with a comma, which gives a seventh, empty field here; the bound
    // at six ignores it.
    for (size_t i = 0; i < fields.size() && i < size_t(kTextColumns); ++i)
        if (!fields[i].IsEmpty())
            SetCaption(int(i), fields[i]);
}

void NameList::AddCsvRecord(const CString& line)
{
    CString trimmed = line;
    // Trimming comes before the split, so a line of blanks adds no row and blanks before the name
    // are lost.
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return;
    const std::vector<CString> fields = SplitCsvLine(trimmed);
    const CString blank(u" ");
    const auto field = [&fields, &blank](size_t k) {
        return k < fields.size() && !fields[k].IsEmpty() ? fields[k] : blank;
    };
    std::vector<CString> extras;
    for (size_t k = 1; k <= size_t(kExtraColumns); ++k)
        extras.push_back(field(k));
    // The name does not get the blank: a line starting with a comma adds a row with an empty name.
    AddRow(fields.empty() ? CString() : fields[0], extras, field(size_t(kTextColumns)));
}

template <typename LineAt>
NameList::ReadResult NameList::ReadLinesFrom(size_t count, LineAt lineAt, Format format)
{
    size_t first = 1;
    if (format == Format::Lst) {
        // The signature is compared exactly and before anything is changed, so a refused file
        // leaves captions and rows as they were.
        if (count == 0 || lineAt(0) != CString(kLstSignature))
            return ReadResult::NotAList;
        if (count > 1)
            ParseLstHeader(lineAt(1));
        first = 2;
    } else if (count > 0) {
        ParseCsvHeader(lineAt(0));
    }
    for (size_t i = first; i < count; ++i) {
        if (format == Format::Lst)
            AddLstRecord(lineAt(i));
        else
            AddCsvRecord(lineAt(i));
        // Rows that were in the list before count too. The check follows the adding, so a list
        // that started within the limit holds 20001 rows when this returns, and they stay for the
        // caller to deal with.
        if (GetRowCount() > kMaxRows)
            return ReadResult::TooManyRows;
    }
    return ReadResult::Read;
}

NameList::ReadResult NameList::ReadLines(const std::vector<CString>& lines, Format format)
{
    // The stated return type matters: without it the lambda would return a copy of each line.
    return ReadLinesFrom(lines.size(), [&lines](size_t i) -> const CString& { return lines[i]; }, format);
}

NameList::ReadResult NameList::ReadText(const QString& text, Format format)
{
    const std::vector<QStringView> lines = CUnicodeFile::LineViews(text);
    // Fields are never longer than their lines, but for the single blank a missing CSV field
    // gets: with room for both the buffer is never regrown (and held twice) while it is filled.
    const size_t rows = std::min(lines.size(), size_t(kMaxRows) + 1);
    m_text.reserve(m_text.size() + text.size() + qsizetype(rows) * kFields);
    m_rows.reserve(m_rows.size() + rows);
    const ReadResult result =
        ReadLinesFrom(lines.size(), [&lines](size_t i) { return CString(lines[i].toString()); }, format);
    // Trimmed (a copy) only when lines the list skips left most of the room unused.
    if (m_text.capacity() > 2 * m_text.size() + 4096)
        m_text.squeeze();
    return result;
}

CString NameList::QuoteCsvField(const CString& field)
{
    if (field.IsEmpty())
        return field;
    CString quoted = field;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled as well:
    // a"b becomes "a""b", and a,b becomes "a,b".
    const bool hadQuote = quoted.Replace(CString(u"\""), CString(u"\"\"")) > 0;
    if (hadQuote || quoted.Find(u',') >= 0)
        quoted = CString(u"\"") + quoted + CString(u"\"");
    return quoted;
}

CString NameList::UnquoteCsvField(const CString& field)
{
    if (field.IsEmpty())
        return field;
    CString text = field;
    // The outer quotes go before the pairs are merged: """" becomes "" and then a single quote,
    // while merging first would leave nothing. A lone quote gives empty text.
    if (text[text.GetLength() - 1] == u'"')
        text = text.GetLength() >= 2 ? text.Mid(1, text.GetLength() - 2) : CString();
    text.Replace(CString(u"\"\""), CString(u"\""));
    return text;
}

std::vector<CString> NameList::SplitCsvLine(const CString& line)
{
    std::vector<CString> fields;
    int start = 0;
    int quotes = 0;
    for (int i = 0; i < line.GetLength(); ++i) {
        const char16_t c = line[i];
        if (c == u'"') {
            // In "a,b",c the first comma comes after one quote and stays in the field; the second
            // comes after two and cuts. A doubled quote adds two and so leaves the parity alone.
            ++quotes;
        } else if (c == u',' && quotes % 2 == 0) {
            fields.push_back(UnquoteCsvField(line.Mid(start, i - start)));
            start = i + 1;
            quotes = 0;
        }
    }
    // What follows the last cut is always a field, so an empty line gives one empty field and a,
    // gives two. After an unclosed quote the rest of the line is one field.
    fields.push_back(UnquoteCsvField(line.Mid(start)));
    return fields;
}
