#pragma once
// A line-oriented text file: UTF-16LE text (the file starts with a byte-order mark) or ANSI text
// in the system code page. The profiles read through it and the list files are written with it.
//
// Open detects the mode from the first two bytes: FF FE or FE FF mean UTF-16 (read as little
// endian either way) and are skipped; anything else is ANSI and the position goes back to the
// start; an empty file keeps the current mode (UTF-16 after construction). A failed open shows
// "無法開啟 %s 檔案." with the path and returns false.
//
// ReadString returns the next line. UTF-16: a CR is never kept; a LF after a CR ends the line;
// a LF before any CR stays in the line. ANSI: the line is returned with its CR LF, and only a LF
// after a CR ends it. Callers loop while GetPosition() < GetLength(); a lone last byte of a
// UTF-16 file is read past and dropped.
//
// WriteString writes the text in the file's mode, without a line end or byte-order mark.
#include "framework/file/CFile.h"
#include "framework/strings/CString.h"

class CUnicodeFile : public CFile {
public:
    CUnicodeFile() = default;

    bool Open(const QString& fileName, UINT openFlags, class CFileException* error = nullptr) override;
    CString ReadString();
    void WriteString(const CString& text);

    BOOL m_bUnicode = 1;
};
