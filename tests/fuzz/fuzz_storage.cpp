// Any bytes as a compound file: opening either gives a tree or raises COleException. A tree
// that opens can be walked completely through stream files, and rewrites to bytes that open
// again and rewrite identically.
#include "framework/except/COleException.h"
#include "framework/storage/COleStreamFile.h"
#include "framework/storage/CStorage.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void walk(CStorage& storage)
{
    for (const CStorage::Element& e : storage.EnumElements()) {
        if (e.type == CStorage::STGTY_STORAGE) {
            walk(*storage.OpenStorage(e.name));
            continue;
        }
        COleStreamFile file;
        check(file.OpenStream(storage, e.name, CFile::modeRead));
        check(file.GetLength() == e.size);
        char buffer[4096];
        ULONGLONG total = 0;
        while (const UINT n = file.Read(buffer, sizeof buffer))
            total += n;
        check(total == e.size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<CStorage> root;
    try {
        root = CStorage::OpenFromBytes(bytes);
    } catch (const COleException&) {
        return 0;
    }
    walk(*root);

    QByteArray rewritten;
    try {
        rewritten = root->SaveToBytes();
    } catch (const COleException& e) {
        // The writer's size estimate is cautious; it may refuse a tree the reader just took.
        check(e.m_sc == STG_E_DOCFILETOOLARGE);
        return 0;
    }
    const std::unique_ptr<CStorage> again = CStorage::OpenFromBytes(rewritten);
    check(again->SaveToBytes() == rewritten);
    return 0;
}
