/*
 * Parses INI bytes once into a line index and makes edits by splicing text into the original
 * bytes. Parse picks the encoding, walks the lines and records for each non-blank one its byte
 * range and its name and value as offsets into one shared string. Lookups go from section to key
 * through that index. The edit methods leave the object as it is: they turn a request into byte
 * ranges with replacement text and hand these to apply, which returns new file bytes. To see an
 * edit, the caller has to parse those bytes again.
 */
#include "framework/profile/IniFile.h"

#include "framework/strings/CodePage.h"

#include <algorithm>

namespace {

// Line breaks are not blanks here: Parse has already split at them, and the edit methods cut at
// them separately.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// One call writes one line: a name or value stops at its first line break (or NUL).
QStringView cutAtLineBreak(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u == u'\r' || u == u'\n' || u == 0)
            return s.first(i);
    }
    return s;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes the bytes as unsigned, since plain char may be signed and would make bytes from 0x80 up
// negative.
bool isAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

QString decodeAnsi(const char* p, qsizetype n)
{
    if (isAscii(p, n))
        return QString::fromLatin1(p, n);
    return CodePage::FromAnsi(QByteArray(p, n));
}

} // namespace

IniFile IniFile::MakeUnreadable()
{
    IniFile f;
    f.m_state = State::Unreadable;
    return f;
}

// Tells real text from bytes the decoder had to replace, by encoding the decoded text again and
// comparing. A stray 0xFF in a UTF-8 file decodes to U+FFFD, which encodes as EF BF BD, so the
// bytes differ and the result is false.
bool IniFile::encodesBack(const QString& decoded, qsizetype from, qsizetype to) const
{
    // UTF-16 holds every code unit as read, and ASCII is always text.
    if (m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE || isAscii(m_bytes.constData() + from, to - from))
        return true;
    bool lossy = false;
    const QByteArray again = encode(decoded, m_encoding, &lossy);
    return !lossy && again == QByteArrayView(m_bytes.constData() + from, to - from);
}

// The range must lie within m_bytes and, for UTF-16, start on a code unit. Parse calls this for
// single lines, apply for longer stretches that may hold many lines.
QString IniFile::decode(qsizetype from, qsizetype to) const
{
    const char* p = m_bytes.constData();
    switch (m_encoding) {
    case Encoding::Ansi: {
        // Line by line, so that a broken double-byte character never swallows a line break.
        QString s;
        qsizetype start = from;
        for (qsizetype i = from; i < to; ++i) {
            // The line end itself is copied as it stands, so a rewrite in another encoding keeps
            // CR LF, LF and CR apart.
            if (p[i] == '\r' || p[i] == '\n') {
                s += decodeAnsi(p + start, i - start);
                s += QLatin1Char(p[i]);
                start = i + 1;
            }
        }
        return s + decodeAnsi(p + start, to - start);
    }
    case Encoding::Utf8:
        return QString::fromUtf8(p + from, to - from);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const qsizetype units = (to - from) / 2;
        QString s(units, Qt::Uninitialized);
        QChar* out = s.data();
        const bool le = m_encoding == Encoding::Utf16LE;
        for (qsizetype i = 0; i < units; ++i) {
            // The lower half of a unit comes first in little-endian and second in big-endian: the
            // bytes 41 00 in LE and 00 41 in BE both give U+0041.
            const auto lo = static_cast<unsigned char>(p[from + 2 * i + (le ? 0 : 1)]);
            const auto hi = static_cast<unsigned char>(p[from + 2 * i + (le ? 1 : 0)]);
            out[i] = QChar(char16_t(lo | (hi << 8)));
        }
        return s;
    }
    }
    return {};
}

IniFile IniFile::Parse(QByteArray bytes)
{
    // The limit also guarantees that every byte and text offset fits the 32-bit fields of Line and
    // Section.
    if (bytes.size() > kMaxBytes)
        return MakeUnreadable();

    IniFile f;
    f.m_state = State::Loaded;
    f.m_bytes = std::move(bytes);
    const auto* b = reinterpret_cast<const unsigned char*>(f.m_bytes.constData());
    const qsizetype n = f.m_bytes.size();

    // Without a byte-order mark the encoding stays Ansi, even when the bytes would be valid UTF-8.
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        f.m_encoding = Encoding::Utf16LE;
        f.m_bomSize = 2;
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        f.m_encoding = Encoding::Utf16BE;
        f.m_bomSize = 2;
    } else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        f.m_encoding = Encoding::Utf8;
        f.m_bomSize = 3;
    }
    // Remembered so that a caller can tell when the code page has changed since and the text must
    // be decoded again.
    if (f.m_encoding == Encoding::Ansi)
        f.m_ansiCodePage = CodePage::AnsiCodePage();
    const bool wide = f.m_encoding == Encoding::Utf16LE || f.m_encoding == Encoding::Utf16BE;
    const int unit = wide ? 2 : 1;
    // Rounds down to whole code units. A UTF-16 file of 7 bytes has 5 after its mark, of which 4
    // are text, so m_textEnd is 6 and the last byte is never read as half a unit.
    f.m_textEnd = f.m_bomSize + (n - f.m_bomSize) / unit * unit;

    auto unitAt = [&](qsizetype i) -> char16_t {
        if (!wide)
            return b[i];
        return f.m_encoding == Encoding::Utf16LE ? char16_t(b[i] | (b[i + 1] << 8))
                                                 : char16_t((b[i] << 8) | b[i + 1]);
    };

    // Here pos is always the start of a line, and each round moves it on by at least one unit: by
    // content, by a line end or by both.
    qsizetype pos = f.m_bomSize;
    while (pos < f.m_textEnd) {
        qsizetype contentEnd = pos;
        while (contentEnd < f.m_textEnd) {
            const char16_t u = unitAt(contentEnd);
            if (u == u'\r' || u == u'\n')
                break;
            contentEnd += unit;
        }
        qsizetype end = contentEnd;
        if (end < f.m_textEnd) {
            const bool cr = unitAt(end) == u'\r';
            end += unit;
            // CR LF counts as one line end; a CR followed by anything else ends the line alone.
            if (cr && end < f.m_textEnd && unitAt(end) == u'\n')
                end += unit;
            // Only the first line end is kept. New lines are written with it, so a file using LF
            // gets LF.
            if (f.m_lineEnd.isEmpty())
                f.m_lineEnd = f.decode(contentEnd, end);
        }
        // Overwritten for each line, so after the loop it describes the last one.
        f.m_endsWithLineEnd = end > contentEnd;

        const QString decoded = f.decode(pos, contentEnd);
        QStringView text(decoded);
        // Text behind a NUL is dropped from the index, and the file is marked so that it can be
        // told apart from one read in full.
        if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) {
            text = text.first(nul);
            f.m_partlyRead = true;
        }
        // Once the mark is set it stays set, so the costlier round trip is skipped for the
        // remaining lines.
        if (!f.m_partlyRead && !f.encodesBack(decoded, pos, contentEnd))
            f.m_partlyRead = true;
        text = trimBlanks(text);

        // Blank lines get no index entry; they survive edits only as bytes between the indexed
        // lines.
        if (!text.isEmpty()) {
            Line line{};
            line.byteStart = std::uint32_t(pos);
            line.byteContentEnd = std::uint32_t(contentEnd);
            line.byteEnd = std::uint32_t(end);
            line.valueLen = -1;
            // Stores offsets rather than views, because appending to m_text may move its buffer.
            auto keep = [&](QStringView part, std::uint32_t& start, std::uint32_t& len) {
                start = std::uint32_t(f.m_text.size());
                len = std::uint32_t(part.size());
                f.m_text += part;
            };
            const qsizetype close = text.lastIndexOf(u']');
            // The last bracket closes the name: "[a]b] x" gives "a]b", and "[]" gives an empty
            // name. "[a" has no closing bracket and falls through to become an entry.
            if (text.front() == u'[' && close > 0) {
                line.kind = Kind::Section;
                keep(trimBlanks(text.sliced(1, close - 1)), line.nameStart, line.nameLen);
                // A section ends where the next header starts, so the previous one is closed
                // before the new one is added. The new end is a placeholder until the next header
                // or the end of the file.
                if (!f.m_sections.empty())
                    f.m_sections.back().end = std::uint32_t(f.m_lines.size());
                f.m_sections.push_back({std::uint32_t(f.m_lines.size()), 0, std::uint32_t(f.m_lines.size())});
            } else if (text.front() == u';') {
                line.kind = Kind::Comment;
            } else {
                line.kind = Kind::Entry;
                // The first equals sign splits the line, so "a=b=c" is the name "a" with the value
                // "b=c".
                const qsizetype eq = text.indexOf(u'=');
                if (eq < 0) {
                    keep(text, line.nameStart, line.nameLen);
                } else {
                    keep(trimBlanks(text.first(eq)), line.nameStart, line.nameLen);
                    std::uint32_t len = 0;
                    keep(trimBlanks(text.sliced(eq + 1)), line.valueStart, len);
                    line.valueLen = std::int32_t(len);
                }
                // Comments do not move lastBody, so a key added later goes right after the last
                // entry and before any comments that trail the section.
                if (!f.m_sections.empty())
                    f.m_sections.back().lastBody = std::uint32_t(f.m_lines.size());
            }
            f.m_lines.push_back(line);
        }
        pos = end;
    }
    if (!f.m_sections.empty())
        f.m_sections.back().end = std::uint32_t(f.m_lines.size());
    return f;
}

// The view points into m_text, so it must not outlive this object; the public readers copy it into
// a QString.
QStringView IniFile::nameOf(const Line& line) const
{
    return QStringView(m_text).sliced(line.nameStart, line.nameLen);
}

// A bare name and an empty value both give an empty view; callers that must tell them apart check
// valueLen.
QStringView IniFile::valueOf(const Line& line) const
{
    if (line.valueLen < 0)
        return {};
    return QStringView(m_text).sliced(line.valueStart, line.valueLen);
}

// The empty name is not ruled out here: it finds a "[]" header, although SectionNames leaves such
// headers out.
const IniFile::Section* IniFile::findSection(QStringView name) const
{
    name = trimBlanks(name);
    for (const Section& s : m_sections)
        if (sameName(nameOf(m_lines[s.header]), name))
            return &s;
    return nullptr;
}

// An empty key finds nothing, so a line such as "=x" cannot be reached by name.
const IniFile::Line* IniFile::findKey(const Section& section, QStringView key) const
{
    key = trimBlanks(key);
    if (key.isEmpty())
        return nullptr;
    for (std::uint32_t i = section.header + 1; i < section.end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Entry && sameName(nameOf(line), key))
            return &line;
    }
    return nullptr;
}

bool IniFile::HasSection(QStringView section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::HasKey(QStringView section, QStringView key) const
{
    const Section* s = findSection(section);
    return s && findKey(*s, key);
}

// "k=" gives an empty string while a bare "k" gives nothing, although HasKey is true for both.
std::optional<QString> IniFile::Value(QStringView section, QStringView key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const Line* line = findKey(*s, key);
    if (!line || line->valueLen < 0)
        return std::nullopt;
    return valueOf(*line).toString();
}

QStringList IniFile::SectionNames() const
{
    QStringList names;
    for (const Section& s : m_sections)
        if (const QStringView name = nameOf(m_lines[s.header]); !name.isEmpty())
            names.append(name.toString());
    return names;
}

QStringList IniFile::KeyNames(QStringView section) const
{
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (std::uint32_t i = s->header + 1; i < s->end; ++i) {
            const Line& line = m_lines[i];
            if (line.kind == Kind::Entry && line.nameLen > 0)
                names.append(nameOf(line).toString());
        }
    }
    return names;
}

QStringList IniFile::SectionEntries(QStringView section) const
{
    QStringList entries;
    if (const Section* s = findSection(section)) {
        for (std::uint32_t i = s->header + 1; i < s->end; ++i) {
            const Line& line = m_lines[i];
            if (line.kind != Kind::Entry || line.nameLen == 0)
                continue;
            QString entry = nameOf(line).toString();
            if (line.valueLen >= 0)
                entry += u'=' + valueOf(line).toString();
            entries.append(entry);
        }
    }
    return entries;
}

QString IniFile::lineEnd() const
{
    return m_lineEnd.isEmpty() ? QStringLiteral("\r\n") : m_lineEnd;
}

// New sections go before the odd last byte of a UTF-16 file, which keeps the added units aligned
// with the text before them.
qsizetype IniFile::appendPosition() const
{
    return m_textEnd;
}

QString IniFile::appendPrefix() const
{
    return m_endsWithLineEnd ? QString() : lineEnd();
}

// The flag is only ever set, never cleared, so a caller may pass the same one through several
// calls and test it once. It must start as false. Only the ANSI branch sets it.
QByteArray IniFile::encode(QStringView text, Encoding encoding, bool* lossy) const
{
    QByteArray out;
    switch (encoding) {
    case Encoding::Ansi: {
        const QString s = text.toString();
        bool ascii = true;
        for (QChar c : text)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii)
            return s.toLatin1();
        bool lost = false;
        out = CodePage::ToAnsi(s, &lost);
        if (lost && lossy)
            *lossy = true;
        return out;
    }
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        out.resize(text.size() * 2);
        const bool le = encoding == Encoding::Utf16LE;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            out[2 * i + (le ? 0 : 1)] = char(u & 0xFF);
            out[2 * i + (le ? 1 : 0)] = char(u >> 8);
        }
        return out;
    }
    }
    return out;
}

// Replaces the byte ranges [from, to) with their texts. The ranges must not overlap; an equal from
// and to inserts. The new texts are first encoded in the file's own encoding, and only if that
// loses characters is the whole file converted.
std::optional<QByteArray> IniFile::apply(std::vector<Splice> splices) const
{
    if (m_state == State::Unreadable)
        return std::nullopt;
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.from < b.from; });

    const bool fresh = m_state == State::Missing || m_bytes.isEmpty();
    static const QByteArray utf16Bom("\xFF\xFE", 2);

    // All texts are encoded before any output is built, since one lossy text is enough to move the
    // entire file to UTF-16.
    if (!fresh) {
        bool lossy = false;
        std::vector<QByteArray> encoded;
        encoded.reserve(splices.size());
        for (const Splice& s : splices)
            encoded.push_back(encode(s.text, m_encoding, &lossy));
        if (!lossy) {
            QByteArray out;
            qsizetype at = 0;
            for (std::size_t i = 0; i < splices.size(); ++i) {
                out.append(m_bytes.constData() + at, splices[i].from - at);
                out.append(encoded[i]);
                at = splices[i].to;
            }
            out.append(m_bytes.constData() + at, m_bytes.size() - at);
            // Catches edits that come out the same. With "k= x" in the file and " x" as the value,
            // the trimmed "x" differs in WithValue, yet the resulting bytes are equal and nothing
            // needs writing.
            if (out == m_bytes)
                return std::nullopt;
            return out;
        }
    }

    // A new file, or an ANSI file that cannot hold the new text: UTF-16LE with a byte-order mark.
    QByteArray out = utf16Bom;
    // Starts after any old byte-order mark, as the new one is already in place. The untouched
    // stretches are decoded and encoded again, so here their text is kept but not their bytes.
    qsizetype at = m_bomSize;
    for (const Splice& s : splices) {
        if (s.from > at)
            out.append(encode(decode(at, s.from), Encoding::Utf16LE, nullptr));
        out.append(encode(s.text, Encoding::Utf16LE, nullptr));
        at = std::max(at, s.to);
    }
    if (m_textEnd > at)
        out.append(encode(decode(at, m_textEnd), Encoding::Utf16LE, nullptr));
    return out;
}

// Three cases: a new section at the end of the text, a changed line, or a new line in an existing
// section. Adding k=v under [s] to a missing file yields "[s]", "k=v" and a line end after each.
std::optional<QByteArray> IniFile::WithValue(QStringView section, QStringView key, QStringView value) const
{
    section = cutAtLineBreak(trimBlanks(section));
    key = cutAtLineBreak(trimBlanks(key));
    value = cutAtLineBreak(value);
    if (key.isEmpty() || m_state == State::Unreadable)
        return std::nullopt;
    const QString eol = lineEnd();
    const QString entry = key.toString() + u'=' + value.toString();

    const Section* s = findSection(section);
    if (!s) {
        const qsizetype at = appendPosition();
        return apply({{at, at, appendPrefix() + u'[' + section.toString() + u']' + eol + entry + eol}});
    }
    if (const Line* line = findKey(*s, key)) {
        // The length test matters for an empty value: a bare "k" also reads as empty, but must
        // still be rewritten as "k=".
        if (line->valueLen >= 0 && valueOf(*line) == value)
            return std::nullopt;
        // Replaces the line's content but not its line end, and keeps the name as the file spells
        // it. Blanks before the name or around the equals sign go.
        return apply({{line->byteStart, line->byteContentEnd, nameOf(*line).toString() + u'=' + value.toString()}});
    }
    const Line& anchor = m_lines[s->lastBody];
    // If the last entry is also the end of the file without a line end, one is put in first.
    // Adding b=2 to "a=1" inserts a line end, "b=2" and another line end, so the two do not run
    // together.
    const bool anchorHasEnd = anchor.byteEnd > anchor.byteContentEnd;
    return apply({{anchor.byteEnd, anchor.byteEnd, (anchorHasEnd ? QString() : eol) + entry + eol}});
}

std::optional<QByteArray> IniFile::WithoutKey(QStringView section, QStringView key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const Line* line = findKey(*s, key);
    if (!line)
        return std::nullopt;
    // Removes the line together with its line end, so no blank line stays behind. Only the first
    // matching entry goes; a later duplicate then becomes the one that is found.
    return apply({{line->byteStart, line->byteEnd, QString()}});
}

std::optional<QByteArray> IniFile::WithoutSection(QStringView section) const
{
    std::vector<Splice> splices;
    section = trimBlanks(section);
    // Goes through all sections instead of using findSection, so that duplicates go too; otherwise
    // the next one of that name would show up in reads.
    for (const Section& s : m_sections) {
        if (!sameName(nameOf(m_lines[s.header]), section))
            continue;
        // The range runs up to the next header and so takes blank lines and comments in between,
        // including a comment placed just above that next header.
        const qsizetype to = s.end < m_lines.size() ? qsizetype(m_lines[s.end].byteStart) : m_textEnd;
        splices.push_back({m_lines[s.header].byteStart, to, QString()});
    }
    if (splices.empty())
        return std::nullopt;
    return apply(std::move(splices));
}

// Only the first section of the name is changed, and a missing one is created even if there are no
// entries.
std::optional<QByteArray> IniFile::WithSection(QStringView section, const QStringList& entries) const
{
    section = cutAtLineBreak(trimBlanks(section));
    if (m_state == State::Unreadable)
        return std::nullopt;
    const QString eol = lineEnd();
    QString body;
    for (const QString& entry : entries) {
        const QStringView line = cutAtLineBreak(entry);
        // Entries that are empty or start with a line break are left out, so they add no blank
        // lines.
        if (!line.isEmpty())
            body += line.toString() + eol;
    }

    const Section* s = findSection(section);
    if (!s) {
        const qsizetype at = appendPosition();
        return apply({{at, at, appendPrefix() + u'[' + section.toString() + u']' + eol + body}});
    }
    const Line& header = m_lines[s->header];
    const Line& last = m_lines[s->lastBody];
    if (header.byteEnd == header.byteContentEnd) // the header is the file's last line
        return apply({{header.byteEnd, header.byteEnd, body.isEmpty() ? QString() : eol + body}});
    // Runs from the end of the header to the end of the last entry; comments after that entry
    // stay. With no entries, last is the header itself, the range is empty and the body is simply
    // inserted.
    return apply({{header.byteEnd, last.byteEnd, body}});
}
