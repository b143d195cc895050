/*
 * Reports an archive failure through m_cause, which holds one of the enum's values and is
 * genericException when the thrower names none.
 */
#pragma once
#include "framework/except/CException.h"

class CArchiveException : public CException {
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };
    explicit CArchiveException(int cause = genericException) : m_cause(cause) {}
    const char* what() const noexcept override { return "CArchiveException"; }
    int m_cause;
};
