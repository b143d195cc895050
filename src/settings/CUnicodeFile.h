#pragma once
// A line-oriented text file: UTF-16LE text (the file starts with a byte-order mark) or ANSI text
// in the system code page. The profiles read through it and the list files are written with it.
//
// Open detects the mode from the first two bytes: FF FE means UTF-16LE and FE FF UTF-16BE
// (m_bBigEndian), and the mark is skipped; anything else is ANSI and the position goes back to the
// start; an empty file keeps the current mode (UTF-16 after construction). A failed open shows
// "無法開啟 %s 檔案." with the path and returns false.
//
// ReadString returns the next line. UTF-16: a CR is never kept; a LF after a CR ends the line;
// a LF before any CR stays in the line. ANSI: the line is returned with its CR LF, and only a LF
// after a CR ends it. Callers loop while GetPosition() < GetLength(); a lone last byte of a
// UTF-16 file is read past and dropped.
//
// WriteString writes the text in the file's mode, without a line end or byte-order mark.
//
// ReadAllLines reads a whole list file whatever form another program gave it (below).
#include "framework/file/CFile.h"
#include "framework/strings/CString.h"

#include <QByteArray>
#include <QStringView>

#include <vector>

class CUnicodeFile : public CFile {
public:
    CUnicodeFile() = default;

    bool Open(const QString& fileName, UINT openFlags, class CFileException* error = nullptr) override;
    CString ReadString();
    void WriteString(const CString& text);

    // The text of a whole file's bytes: UTF-16 in either byte order after its byte-order mark,
    // UTF-8 after its mark or when the bytes are valid UTF-8, else ANSI in the system code page.
    static QString DecodeText(const QByteArray& bytes);
    // The lines of a text: a line ends at CR LF, a lone LF or a lone CR; text after the last
    // line end is a line too.
    static std::vector<CString> SplitLines(const QString& text);
    // The same lines as views into text (which must outlive them).
    static std::vector<QStringView> LineViews(const QString& text);
    // Reads the whole open file from its start as lines (DecodeText, SplitLines); m_bUnicode
    // tells afterwards whether it was UTF-16. FALSE, with no lines, for a file longer than
    // nMaxBytes or (when nMaxLines is not negative) of more than nMaxLines lines; the lines are
    // counted before any is made. A read error raises CFileException, as Read does.
    BOOL ReadAllLines(std::vector<CString>& lines, qint64 nMaxBytes, qsizetype nMaxLines = -1);
    // The same, giving the whole decoded text (empty when FALSE) in place of its lines.
    BOOL ReadAllText(QString& text, qint64 nMaxBytes, qsizetype nMaxLines = -1);
    // The number of lines SplitLines finds in text.
    static qsizetype CountLines(const QString& text);

    BOOL m_bUnicode = 1;
    // Set by Open for a UTF-16 file in big-endian order, which ReadString then reads so.
    BOOL m_bBigEndian = 0;
};
