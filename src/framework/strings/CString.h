#pragma once
// The framework's string: a thin class over QString (UTF-16) with the framework's
// member semantics. Every QString operation stays available.
#include <QString>

class CString : public QString {
public:
    CString() = default;
    CString(const QString& s) : QString(s) {}
    CString(QString&& s) noexcept : QString(std::move(s)) {}
    CString(const char16_t* s) : QString(s ? QString::fromUtf16(s) : QString()) {}
    CString(const char* utf8) : QString(QString::fromUtf8(utf8)) {}
    CString(QChar c, int repeat = 1) : QString(repeat, c) {}

    int GetLength() const { return int(size()); }
    bool IsEmpty() const { return isEmpty(); }
    void Empty() { clear(); }
};
