/*
 * Puts picture bytes into numbered files in one temporary folder shared by the whole process, and
 * ties each file to a shared object whose destructor deletes it. Write returns null on any
 * failure, so an object exists only for a file that was written completely and committed.
 */
#include "pictures/CarriedPictureCopy.h"

#include "framework/paths/DataPath.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

QString CarriedPictureCopy::Folder()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/velmet-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

std::shared_ptr<const CarriedPictureCopy> CarriedPictureCopy::Write(const QByteArray& data, const QString& name)
{
    static QAtomicInt s_nNext;
    const QString folder = Folder();
    if (folder.isEmpty())
        return nullptr;
    // A suffix with anything but ASCII letters and digits is dropped whole: as first copy, "a.jpg"
    // becomes carried0.jpg, "a.j-g" just carried0.
    QString suffix = QFileInfo(name).suffix().left(8);
    if (!std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
        suffix.clear();
    const QString file = DataPath::Join(folder, QStringLiteral("carried%1%2").arg(s_nNext.fetchAndAddRelaxed(1))
                                                    .arg(suffix.isEmpty() ? QString() : u'.' + suffix));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return nullptr;
    return std::shared_ptr<const CarriedPictureCopy>(new CarriedPictureCopy(file));
}

CarriedPictureCopy::~CarriedPictureCopy()
{
    QFile::remove(m_path);
}
