#pragma once
// Writing files of one folder under names that come from outside (documents, packs): a name is
// one bare file name, every step goes through a descriptor of the folder opened without following
// links, and a file is written whole beside its target under a private name and only then put in
// place, so a reader never sees half a file and nothing outside the folder is reached through a
// link planted in it. The folder itself must not be a link either.
#include <QByteArray>
#include <QString>

class ConfinedFile {
public:
    enum class Result { written, exists, failed };

    // Writes a new file name inside folder. An existing entry of that name (a file, a folder, a
    // link) is never replaced: the result is then exists.
    static Result WriteNew(const QString& folder, const QString& name, const QByteArray& data);

    // The regular file name inside folder becomes its first keep bytes followed by data (a
    // missing one is made with data alone, keep must then be 0). The file is replaced whole; a
    // link or anything but a regular file is refused, and so is keep past the file's end.
    static bool Append(const QString& folder, const QString& name, qint64 keep, const QByteArray& data);

    // The size of the regular file name inside folder; 0 when there is none; -1 when the name
    // is a link or anything but a regular file, or the folder cannot be opened.
    static qint64 SizeOf(const QString& folder, const QString& name);

    // Makes the folder name inside folder when it is missing. True when it is a folder now
    // (never a link to one).
    static bool MakeFolder(const QString& folder, const QString& name);
};
