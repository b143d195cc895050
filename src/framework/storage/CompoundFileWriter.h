#pragma once
// Writes a CStorage tree as a compound file with libgsf's writer: to bytes in memory, or to a
// file through QSaveFile, which writes an unnamed file in the target's folder, flushes it to
// disk and renames it over the target only when every byte was written.
#include <QByteArray>
#include <QString>

class CStorage;
class QIODevice;
struct _GsfOutfile;
struct _GsfOutput;

class CompoundFileWriter {
public:
    static QByteArray ToBytes(const CStorage& root);
    // Throws COleException; the previous file at path is then untouched.
    static void ToFile(const CStorage& root, const QString& path);

private:
    static void writeTree(const CStorage& tree, QIODevice* device, qint64 failAfter);
    static void writeChildren(_GsfOutfile* dir, const CStorage& storage, _GsfOutput* sink);
};
