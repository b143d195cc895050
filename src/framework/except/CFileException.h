/*
 * Reports a file failure as a cause code plus the path concerned. CFile::Open fills both members
 * of a caller's object instead of throwing, while CFile's constructor and its other operations
 * throw one.
 */
#pragma once
#include "framework/except/CException.h"

#include <QString>

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    explicit CFileException(int cause = genericException, const QString& fileName = QString())
        : m_cause(cause), m_strFileName(fileName) {}
    const char* what() const noexcept override { return "CFileException"; }
    int m_cause;
    QString m_strFileName;
};
