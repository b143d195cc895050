#pragma once
// A copy of picture bytes a document carries, written into the program's private temporary
// folder so that the picture can be shown from a file. The file goes when the last holder of
// the copy lets it go (the document closes, a preview ends).
#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>

class CarriedPictureCopy {
public:
    // Writes data whole under a name of its own that keeps name's extension (letters and digits
    // only); null when it cannot be written.
    static std::shared_ptr<const CarriedPictureCopy> Write(const QByteArray& data, const QString& name);

    ~CarriedPictureCopy();
    CarriedPictureCopy(const CarriedPictureCopy&) = delete;
    CarriedPictureCopy& operator=(const CarriedPictureCopy&) = delete;

    const QString& Path() const { return m_path; }

    // The private folder (readable by this user alone), made at first use and removed when the
    // program ends; empty when it cannot be made.
    static QString Folder();

private:
    explicit CarriedPictureCopy(QString path) : m_path(std::move(path)) {}
    QString m_path;
};
