#pragma once
// Reads compound-file bytes into a CStorage tree with libgsf's reader, after
// CompoundFileCheck has vetted the structure. Every stream is read whole; a stream that
// cannot be read completely fails the open.
#include <QByteArray>

#include <memory>

class CStorage;
struct _GsfInfile;

class CompoundFileReader {
public:
    // A root without a path. Throws COleException.
    static std::unique_ptr<CStorage> Read(const QByteArray& bytes);

private:
    static void readChildren(_GsfInfile* dir, CStorage& storage, int nesting);
};
