#pragma once
// The framework's string: a thin class over QString (UTF-16) with the framework's
// member semantics. Every QString operation stays available.
//
// - Positions and counts are ints; out-of-range arguments are clamped, never asserted.
// - Case rules (MakeUpper, MakeLower, CompareNoCase) follow the framework in its default
//   C locale: only the ASCII letters change case.
// - Format and AppendFormat take printf-style specifications and always format numbers in
//   the C locale. They are type-checked templates: each argument is captured with its type,
//   so %s takes any string type and a mismatched argument is converted, never misread.
#include "framework/core/WinTypes.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of CString::Format. Text arguments are referenced, not copied: they outlive
// the call that formats them.
struct CStringFormatArg {
    enum class Kind : std::uint8_t { Int, Double, Char, Utf16, Utf8, Pointer };
    Kind kind = Kind::Int;
    std::uint8_t size = 4;   // Int: width of the argument's type in bytes
    bool isSigned = true;    // Int: signedness of the argument's type
    std::uint64_t bits = 0;  // Int: the value, sign-extended; Char: the code point
    double real = 0;         // Double
    const void* text = nullptr; // Utf16 / Utf8 / Pointer; null text prints "(null)"
    std::ptrdiff_t length = -1; // Utf16 / Utf8: units, -1 up to the terminator
};

namespace CStringFormatArgs {

template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
CStringFormatArg Make(T v)
{
    CStringFormatArg a;
    if constexpr (std::is_enum_v<T>) {
        return Make(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_same_v<T, bool>) {
        a.bits = v ? 1 : 0;
    } else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>
                         || std::is_same_v<T, wchar_t>) {
        a.kind = CStringFormatArg::Kind::Char;
        a.bits = std::uint64_t(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = CStringFormatArg::Kind::Double;
        a.real = double(v);
    } else {
        a.size = std::uint8_t(sizeof(T));
        a.isSigned = std::is_signed_v<T>;
        if constexpr (std::is_signed_v<T>)
            a.bits = std::uint64_t(std::int64_t(v));
        else
            a.bits = std::uint64_t(v);
    }
    return a;
}

inline CStringFormatArg Make(QChar c)
{
    CStringFormatArg a;
    a.kind = CStringFormatArg::Kind::Char;
    a.bits = c.unicode();
    return a;
}
inline CStringFormatArg Make(QStringView s)
{
    CStringFormatArg a;
    a.kind = CStringFormatArg::Kind::Utf16;
    a.text = s.utf16();
    a.length = s.size();
    if (!a.text)
        a.text = u"";
    return a;
}
inline CStringFormatArg Make(const QString& s) { return Make(QStringView(s)); }
inline CStringFormatArg Make(const char16_t* s)
{
    CStringFormatArg a;
    a.kind = CStringFormatArg::Kind::Utf16;
    a.text = s;
    return a;
}
inline CStringFormatArg Make(const char* utf8)
{
    CStringFormatArg a;
    a.kind = CStringFormatArg::Kind::Utf8;
    a.text = utf8;
    return a;
}
inline CStringFormatArg Make(std::string_view utf8)
{
    CStringFormatArg a;
    a.kind = CStringFormatArg::Kind::Utf8;
    a.text = utf8.data() ? utf8.data() : "";
    a.length = std::ptrdiff_t(utf8.size());
    return a;
}
inline CStringFormatArg Make(const std::string& utf8) { return Make(std::string_view(utf8)); }
inline CStringFormatArg Make(const void* p)
{
    CStringFormatArg a;
    a.kind = CStringFormatArg::Kind::Pointer;
    a.text = p;
    return a;
}
// wchar_t is 32-bit here and never used for text.
CStringFormatArg Make(const wchar_t*) = delete;

} // namespace CStringFormatArgs

class CString : public QString {
public:
    CString() = default;
    CString(const QString& s) : QString(s) {}
    CString(QString&& s) noexcept : QString(std::move(s)) {}
    CString(const char16_t* s) : QString(s ? QString::fromUtf16(s) : QString()) {}
    CString(const char16_t* s, int length);
    CString(const char* utf8) : QString(QString::fromUtf8(utf8)) {}
    CString(QChar c, int repeat = 1) : QString(repeat > 0 ? repeat : 0, c) {}
    explicit CString(char16_t c, int repeat = 1) : QString(repeat > 0 ? repeat : 0, QChar(c)) {}
    explicit CString(QStringView s) : QString(s.toString()) {}

    using QString::operator=;

    // --- Length and characters ---------------------------------------------------------
    int GetLength() const { return int(size()); }
    bool IsEmpty() const { return isEmpty(); }
    void Empty() { clear(); }
    // The character at i; 0 outside the string.
    char16_t GetAt(int i) const;
    // Sets the character at i; ignored outside the string.
    void SetAt(int i, char16_t ch);
    char16_t operator[](int i) const { return GetAt(i); }
    // The UTF-16 text, terminated.
    const char16_t* GetString() const;

    // A writable buffer of at least minLength characters plus a terminator, holding the
    // current text. Call ReleaseBuffer before using the string again; do not copy the
    // string while the buffer is out.
    char16_t* GetBuffer(int minLength = 0);
    // A writable buffer with the length set to length (new characters are 0).
    char16_t* GetBufferSetLength(int length);
    // Ends buffer access: the length becomes newLength, or up to the first 0 when -1.
    void ReleaseBuffer(int newLength = -1);

    // --- Extraction ----------------------------------------------------------------------
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // The leading characters that are all in set / none in set.
    CString SpanIncluding(const CString& set) const;
    CString SpanExcluding(const CString& set) const;
    // The next token at or after pos, skipping leading delimiters; pos moves past the
    // token's delimiter. At the end returns empty and sets pos to -1.
    CString Tokenize(const CString& delimiters, int& pos) const;

    // --- Search (-1 when absent) --------------------------------------------------------------
    int Find(char16_t ch, int start = 0) const;
    int Find(QChar ch, int start = 0) const { return Find(ch.unicode(), start); }
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int ReverseFind(QChar ch) const { return ReverseFind(ch.unicode()); }
    int FindOneOf(const CString& set) const;

    // --- Modification ----------------------------------------------------------------------
    CString& Trim();
    CString& Trim(char16_t ch);
    CString& Trim(const CString& set);
    CString& TrimLeft();
    CString& TrimLeft(char16_t ch);
    CString& TrimLeft(const CString& set);
    CString& TrimRight();
    CString& TrimRight(char16_t ch);
    CString& TrimRight(const CString& set);
    // Replace and Remove return the number of replacements / removals.
    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    // Insert and Delete return the new length.
    int Insert(int index, char16_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    void Append(const CString& text) { append(text); }
    void AppendChar(char16_t ch) { append(QChar(ch)); }
    void SetString(const char16_t* s, int length) { *this = CString(s, length); }

    // --- Comparison (<0, 0, >0) -----------------------------------------------------------
    // Ordinal, by UTF-16 units.
    int Compare(const CString& other) const;
    // Ignoring the case of ASCII letters.
    int CompareNoCase(const CString& other) const;

    // --- Formatting and resources ------------------------------------------------------------
    // Conversions d i u o x X c s f F e E g G a A p and %%, flags - + space # 0, width and
    // precision (also *), length modifiers h hh l ll I64 I32 I L q j z t w.
    // An integer is seen at its own type's width, narrowed by h / hh and widened by a 64-bit
    // modifier, so %d of a DWORD 0xFFFFFFFF prints -1 and %x of an int -1 prints ffffffff, as
    // the framework does; a 64-bit argument keeps its value without a modifier. Text given to a
    // numeric conversion prints as text, a number given to %s as %d / %u / %g. Missing
    // arguments print nothing, %n writes nothing, unknown conversions stay as written, and
    // widths and precisions are capped at 65536 (1100 digits for reals).
    template <typename... Args>
    void Format(const CString& format, const Args&... args)
    {
        const std::array<CStringFormatArg, sizeof...(Args)> list{CStringFormatArgs::Make(args)...};
        *this = Formatted(format, list.data(), list.size());
    }
    template <typename... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CString format;
        if (format.LoadString(formatId))
            Format(format, args...);
        else
            Empty();
    }
    template <typename... Args>
    void AppendFormat(const CString& format, const Args&... args)
    {
        const std::array<CStringFormatArg, sizeof...(Args)> list{CStringFormatArgs::Make(args)...};
        append(Formatted(format, list.data(), list.size()));
    }
    template <typename... Args>
    void AppendFormat(UINT formatId, const Args&... args)
    {
        CString format;
        if (format.LoadString(formatId))
            AppendFormat(format, args...);
    }
    // The text of string id from the string table; FALSE (string unchanged) when unknown.
    BOOL LoadString(UINT id);

    // The formatting engine behind Format.
    static QString Formatted(const QString& format, const CStringFormatArg* args, std::size_t count);

    // --- Operators ---------------------------------------------------------------------------
    CString& operator+=(const QString& s) { append(s); return *this; }
    CString& operator+=(QStringView s) { append(s); return *this; }
    CString& operator+=(const char16_t* s) { if (s) append(QStringView(s)); return *this; }
    CString& operator+=(const char* utf8) { append(QString::fromUtf8(utf8)); return *this; }
    CString& operator+=(QChar c) { append(c); return *this; }
    CString& operator+=(char16_t c) { append(QChar(c)); return *this; }
    CString& operator+=(char c) { append(QChar(uchar(c))); return *this; }

    friend CString operator+(const CString& a, const CString& b) { return Cat(a, b); }
    friend CString operator+(const CString& a, const QString& b) { return Cat(a, b); }
    friend CString operator+(const QString& a, const CString& b) { return Cat(a, b); }
    friend CString operator+(const CString& a, const char16_t* b) { return Cat(a, b ? QStringView(b) : QStringView()); }
    friend CString operator+(const char16_t* a, const CString& b) { return Cat(a ? QStringView(a) : QStringView(), b); }
    friend CString operator+(const CString& a, const char* b) { return Cat(a, QString::fromUtf8(b)); }
    friend CString operator+(const char* a, const CString& b) { return Cat(QString::fromUtf8(a), b); }
    friend CString operator+(const CString& a, QChar b) { return Cat(a, QStringView(&b, 1)); }
    friend CString operator+(QChar a, const CString& b) { return Cat(QStringView(&a, 1), b); }
    friend CString operator+(const CString& a, char16_t b) { return Cat(a, QStringView(&b, 1)); }
    friend CString operator+(char16_t a, const CString& b) { return Cat(QStringView(&a, 1), b); }
    friend CString operator+(const CString& a, char b) { return a + char16_t(uchar(b)); }
    friend CString operator+(char a, const CString& b) { return char16_t(uchar(a)) + b; }

    friend bool operator==(const CString& a, const char16_t* b)
    {
        return QStringView(a) == (b ? QStringView(b) : QStringView());
    }
    friend bool operator<(const CString& a, const char16_t* b) { return a.Compare(b) < 0; }
    friend bool operator<(const char16_t* a, const CString& b) { return b.Compare(a) > 0; }

private:
    static CString Cat(QStringView a, QStringView b);
};
