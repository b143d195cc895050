/*
 * Supplies the out-of-line operations of a string class layered on QString, and a printf-style
 * engine that works on arguments already captured with their types. Formatted walks the format
 * text, parses a conversion into a FieldFormat, takes arguments from the array in order and hands
 * both to FormatOne, which picks a formatter by conversion letter and argument kind. The number
 * formatters build a prefix (sign, base mark) and a body of digits separately, so that EmitAscii
 * can put zero padding between them. The string methods bring int positions into range before
 * calling QString, or report no match. Direct buffer access has an order: GetBuffer lends the
 * characters, then ReleaseBuffer settles the real length.
 */
#include "framework/strings/CString.h"

#include "framework/strings/StringTable.h"

#include <QLatin1String>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// ---------------------------------------------------------------------------------------------
// Small helpers

constexpr char16_t ToUpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
constexpr char16_t ToLowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Compares single UTF-16 units, so a surrogate pair in set matches either of its halves on its
// own. An empty set matches nothing, which makes SpanIncluding return an empty string and
// SpanExcluding the whole one.
bool InSet(QStringView set, char16_t c)
{
    for (QChar s : set)
        if (s.unicode() == c)
            return true;
    return false;
}

// Reduces a length difference to -1, 0 or 1 instead of narrowing it, since a qsizetype may not fit
// the int that the comparisons return.
int Sign(qsizetype v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// ---------------------------------------------------------------------------------------------
// Format

// Widths and integer precisions are clamped here, so a wild conversion cannot make the
// result grow without bound. Real precisions beyond kMaxRealPrecision add no information.
constexpr int kMaxField = 1 << 16;
constexpr int kMaxRealPrecision = 1100;

// One parsed conversion specification. Formatted fills a fresh one per conversion, and the
// formatters read it to choose digits, prefix and padding.
struct FieldFormat {
    // Also set by a negative '*' width. It wins over zero, because zeros after the digits would
    // change the number.
    bool left = false;
    // Takes precedence over space when both flags are given; a negative sign overrides both.
    bool plus = false;
    bool space = false;
    // '#': a leading 0 for octal, 0x for nonzero hex integers, and a decimal point that stays for
    // reals.
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1; // -1: none given
    int lengthBytes = 0; // 0: as the argument; 1 (hh), 2 (h), 8 (ll, I64, q, j, z, t, I)
    char16_t conv = 0;
};

bool IsUpperConv(char16_t c) { return c == u'X' || c == u'E' || c == u'F' || c == u'G' || c == u'A'; }

// The early return matters: with a negative n the resize below would cut text already written.
// resize does not initialise the new units, so they are filled explicitly.
void AppendFill(QString& out, char16_t ch, qsizetype n)
{
    if (n <= 0)
        return;
    const qsizetype old = out.size();
    out.resize(old + n);
    std::fill(out.begin() + old, out.end(), QChar(ch));
}

// Writes prefix (sign, "0x") and body padded to the field width.
void EmitField(QString& out, const FieldFormat& s, QStringView prefix, QStringView body, bool zeroPad)
{
    // Text longer than the width is written whole; the width is a minimum and does not truncate.
    const qsizetype len = prefix.size() + body.size();
    const qsizetype pad = s.width > len ? s.width - len : 0;
    if (s.left) {
        out.append(prefix);
        out.append(body);
        AppendFill(out, u' ', pad);
    } else if (zeroPad) {
        // Zeros go between prefix and body: width 6 with "-" and "42" gives "-00042". Padding
        // before the prefix would put the sign in the middle.
        out.append(prefix);
        AppendFill(out, u'0', pad);
        out.append(body);
    } else {
        AppendFill(out, u' ', pad);
        out.append(prefix);
        out.append(body);
    }
}

// Same layout as EmitField for the number formatters, whose std::string text is ASCII. That makes
// the byte count equal to the UTF-16 length used for the padding.
void EmitAscii(QString& out, const FieldFormat& s, std::string_view prefix, std::string_view body, bool zeroPad)
{
    const qsizetype len = qsizetype(prefix.size() + body.size());
    const qsizetype pad = s.width > len ? s.width - len : 0;
    auto put = [&out](std::string_view text) { out.append(QLatin1String(text.data(), qsizetype(text.size()))); };
    if (s.left) {
        put(prefix);
        put(body);
        AppendFill(out, u' ', pad);
    } else if (zeroPad) {
        put(prefix);
        AppendFill(out, u'0', pad);
        put(body);
    } else {
        AppendFill(out, u' ', pad);
        put(prefix);
        put(body);
    }
}

// Returns a view, not a copy: of the argument's own memory for UTF-16, of storage for UTF-8. The
// caller has to keep storage alive as long as it uses the view. The result may still be longer
// than the precision; Cut does the final trimming.
QStringView TextOf(const CStringFormatArg& a, int precision, QString& storage)
{
    static const char16_t kNull[] = u"(null)";
    if (!a.text)
        return precision >= 0 ? QStringView(kNull).left(precision) : QStringView(kNull);
    if (a.kind == CStringFormatArg::Kind::Utf16) {
        const char16_t* p = static_cast<const char16_t*>(a.text);
        qsizetype n = a.length;
        if (n < 0) {
            // Never read past the precision, as printf does, so an unterminated buffer
            // limited by a precision is safe.
            n = 0;
            while ((precision < 0 || n < precision) && p[n])
                ++n;
        }
        return QStringView(p, n);
    }
    // UTF-8
    const char* p = static_cast<const char*>(a.text);
    // An explicit length is taken as it is, embedded zeros included; a negative one means the text
    // runs to its terminator.
    qsizetype n = a.length;
    if (n < 0) {
        // A UTF-16 unit needs at most three UTF-8 bytes.
        const std::size_t limit = precision >= 0 ? std::size_t(precision) * 3 + 3 : std::numeric_limits<std::size_t>::max();
        // With precision 2 at most 9 bytes are scanned. The 3 spare bytes leave room for a
        // sequence broken off at the limit, so its damaged decoding lies beyond the units that Cut
        // keeps.
        n = qsizetype(strnlen(p, limit));
    }
    storage = QString::fromUtf8(p, n);
    return storage;
}

// Cuts text to precision units without splitting a surrogate pair. A text that reaches the
// precision may have been scanned only that far, so a high surrogate ending it goes too.
QStringView Cut(QStringView text, int precision)
{
    // Equality is deliberately not returned early here, since a text of exactly precision units
    // may end in half a pair.
    if (precision < 0 || text.size() < precision)
        return text;
    // Precision 1 on a character that needs a surrogate pair therefore yields an empty text, not a
    // lone half.
    qsizetype n = precision;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

// Ignores the 0 flag, so text is padded with spaces. Precision is applied before width: "%5.2s" of
// "abc" gives three spaces and "ab".
void FormatText(QString& out, const FieldFormat& s, const CStringFormatArg& a)
{
    QString storage;
    const QStringView text = Cut(TextOf(a, s.precision, storage), s.precision);
    EmitField(out, s, {}, text, false);
}

// The integer a conversion sees: the argument's own value, narrowed by h/hh, and
// reinterpreted at its width (so %d of a 32-bit unsigned 0xFFFFFFFF is -1, and %x of a
// 32-bit -1 is ffffffff).
struct IntView {
    // Holds the value masked to width bytes, without sign extension. FormatInteger derives the
    // sign from the top bit of that width.
    std::uint64_t bits = 0;
    int width = 4;
    bool isSigned = true;
};

// Order matters: take the argument's natural width, promote it to at least 4 bytes, let a length
// modifier override that, then mask. Promoting after the modifier would undo h and hh.
IntView IntOf(const CStringFormatArg& a, const FieldFormat& s)
{
    IntView v;
    switch (a.kind) {
    case CStringFormatArg::Kind::Int:
        v.bits = a.bits;
        v.width = a.size;
        v.isSigned = a.isSigned;
        break;
    case CStringFormatArg::Kind::Char:
        v.bits = a.bits;
        v.width = a.bits > 0xFFFF ? 4 : 2;
        v.isSigned = false;
        break;
    case CStringFormatArg::Kind::Double: {
        const double d = a.real;
        // Converting a double outside the int64 range is undefined, so such values, infinities and
        // NaN leave bits at 0. The limit lies just inside 2^63, about 9.223e18.
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18)
            v.bits = std::uint64_t(std::int64_t(d));
        v.width = 8;
        break;
    }
    case CStringFormatArg::Kind::Pointer:
        v.bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(a.text));
        v.width = 8;
        v.isSigned = false;
        break;
    default:
        break;
    }
    if (v.width < 4)
        v.width = 4; // promoted to int
    // Can also widen: Int bits arrive sign-extended to 64 bits, so "%lld" of an int -1 is still
    // -1, while "%llx" of it shows sixteen f digits.
    if (s.lengthBytes)
        v.width = s.lengthBytes;
    // Width 8 is excluded because shifting a 64-bit value by 64 is undefined, and no bits need
    // clearing there.
    if (v.width < 8)
        v.bits &= (std::uint64_t(1) << (8 * v.width)) - 1;
    return v;
}

void FormatInteger(QString& out, const FieldFormat& s, const CStringFormatArg& a)
{
    const bool isSignedConv = s.conv == u'd' || s.conv == u'i';
    const IntView v = IntOf(a, s);

    bool negative = false;
    std::uint64_t magnitude = v.bits;
    if (isSignedConv) {
        // The sign is read at the viewed width: "%hhd" of 200 has bits 0xC8 and sign bit 0x80, so
        // the magnitude is 0x100 - 0xC8 = 56 and the output is -56.
        const std::uint64_t signBit = std::uint64_t(1) << (8 * v.width - 1);
        if (v.bits & signBit) {
            negative = true;
            // At width 8, signBit << 1 would overflow to 0, so the two's complement is taken
            // directly. Both forms work for the most negative value, because the magnitude is
            // unsigned.
            magnitude = v.width == 8 ? (~v.bits + 1) : ((signBit << 1) - v.bits);
        }
    }

    unsigned base = 10;
    if (s.conv == u'o')
        base = 8;
    else if (s.conv == u'x' || s.conv == u'X')
        base = 16;
    const char* digitChars = s.conv == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";

    // Digits are written from the end backwards, lowest first. The longest case, a 64-bit value in
    // octal, needs 22 places.
    std::array<char, 24> digits{};
    std::size_t nd = 0;
    // Zero produces no digits here. The minimum digit count below adds the single "0", or nothing
    // when the precision is 0.
    for (std::uint64_t m = magnitude; m; m /= base)
        digits[digits.size() - ++nd] = digitChars[m % base];
    std::string_view digitView(digits.data() + digits.size() - nd, nd);

    std::string body;
    const int precision = std::min(s.precision, kMaxField);
    const std::size_t minDigits = precision >= 0 ? std::size_t(precision) : 1;
    // Precision is a minimum digit count: "%.5d" of 42 becomes "00042", with any sign placed
    // before the zeros.
    if (minDigits > nd)
        body.assign(minDigits - nd, '0');
    body.append(digitView);
    // Adds the octal 0 only if the precision has not already put one in front: "%#o" of 8 gives
    // "010", and "%#.0o" of 0 gives "0".
    if (s.alt && base == 8 && (body.empty() || body.front() != '0'))
        body.insert(body.begin(), '0');

    std::string prefix;
    if (isSignedConv) {
        if (negative)
            prefix = "-";
        else if (s.plus)
            prefix = "+";
        else if (s.space)
            prefix = " ";
    }
    // Zero gets no base mark, as in C.
    if (s.alt && base == 16 && magnitude != 0)
        prefix += s.conv == u'X' ? "0X" : "0x";

    // An explicit precision switches the 0 flag off: "%05.3d" of 7 gives two spaces and "007".
    EmitAscii(out, s, prefix, body, s.zero && !s.left && s.precision < 0);
}

// Prints one code point. Values that are not a code point, such as negative integers, doubles or
// anything above 0x10FFFF, become U+FFFD.
void FormatChar(QString& out, const FieldFormat& s, const CStringFormatArg& a)
{
    std::uint64_t cp = a.bits;
    if (a.kind == CStringFormatArg::Kind::Int) {
        // A one-byte signed argument arrives sign-extended, so it is masked first: -23 becomes
        // 0xE9 rather than being rejected as negative.
        if (a.size == 1)
            cp &= 0xFF;
        else if (a.isSigned && std::int64_t(cp) < 0)
            cp = 0xFFFD;
    } else if (a.kind == CStringFormatArg::Kind::Double) {
        cp = 0xFFFD;
    }
    if (cp > 0x10FFFF)
        cp = 0xFFFD;
    char16_t units[2];
    qsizetype n = 1;
    // Code points above 0xFFFF need two UTF-16 units, and these count as two towards the field
    // width.
    if (cp > 0xFFFF) {
        units[0] = QChar::highSurrogate(char32_t(cp));
        units[1] = QChar::lowSurrogate(char32_t(cp));
        n = 2;
    } else {
        units[0] = char16_t(cp);
    }
    EmitField(out, s, {}, QStringView(units, n), false);
}

// Prints sixteen upper-case hex digits without 0x. Arguments that are not pointers supply their
// bits field instead, so an int 255 ends in FF after fourteen zeros.
void FormatPointer(QString& out, const FieldFormat& s, const CStringFormatArg& a)
{
    const std::uint64_t v = a.kind == CStringFormatArg::Kind::Pointer
                                ? std::uint64_t(reinterpret_cast<std::uintptr_t>(a.text))
                                : a.bits;
    char buf[16];
    // Walks from the last digit to the first while shift climbs by 4, so the lowest four bits land
    // in buf[15].
    for (int i = 15, shift = 0; i >= 0; --i, shift += 4)
        buf[i] = "0123456789ABCDEF"[(v >> shift) & 0xF];
    EmitAscii(out, s, {}, std::string_view(buf, 16), false);
}

// Digits of a finite non-negative value in one of the C conversions, in the C locale.
std::string RealDigits(double a, const FieldFormat& s)
{
    // Large enough for the longest fixed form: 309 integer digits, the point and kMaxRealPrecision
    // decimals make 1410 characters.
    std::array<char, 1600> buf;
    char* const first = buf.data();
    char* const last = buf.data() + buf.size();
    const char16_t conv = char16_t(ToLowerAscii(s.conv));
    const int requested = s.precision < 0 ? -1 : std::min(s.precision, kMaxRealPrecision);
    std::string r;

    // A failed conversion leaves r empty, so no stale buffer content gets through.
    auto put = [&](std::chars_format f, int precision) {
        const auto res = std::to_chars(first, last, a, f, precision);
        r.assign(first, res.ec == std::errc() ? res.ptr : first);
    };
    // Inserts '.' after the leading digits when the '#' flag asks for one and none is there.
    auto forcePoint = [&] {
        if (r.find('.') != std::string::npos)
            return;
        // Places the point before the exponent, or at the end when there is none: "5e+00" becomes
        // "5.e+00" and "5" becomes "5.".
        const std::size_t at = std::min(r.find_first_of("ep"), r.size());
        r.insert(at, 1, '.');
    };

    if (conv == u'f') {
        put(std::chars_format::fixed, requested < 0 ? 6 : requested);
        if (s.alt)
            forcePoint();
    } else if (conv == u'e') {
        put(std::chars_format::scientific, requested < 0 ? 6 : requested);
        if (s.alt)
            forcePoint();
    } else if (conv == u'g') {
        // For g the precision counts significant digits, so 0 is treated as 1.
        const int p = requested < 0 ? 6 : (requested == 0 ? 1 : requested);
        int exponent = 0;
        if (a != 0) {
            // The exponent is read from the rounded scientific form, because rounding can raise
            // it: 9.9999996 with 6 digits becomes 1.00000e+01, exponent 1.
            put(std::chars_format::scientific, p - 1);
            const std::size_t e = r.find('e');
            if (e != std::string::npos)
                std::from_chars(r.data() + e + (r[e + 1] == '+' ? 2 : 1), r.data() + r.size(), exponent);
        }
        // The fixed form needs p - 1 - exponent decimals to show p significant digits: 0.0001 has
        // exponent -4, so 9 decimals give "0.000100000". 1234567 has exponent 6, which is not
        // below p = 6, and stays "1.23457e+06".
        if (p > exponent && exponent >= -4)
            put(std::chars_format::fixed, p - 1 - exponent);
        else
            put(std::chars_format::scientific, p - 1);
        if (s.alt) {
            // Without a point there is no fraction to trim. The check keeps 100000 from losing its
            // zeros.
            forcePoint();
        } else if (r.find('.') != std::string::npos) {
            // Trailing zeros of the fraction go, then a bare point.
            const std::size_t e = std::min(r.find('e'), r.size());
            // For "1.50000e+10", e is 7 and end stops at 3, so four zeros go and "1.5e+10"
            // remains.
            std::size_t end = e;
            while (end > 0 && r[end - 1] == '0')
                --end;
            if (end > 0 && r[end - 1] == '.')
                --end;
            r.erase(end, e - end);
        }
    } else { // 'a'
        // Without a precision, to_chars gives the shortest hex form that represents the value
        // exactly. It writes no 0x; FormatReal adds it to the prefix.
        if (requested < 0) {
            const auto res = std::to_chars(first, last, a, std::chars_format::hex);
            r.assign(first, res.ec == std::errc() ? res.ptr : first);
        } else {
            put(std::chars_format::hex, requested);
        }
        if (s.alt)
            forcePoint();
    }
    if (IsUpperConv(s.conv))
        for (char& c : r)
            c = char(ToUpperAscii(char16_t(c)));
    return r;
}

// Reading bits by the argument's signedness keeps large unsigned values positive. Kinds without a
// numeric value give 0.
double RealOf(const CStringFormatArg& a)
{
    switch (a.kind) {
    case CStringFormatArg::Kind::Double:
        return a.real;
    case CStringFormatArg::Kind::Int:
        if (a.isSigned)
            return double(std::int64_t(a.bits));
        return double(a.bits);
    case CStringFormatArg::Kind::Char:
        return double(a.bits);
    default:
        return 0;
    }
}

// The sign goes into the prefix and RealDigits sees the absolute value.
void FormatReal(QString& out, const FieldFormat& s, const CStringFormatArg& arg)
{
    const double v = RealOf(arg);
    const bool upper = IsUpperConv(s.conv);
    std::string prefix;
    // signbit rather than v < 0, so that negative zero keeps its sign and prints as "-0.000000".
    if (std::signbit(v))
        prefix = "-";
    else if (s.plus)
        prefix = "+";
    else if (s.space)
        prefix = " ";

    if (!std::isfinite(v)) {
        const char* word = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // Infinity and NaN are padded with spaces even under the 0 flag, since "000inf" would not
        // be a number.
        EmitAscii(out, s, prefix, word, false);
        return;
    }
    if (ToLowerAscii(s.conv) == u'a')
        prefix += upper ? "0X" : "0x";
    // Unlike for integers, a precision does not cancel zero padding: "%08.2f" of -3.14159 gives
    // "-0003.14".
    EmitAscii(out, s, prefix, RealDigits(std::fabs(v), s), s.zero && !s.left);
}

bool IsText(const CStringFormatArg& a)
{
    return a.kind == CStringFormatArg::Kind::Utf16 || a.kind == CStringFormatArg::Kind::Utf8;
}

// An argument given for '*': its integer value, clamped.
int StarValue(const CStringFormatArg& a)
{
    // Stays 0 for text, pointers and non-finite doubles. Unsigned and real values are limited
    // before the cast, because a huge unsigned would turn negative and a huge double would be
    // undefined.
    std::int64_t v = 0;
    if (a.kind == CStringFormatArg::Kind::Int)
        v = a.isSigned ? std::int64_t(a.bits) : std::int64_t(std::min<std::uint64_t>(a.bits, kMaxField));
    else if (a.kind == CStringFormatArg::Kind::Double && std::isfinite(a.real))
        v = std::int64_t(std::clamp(a.real, -double(kMaxField), double(kMaxField)));
    else if (a.kind == CStringFormatArg::Kind::Char)
        v = std::int64_t(a.bits);
    return int(std::clamp<std::int64_t>(v, -kMaxField, kMaxField));
}

// Takes the specification by value because the %s branch rewrites its conversion and precision.
void FormatOne(QString& out, FieldFormat s, const CStringFormatArg& a)
{
    // A text argument given to a numeric conversion prints as text; a number given to %s
    // prints in its own natural conversion.
    switch (s.conv) {
    case u'd': case u'i': case u'u': case u'o': case u'x': case u'X':
        if (IsText(a))
            return FormatText(out, s, a);
        return FormatInteger(out, s, a);
    case u'c': case u'C':
        if (IsText(a))
            return FormatText(out, s, a);
        return FormatChar(out, s, a);
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
        if (IsText(a))
            return FormatText(out, s, a);
        return FormatReal(out, s, a);
    case u'p':
        if (IsText(a))
            return FormatText(out, s, a);
        return FormatPointer(out, s, a);
    default: // s, S, Z
        switch (a.kind) {
        case CStringFormatArg::Kind::Int:
            s.conv = a.isSigned ? u'd' : u'u';
            // The precision given to %s means a text length, so it is dropped for numbers: "%.2s"
            // of 1234 prints "1234", not a cut or padded number. Width and flags still apply.
            s.precision = -1;
            return FormatInteger(out, s, a);
        case CStringFormatArg::Kind::Double:
            s.conv = u'g';
            s.precision = -1;
            return FormatReal(out, s, a);
        case CStringFormatArg::Kind::Char:
            return FormatChar(out, s, a);
        case CStringFormatArg::Kind::Pointer:
            return FormatPointer(out, s, a);
        default:
            return FormatText(out, s, a);
        }
    }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

// Never fails: odd or unfinished specifications are copied as text. Arguments are consumed
// strictly in order, with a '*' width first, then a '*' precision, then the value.
QString CString::Formatted(const QString& format, const CStringFormatArg* args, std::size_t count)
{
    const QStringView f(format);
    const qsizetype n = f.size();
    std::size_t next = 0;
    // Returns null once the list is used up, so a format with too many conversions does not read
    // past the array.
    auto takeArg = [&]() -> const CStringFormatArg* { return next < count ? &args[next++] : nullptr; };

    QString out;
    out.reserve(n + qsizetype(count) * 8);
    qsizetype i = 0;
    while (i < n) {
        const qsizetype run = i;
        while (i < n && f[i] != u'%')
            ++i;
        out.append(f.mid(run, i - run));
        if (i >= n)
            break;

        // start remembers the '%' so that an unknown or incomplete specification can be copied
        // back as written.
        const qsizetype start = i++;
        if (i >= n) {
            out.append(u'%');
            break;
        }
        if (f[i] == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }

        FieldFormat s;
        // Flags may come in any order and repeat. A leading 0 is taken here, so in "%08d" the 0 is
        // a flag and 8 the width.
        for (; i < n; ++i) {
            const char16_t c = f[i].unicode();
            if (c == u'-')
                s.left = true;
            else if (c == u'+')
                s.plus = true;
            else if (c == u' ')
                s.space = true;
            else if (c == u'#')
                s.alt = true;
            else if (c == u'0')
                s.zero = true;
            else
                break;
        }
        if (i < n && f[i] == u'*') {
            ++i;
            if (const CStringFormatArg* a = takeArg()) {
                const int w = StarValue(*a);
                // A negative '*' width means left alignment at its absolute value: -6 acts like
                // "%-6d".
                if (w < 0) {
                    s.left = true;
                    s.width = -w;
                } else {
                    s.width = w;
                }
            }
        } else {
            int w = 0;
            // Further digits are consumed but stop counting once w reaches kMaxField. It is below
            // 65536 before each multiplication, so it cannot overflow an int.
            for (; i < n && IsDigit(f[i].unicode()); ++i)
                if (w < kMaxField)
                    w = w * 10 + (f[i].unicode() - u'0');
            s.width = std::min(w, kMaxField);
        }
        if (i < n && f[i] == u'.') {
            ++i;
            if (i < n && f[i] == u'*') {
                ++i;
                const CStringFormatArg* a = takeArg();
                const int p = a ? StarValue(*a) : -1;
                // A negative or missing '*' precision counts as none given.
                s.precision = p < 0 ? -1 : p;
            } else {
                // A point with no digits after it means precision 0, not the default.
                int p = 0;
                for (; i < n && IsDigit(f[i].unicode()); ++i)
                    if (p < kMaxField)
                        p = p * 10 + (f[i].unicode() - u'0');
                s.precision = std::min(p, kMaxField);
            }
        }
        // Length modifiers, including the framework's I64 / I32 / I.
        while (i < n) {
            const char16_t c = f[i].unicode();
            if (c == u'h') {
                // The first h selects 2 bytes and a second one narrows that to 1.
                s.lengthBytes = (s.lengthBytes == 2) ? 1 : 2;
                ++i;
            } else if (c == u'l' || c == u'w') {
                // long is 32 bits in the framework; "ll" is 64.
                if (c == u'l' && i + 1 < n && f[i + 1] == u'l') {
                    s.lengthBytes = 8;
                    i += 2;
                } else {
                    // A single l or w leaves the width alone, so a 64-bit argument given to "%ld"
                    // keeps its full value.
                    ++i;
                }
            } else if (c == u'L' || c == u'q' || c == u'j' || c == u'z' || c == u't') {
                s.lengthBytes = 8;
                ++i;
            } else if (c == u'I') {
                if (f.mid(i + 1, 2) == u"64") {
                    s.lengthBytes = 8;
                    i += 3;
                } else if (f.mid(i + 1, 2) == u"32") {
                    s.lengthBytes = 0;
                    i += 3;
                } else {
                    s.lengthBytes = 8;
                    ++i;
                }
            } else {
                break;
            }
        }
        // The format ended inside a specification, so its beginning is shown literally: "50%5"
        // comes out unchanged.
        if (i >= n) {
            out.append(f.mid(start));
            break;
        }
        s.conv = f[i++].unicode();
        switch (s.conv) {
        case u'd': case u'i': case u'u': case u'o': case u'x': case u'X':
        case u'c': case u'C': case u's': case u'S': case u'Z': case u'p':
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
            // Without an argument nothing is written, not even the padding of the width.
            if (const CStringFormatArg* a = takeArg())
                FormatOne(out, s, *a);
            break;
        case u'n':
            // The argument is still consumed, so later conversions stay matched with theirs.
            takeArg(); // never written through
            break;
        default:
            out.append(f.mid(start, i - start));
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

CString::CString(const char16_t* s, int length)
{
    // A null pointer or a length of 0 or less leaves the string empty. Otherwise exactly length
    // units are copied, so embedded zeros are kept and no terminator is needed.
    if (s && length > 0)
        QString::operator=(QString(reinterpret_cast<const QChar*>(s), length));
}

char16_t CString::GetAt(int i) const
{
    return (i >= 0 && i < size()) ? at(i).unicode() : char16_t(0);
}

void CString::SetAt(int i, char16_t ch)
{
    // The qualified call is needed because CString's own operator[] returns a value through GetAt
    // and cannot be assigned to. Writing 0 does not shorten the string.
    if (i >= 0 && i < size())
        QString::operator[](i) = QChar(ch);
}

const char16_t* CString::GetString() const
{
    return reinterpret_cast<const char16_t*>(utf16());
}

char16_t* CString::GetBuffer(int minLength)
{
    const qsizetype len = size();
    if (minLength > len) {
        // After GetBuffer(10) on "abc" the size is 10 and units 3 to 9 are zero. If the caller
        // writes nothing, ReleaseBuffer() scans to the first zero and restores length 3. Skipping
        // ReleaseBuffer would leave the zeros in the string.
        resize(minLength);
        // The text keeps its terminator at the old length until the caller writes.
        std::fill(begin() + len, end(), QChar(0));
    }
    return reinterpret_cast<char16_t*>(data());
}

// Also shortens: a length below the current size cuts the text, and a negative one empties it.
char16_t* CString::GetBufferSetLength(int length)
{
    const qsizetype len = size();
    const qsizetype want = length > 0 ? length : 0;
    resize(want);
    if (want > len)
        std::fill(begin() + len, end(), QChar(0));
    return reinterpret_cast<char16_t*>(data());
}

// Can only keep or reduce the size set by GetBuffer; a newLength beyond it is ignored. With a
// negative newLength the scan is bounded by the size, so a buffer filled without a zero keeps its
// whole length.
void CString::ReleaseBuffer(int newLength)
{
    qsizetype n = size();
    if (newLength < 0) {
        const QChar* p = constData();
        qsizetype k = 0;
        while (k < n && p[k].unicode() != 0)
            ++k;
        n = k;
    } else if (newLength < n) {
        n = newLength;
    }
    resize(n);
}

CString CString::Mid(int first) const
{
    // The full length is more than can remain after first, and the two-argument form clamps it.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    const qsizetype len = size();
    // A negative first moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
    // Clamping f first also keeps len - f non-negative for the next line.
    const qsizetype f = std::clamp<qsizetype>(first, 0, len);
    const qsizetype c = std::clamp<qsizetype>(count, 0, len - f);
    if (f == 0 && c == len)
        return *this;
    return CString(QString::mid(f, c));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    const qsizetype len = size();
    // Clamping before the subtraction keeps the start position in range; Right(10) of "abc" is the
    // whole text.
    const qsizetype c = std::clamp<qsizetype>(count, 0, len);
    return Mid(int(len - c), int(c));
}

CString CString::SpanIncluding(const CString& set) const
{
    qsizetype k = 0;
    while (k < size() && InSet(set, at(k).unicode()))
        ++k;
    return Left(int(k));
}

CString CString::SpanExcluding(const CString& set) const
{
    qsizetype k = 0;
    while (k < size() && !InSet(set, at(k).unicode()))
        ++k;
    return Left(int(k));
}

// On "a,,b" with ",", pos goes 0, 2, 5, -1 and the results are "a", "b" and empty. Runs of
// delimiters are skipped, so empty fields are not reported. Start with pos 0 and stop when the
// returned pos is -1.
CString CString::Tokenize(const CString& delimiters, int& pos) const
{
    const qsizetype len = size();
    if (pos >= 0 && pos < len) {
        if (delimiters.isEmpty()) {
            // No delimiters: the rest is one token, and the next call ends.
            CString rest = Mid(pos);
            pos = int(len);
            return rest;
        }
        qsizetype from = pos;
        while (from < len && InSet(delimiters, at(from).unicode()))
            ++from;
        if (from < len) {
            qsizetype to = from;
            while (to < len && !InSet(delimiters, at(to).unicode()))
                ++to;
            // After a last token with no delimiter behind it, pos is one past the length. That is
            // still not -1, so the end shows only on the following call.
            pos = int(to + 1);
            return Mid(int(from), int(to - from));
        }
    }
    pos = -1;
    return CString();
}

int CString::Find(char16_t ch, int start) const
{
    // Negative starts are refused here because QString would count them from the end.
    if (start < 0 || start >= size())
        return -1;
    return int(indexOf(QChar(ch), start, Qt::CaseSensitive));
}

int CString::Find(const CString& sub, int start) const
{
    // start may equal the length, unlike in the character search, so an empty sub is found at the
    // very end.
    if (start < 0 || start > size())
        return -1;
    if (sub.isEmpty())
        return start;
    return int(QStringView(*this).indexOf(QStringView(sub), start, Qt::CaseSensitive));
}

int CString::ReverseFind(char16_t ch) const
{
    // The -1 makes QString start at the last character.
    return int(lastIndexOf(QChar(ch), -1, Qt::CaseSensitive));
}

int CString::FindOneOf(const CString& set) const
{
    for (qsizetype k = 0; k < size(); ++k)
        if (InSet(set, at(k).unicode()))
            return int(k);
    return -1;
}

CString& CString::Trim()
{
    // A string of whitespace alone is emptied by the right pass, and the left pass then finds
    // nothing to do.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char16_t ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const CString& set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    qsizetype k = 0;
    // isSpace covers Unicode whitespace too, unlike the ASCII-only case functions.
    while (k < size() && at(k).isSpace())
        ++k;
    if (k)
        remove(0, k);
    return *this;
}

CString& CString::TrimLeft(char16_t ch)
{
    qsizetype k = 0;
    while (k < size() && at(k).unicode() == ch)
        ++k;
    if (k)
        remove(0, k);
    return *this;
}

CString& CString::TrimLeft(const CString& set)
{
    qsizetype k = 0;
    while (k < size() && InSet(set, at(k).unicode()))
        ++k;
    if (k)
        remove(0, k);
    return *this;
}

CString& CString::TrimRight()
{
    qsizetype k = size();
    while (k > 0 && at(k - 1).isSpace())
        --k;
    if (k < size())
        truncate(k);
    return *this;
}

CString& CString::TrimRight(char16_t ch)
{
    qsizetype k = size();
    while (k > 0 && at(k - 1).unicode() == ch)
        --k;
    if (k < size())
        truncate(k);
    return *this;
}

CString& CString::TrimRight(const CString& set)
{
    qsizetype k = size();
    while (k > 0 && InSet(set, at(k - 1).unicode()))
        --k;
    if (k < size())
        truncate(k);
    return *this;
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    // Counted beforehand, because QString's replace does not report a number. The count is
    // returned even if both characters are equal and nothing changes.
    const int n = int(count(QChar(oldCh), Qt::CaseSensitive));
    if (n && oldCh != newCh)
        replace(QChar(oldCh), QChar(newCh), Qt::CaseSensitive);
    return n;
}

int CString::Replace(const CString& oldText, const CString& newText)
{
    // An empty oldText would match at the same position forever in the counting loop.
    if (oldText.isEmpty())
        return 0;
    // Count non-overlapping matches from the left, as the replacement walks.
    int n = 0;
    // Continuing after the whole match avoids overlaps: "aa" in "aaa" counts once. Counting on the
    // unchanged text also keeps matches inside newText out of the result.
    for (qsizetype hit = indexOf(oldText, 0, Qt::CaseSensitive); hit >= 0;
         hit = indexOf(oldText, hit + oldText.size(), Qt::CaseSensitive))
        ++n;
    if (n)
        replace(oldText, newText, Qt::CaseSensitive);
    return n;
}

int CString::Remove(char16_t ch)
{
    const qsizetype before = size();
    remove(QChar(ch), Qt::CaseSensitive);
    return int(before - size());
}

int CString::Insert(int index, char16_t ch)
{
    // A negative index inserts at the front, one past the end appends.
    insert(std::clamp<qsizetype>(index, 0, size()), QChar(ch));
    return GetLength();
}

int CString::Insert(int index, const CString& text)
{
    insert(std::clamp<qsizetype>(index, 0, size()), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    const qsizetype len = size();
    // A negative index becomes 0 without reducing count, so Delete(-2, 3) removes the first three
    // characters.
    const qsizetype from = std::max<qsizetype>(index, 0);
    if (count > 0 && from < len)
        remove(from, std::min<qsizetype>(count, len - from));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (QChar& c : *this)
        c = QChar(ToUpperAscii(c.unicode()));
    return *this;
}

CString& CString::MakeLower()
{
    for (QChar& c : *this)
        c = QChar(ToLowerAscii(c.unicode()));
    return *this;
}

// Reverses by UTF-16 units and then repairs the pairs. Combining marks are not regrouped, so they
// end up before their base character.
CString& CString::MakeReverse()
{
    std::reverse(begin(), end());
    // Surrogate pairs stay in order.
    for (qsizetype k = 0; k + 1 < size(); ++k) {
        // A low surrogate directly before a high one can only come from a reversed valid pair, so
        // swapping restores it.
        if (at(k).isLowSurrogate() && at(k + 1).isHighSurrogate()) {
            QChar* d = data();
            std::swap(d[k], d[k + 1]);
            // Steps over the repaired pair. Otherwise its low half could be matched with a lone
            // high surrogate that follows, and the pair would be torn apart again.
            ++k;
        }
    }
    return *this;
}

// Locale plays no part. Because units are compared, characters stored as surrogate pairs sort
// before those from U+E000 to U+FFFF. If one text is a prefix of the other, the shorter comes
// first.
int CString::Compare(const CString& other) const
{
    const qsizetype n = std::min(size(), other.size());
    const QChar* a = constData();
    const QChar* b = other.constData();
    for (qsizetype k = 0; k < n; ++k)
        if (a[k] != b[k])
            return a[k].unicode() < b[k].unicode() ? -1 : 1;
    return Sign(size() - other.size());
}

int CString::CompareNoCase(const CString& other) const
{
    const qsizetype n = std::min(size(), other.size());
    const QChar* a = constData();
    const QChar* b = other.constData();
    for (qsizetype k = 0; k < n; ++k) {
        // Folding to lower case affects the order too: '_' (0x5F) sorts before 'B', seen as 0x62,
        // whereas Compare puts it after 'B' (0x42).
        const char16_t x = ToLowerAscii(a[k].unicode());
        const char16_t y = ToLowerAscii(b[k].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return Sign(size() - other.size());
}

BOOL CString::LoadString(UINT id)
{
    // A null result means the id is unknown, and the current text is then left alone. An entry
    // with empty text still counts as found.
    const char16_t* text = StringTable::Lookup(id);
    if (!text)
        return FALSE;
    *this = CString(text);
    return TRUE;
}

// Shared by the operator+ overloads. Reserving the total first avoids growing the result twice,
// and a null view simply adds nothing.
CString CString::Cat(QStringView a, QStringView b)
{
    QString r;
    r.reserve(a.size() + b.size());
    r.append(a);
    r.append(b);
    return CString(std::move(r));
}
