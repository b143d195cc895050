#pragma once
// The printer chosen in Print Setup, remembered in the application's settings between runs:
// section "Printer", entry "Device" a printer setting as PrinterModel::FromSetting reads it, and
// entry "File" the fixed output file of the PDF printers when one is named.
class CSettingsStore;
class PrinterModel;

class RememberedPrinter {
public:
    // Makes the remembered printer the current one and fixes the named output file; false, with
    // nothing changed, when no printer is remembered.
    static bool Restore(const CSettingsStore& settings);
    // Remembers printer as the one chosen; the named output file stays as it is.
    static bool Remember(CSettingsStore& settings, const PrinterModel& printer);
};
