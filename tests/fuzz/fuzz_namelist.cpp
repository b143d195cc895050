// Any bytes as a name-list file, in both forms: reading never fails, the seven columns stay of
// one length, and a list written as CSV reads back with the same rows.
#include "app/CUnicodeFile.h"
#include "document/NameList.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkColumns(const NameList& list)
{
    const size_t n = list.m_nameColumn.size();
    for (const auto& column : list.m_extraColumns)
        check(column.size() == n);
    check(list.m_pictureColumn.size() == n);
    check(list.m_columnTokens.size() == size_t(NameList::kTextColumns));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<CString> lines = CUnicodeFile::SplitLines(CUnicodeFile::DecodeText(bytes));
    for (NameList::Format format : {NameList::Format::Lst, NameList::Format::Csv}) {
        NameList list;
        list.SetCaptions(CString(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
        list.ReadLines(lines, format);
        checkColumns(list);

        NameList again;
        again.SetCaptions(CString(u"a,b,c,d,e,f"));
        again.ReadLines(CUnicodeFile::SplitLines(CUnicodeFile::DecodeText(list.WriteFile(NameList::Format::Csv))),
                        NameList::Format::Csv);
        checkColumns(again);
        check(again.GetRowCount() == list.GetRowCount());
    }
    return 0;
}
