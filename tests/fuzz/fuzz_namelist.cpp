// Any bytes as a name-list file, in both forms: reading never fails, every row's seven fields
// read back, and a list written as CSV reads back with the same rows.
#include "settings/CUnicodeFile.h"
#include "document/NameList.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every field of every row reads back; together they hold no more than the text read, and a
// blank for each field a CSV row leaves out.
void checkColumns(const NameList& list, qsizetype textChars)
{
    qsizetype chars = 0;
    for (int r = 0; r < list.GetRowCount(); ++r) {
        for (int k = 0; k < NameList::kTextColumns; ++k)
            chars += list.GetValue(r, k).size();
        chars += list.GetPicture(r).size();
    }
    check(chars <= textChars + qsizetype(list.GetRowCount()) * 7);
    check(list.GetValue(list.GetRowCount(), 0).isEmpty() && list.GetPicture(-1).isEmpty());
    check(list.m_columnTokens.size() == size_t(NameList::kTextColumns));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = CUnicodeFile::DecodeText(bytes);
    const std::vector<CString> lines = CUnicodeFile::SplitLines(text);
    for (NameList::Format format : {NameList::Format::Lst, NameList::Format::Csv}) {
        NameList list;
        list.SetCaptions(CString(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
        list.ReadLines(lines, format);
        checkColumns(list, text.size());
        // The whole text read at once gives the same list as its lines.
        NameList same;
        same.SetCaptions(CString(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
        same.ReadText(text, format);
        check(same.WriteFile(NameList::Format::Csv) == list.WriteFile(NameList::Format::Csv));

        NameList again;
        again.SetCaptions(CString(u"a,b,c,d,e,f"));
        again.ReadLines(CUnicodeFile::SplitLines(CUnicodeFile::DecodeText(list.WriteFile(NameList::Format::Csv))),
                        NameList::Format::Csv);
        checkColumns(again, qsizetype(list.WriteFile(NameList::Format::Csv).size()));
        check(again.GetRowCount() == list.GetRowCount());
    }
    return 0;
}
