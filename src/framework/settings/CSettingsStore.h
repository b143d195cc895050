#pragma once
// The application's own settings, kept where the framework kept them in the registry: under
// the application key (the maker's key set at start-up) and the profile name, as sections of
// entries. They live in an INI file, <config folder>/<application key>/<profile name>.ini,
// the config folder being the user's (XDG) config folder unless one is given.
//
// Section and entry names are matched ignoring case, as the registry does; "\\" or "/" in a
// section name nests it, and an entry name may hold neither. Every write reaches the file
// before the call returns. Use one store from the UI thread.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QSettings;

class CSettingsStore {
public:
    CSettingsStore(const QString& applicationKey, const QString& profileName, const QString& configFolder = QString());
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // The INI file behind the store.
    QString FileName() const;
    const QString& ApplicationKey() const { return m_applicationKey; }
    const QString& ProfileName() const { return m_profileName; }

    // The entry's text, or defaultValue when the section or entry is absent.
    CString GetProfileString(const QString& section, const QString& entry, const QString& defaultValue = QString()) const;
    // The entry read as a decimal integer (values up to 0xFFFFFFFF wrap as a DWORD does);
    // defaultValue when absent or not a number.
    int GetProfileInt(const QString& section, const QString& entry, int defaultValue) const;

    // Writes return FALSE for an empty section or entry name, or when the file cannot be written.
    BOOL WriteProfileString(const QString& section, const QString& entry, const QString& value);
    BOOL WriteProfileInt(const QString& section, const QString& entry, int value);
    BOOL DeleteProfileEntry(const QString& section, const QString& entry);
    BOOL DeleteProfileSection(const QString& section);
    // Replaces the whole section with entries, in one write.
    BOOL ReplaceProfileSection(const QString& section, const QList<QPair<QString, QString>>& entries);

    // The entry names of section.
    QStringList GetProfileEntries(const QString& section) const;

private:
    QString FindSection(const QString& section) const;
    QString FindEntry(const QString& sectionKey, const QString& entry) const;
    BOOL Flush();

    QString m_applicationKey;
    QString m_profileName;
    std::unique_ptr<QSettings> m_settings;
};
