// Any bytes as an INI file: reading never fails, and every edit gives a file that reads back
// with exactly that edit in it.
#include "framework/profile/IniFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts rather than asserts, so a failed check also ends the run in a build where assert is
// compiled out.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const IniFile file = IniFile::Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList sections = file.SectionNames();

    // Each edit below is parsed again from the start, so the caps of eight sections and eight keys
    // keep an input with thousands of names from taking quadratic time.
    for (qsizetype i = 0; i < sections.size() && i < 8; ++i) {
        const QStringList keys = file.KeyNames(sections[i]);
        check(file.SectionEntries(sections[i]).size() == keys.size());
        for (qsizetype k = 0; k < keys.size() && k < 8; ++k) {
            check(file.HasKey(sections[i], keys[k]));
            (void)file.Value(sections[i], keys[k]);
            if (const auto edited = file.WithoutKey(sections[i], keys[k]))
                check(IniFile::Parse(*edited).KeyNames(sections[i]).size() == keys.size() - 1);
        }
        if (const auto edited = file.WithoutSection(sections[i]))
            check(!IniFile::Parse(*edited).HasSection(sections[i]));
    }

    const bool had = file.HasSection(u"FuzzSection");
    for (const QString& value : {QStringLiteral("v"), QStringLiteral(" 國語,數學 😀")}) {
        const std::optional<QByteArray> edited = file.WithValue(u"FuzzSection", u"FuzzKey", value);
        // An empty result is accepted only if the file already reads back the wanted value. Values
        // are compared trimmed: the second one loses its leading space.
        if (!edited) {
            check(file.Value(u"FuzzSection", u"FuzzKey") == value.trimmed());
            continue;
        }
        const IniFile again = IniFile::Parse(*edited);
        // The names are looked up in lower case to check that matching ignores case.
        check(again.Value(u"fuzzsection", u"fuzzkey") == value.trimmed());
        // A new section must come last, with the others in their old order.
        check(again.SectionNames() == (had ? sections : sections + QStringList{QStringLiteral("FuzzSection")}));
    }

    // The entry without an equals sign must survive as it stands.
    const QStringList entries{QStringLiteral("a=1"), QStringLiteral("b")};
    if (const auto edited = file.WithSection(u"FuzzSection", entries))
        check(IniFile::Parse(*edited).SectionEntries(u"FuzzSection") == entries);
    return 0;
}
