/*
 * Splices the six-letter tag of each font descriptor into the matching /BaseFont names of a PDF,
 * in memory or for a file on disk. The tags are collected first, then the cross-reference table
 * tells where each object begins and ends, and the insertion points found there go into a map
 * ordered by position. The output is the old bytes with the tags added, the table's offsets raised
 * by the bytes inserted before them, and a new startxref number. A check that fails on the way
 * returns the input unchanged, so an equal length means nothing was done.
 */
#include "framework/print/PdfSubsetNames.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <vector>

namespace {

bool isDelimiter(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0' || c == '/' || c == '<' ||
           c == '>' || c == '[' || c == ']' || c == '(' || c == ')' || c == '{' || c == '}' || c == '%';
}

// The name that starts at pos (after its slash): up to the next delimiter.
QByteArray nameAt(const QByteArray& bytes, qsizetype pos, qsizetype end)
{
    qsizetype e = pos;
    while (e < end && !isDelimiter(bytes[e]))
        ++e;
    return bytes.mid(pos, e - pos);
}

bool isSubsetTag(const QByteArray& tag)
{
    return tag.size() == 6 && std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Each font descriptor's name without its tag, mapped to the tag.
QHash<QByteArray, QByteArray> descriptorTags(const QByteArray& pdf)
{
    static const QByteArray key("/FontName /");
    QHash<QByteArray, QByteArray> tags;
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, at + 1)) {
        const QByteArray name = nameAt(pdf, at + key.size(), pdf.size());
        // More than seven characters means at least one is left after the tag and its plus sign:
        // "QABCDE+Arial" is stored as Arial with the tag QABCDE.
        if (name.size() > 7 && name[6] == '+' && isSubsetTag(name.left(6)))
            tags.insert(name.mid(7), name.left(6));
    }
    return tags;
}

// Skips blanks and line ends, reads digits and leaves pos just after them, so calls can be
// chained. Gives -1 when no digit is there. Stopping at 12 digits keeps the value within 64 bits.
qsizetype parseNumber(const QByteArray& bytes, qsizetype& pos)
{
    while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    qsizetype value = 0;
    const qsizetype start = pos;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9' && pos - start < 12)
        value = value * 10 + (bytes[pos++] - '0');
    return pos == start ? -1 : value;
}

} // namespace

QByteArray PdfSubsetNames::Tag(const QByteArray& pdf)
{
    const QHash<QByteArray, QByteArray> tags = descriptorTags(pdf);
    if (tags.isEmpty())
        return pdf;

    // The cross-reference table: "xref", "0 N", then N entries of 20 bytes.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    qsizetype pos = startxref + 9;
    const qsizetype xref = parseNumber(pdf, pos);
    // The number must lead back to a classic table, which starts with the word xref. A file with a
    // cross-reference stream has an object there and is returned as it is.
    if (xref < 0 || xref >= startxref || !pdf.mid(xref, 4).startsWith("xref"))
        return pdf;
    pos = xref + 4;
    const qsizetype first = parseNumber(pdf, pos);
    const qsizetype count = parseNumber(pdf, pos);
    while (pos < pdf.size() && (pdf[pos] == ' ' || pdf[pos] == '\r' || pdf[pos] == '\n'))
        ++pos;
    const qsizetype entries = pos;
    // A missing count was read as -1 and is refused here too. The table must start at object 0 and
    // end before startxref, or the slices below would not be its entries.
    if (first != 0 || count <= 0 || entries + count * 20 > startxref)
        return pdf;
    std::vector<qsizetype> offsets; // of the objects in use, in the table's order (-1 for free ones)
    offsets.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        // An entry is a ten-digit offset, a blank, a five-digit generation, a blank, then n or f
        // at index 17 and a two-byte line end.
        const QByteArray entry = pdf.mid(entries + i * 20, 20);
        if (entry.size() != 20 || (entry[17] != 'n' && entry[17] != 'f'))
            return pdf;
        bool ok = false;
        const qsizetype offset = entry.left(10).toLongLong(&ok);
        if (!ok || offset >= xref)
            return pdf;
        offsets.push_back(entry[17] == 'n' ? offset : -1);
    }

    // Where each object ends: at the next object, or at the table.
    std::vector<qsizetype> starts;
    for (qsizetype o : offsets)
        if (o >= 0)
            starts.push_back(o);
    // The table is ordered by object number, not by position, so the starts are sorted to find
    // each object's neighbour. The table's own position closes the list and ends the last object.
    std::sort(starts.begin(), starts.end());
    starts.push_back(xref);

    // The insertions: a tag after "/BaseFont /" in each object's dictionary (before any stream).
    static const QByteArray key("/BaseFont /");
    std::map<qsizetype, QByteArray> inserts;
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        qsizetype end = starts[i + 1];
        // Stream data may hold bytes that look like the key; the search ends at the object's first
        // "stream" so they are never altered.
        if (const qsizetype stream = pdf.indexOf("stream", starts[i]); stream >= 0 && stream < end)
            end = stream;
        for (qsizetype at = pdf.indexOf(key, starts[i]); at >= 0 && at < end; at = pdf.indexOf(key, at + 1)) {
            const qsizetype nameStart = at + key.size();
            const QByteArray name = nameAt(pdf, nameStart, end);
            // "/BaseFont /Arial" becomes "/BaseFont /QABCDE+Arial". The map's keys have no tag, so
            // a name that already carries its tag is not found and not tagged again.
            if (const auto tag = tags.constFind(name); tag != tags.constEnd())
                inserts[nameStart] = *tag + '+';
        }
    }
    if (inserts.empty())
        return pdf;

    // A position of the old file in the new one.
    auto moved = [&](qsizetype p) {
        qsizetype shift = 0;
        // With seven-byte insertions at 500 and 900, an object at 700 moves to 707 and a table at
        // 1000 to 1014.
        for (auto it = inserts.begin(); it != inserts.end() && it->first < p; ++it)
            shift += it->second.size();
        return p + shift;
    };
    QByteArray out;
    // Seven bytes are six letters and the plus sign; the 16 leave room for a longer startxref
    // number.
    out.reserve(pdf.size() + qsizetype(inserts.size()) * 7 + 16);
    qsizetype copied = 0;
    for (const auto& [at, tag] : inserts) {
        out.append(pdf.constData() + copied, at - copied);
        out.append(tag);
        copied = at;
    }
    out.append(pdf.constData() + copied, entries - copied);
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray entry = pdf.mid(entries + i * 20, 20);
        // The offset is padded with zeros to ten digits, so the entry stays 20 bytes long. Free
        // entries keep their bytes.
        if (offsets[size_t(i)] >= 0)
            entry.replace(0, 10, QByteArray::number(moved(offsets[size_t(i)])).rightJustified(10, '0'));
        out.append(entry);
    }
    // The trailer up to the word startxref is copied as it stands; the insertions all lie before
    // the table.
    out.append(pdf.constData() + entries + count * 20, startxref + 9 - (entries + count * 20));
    out.append('\n');
    out.append(QByteArray::number(moved(xref)));
    // The rest after the old number: its line end and "%%EOF".
    qsizetype rest = startxref + 9;
    // These loops step over the old number in the old bytes, since the new one is already written.
    while (rest < pdf.size() && (pdf[rest] == ' ' || pdf[rest] == '\r' || pdf[rest] == '\n'))
        ++rest;
    while (rest < pdf.size() && pdf[rest] >= '0' && pdf[rest] <= '9')
        ++rest;
    out.append(pdf.constData() + rest, pdf.size() - rest);
    return out;
}

bool PdfSubsetNames::TagFile(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (in.size() > kMaxFileBytes)
        return true;
    const QByteArray bytes = in.readAll();
    in.close();
    const QByteArray tagged = Tag(bytes);
    // Tagging only adds bytes, so the same length means there is nothing to write.
    if (tagged.size() == bytes.size())
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write is cancelled. QSaveFile replaces the file only in commit, so until then the
    // old one stays whole.
    if (out.write(tagged) != tagged.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
