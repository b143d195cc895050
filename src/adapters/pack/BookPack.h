#pragma once
// The packing module: stores the files of a folder in a zip file under names relative to the
// folder (the folder itself is not a member), on libzip. A file named "mimetype" at the top of
// the folder goes first and uncompressed, as an EPUB book needs; every other file is deflated.
#include <QString>
#include <QStringList>

namespace BookPack {

// Packs the files of folder (and of its sub-folders, recursively; links are not followed) into
// zipPath. members, when not empty, names the relative paths to store instead of every file,
// in that order after "mimetype". The zip is written beside zipPath and renamed over it only
// when complete, so a failure leaves no partial file under that name (nor a changed old one).
// Returns true when the zip was written.
bool PackFolder(const QString& folder, const QString& zipPath, const QStringList& members = {});

} // namespace BookPack
