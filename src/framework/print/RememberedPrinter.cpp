/*
 * Carries the printer choice between the settings store and PrinterModel as one setting string,
 * which Remember writes with SettingOf and Restore reads back with FromSetting.
 */
#include "framework/print/RememberedPrinter.h"

#include "framework/print/PrinterModel.h"
#include "framework/settings/CSettingsStore.h"

namespace {
const QString kSection = QStringLiteral("Printer");
const QString kDevice = QStringLiteral("Device");
const QString kFile = QStringLiteral("File");
} // namespace

bool RememberedPrinter::Restore(const CSettingsStore& settings)
{
    const QString device = QString(settings.GetProfileString(kSection, kDevice)).trimmed();
    if (device.isEmpty())
        return false;
    // The file is fixed before the printer is made, because a PDF printer made without a file of
    // its own writes to it.
    PrinterModel::SetFixedOutputFile(QString(settings.GetProfileString(kSection, kFile)).trimmed());
    PrinterModel::SetCurrent(PrinterModel::FromSetting(device));
    return true;
}

bool RememberedPrinter::Remember(CSettingsStore& settings, const PrinterModel& printer)
{
    return settings.WriteProfileString(kSection, kDevice, PrinterModel::SettingOf(printer));
}
