// The application's default printer settings: the current printer, or none.
#include "framework/docview/CWinApp.h"
#include "framework/print/PrinterModel.h"

#include <gtest/gtest.h>

TEST(CWinApp, PrinterDeviceDefaultsFollowTheCurrentPrinter)
{
    const PrinterModel saved = PrinterModel::Current();
    CWinApp app(u"Printer test");

    PrinterModel::SetCurrent(PrinterModel::NoPrinter());
    EXPECT_EQ(app.GetPrinterDeviceDefaults(), nullptr);

    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    PrinterModel* pPrinter = app.GetPrinterDeviceDefaults();
    ASSERT_NE(pPrinter, nullptr);
    EXPECT_EQ(pPrinter, &PrinterModel::Current());
    // A change made through the defaults is the current printer's from then on.
    ASSERT_TRUE(pPrinter->SetOrientation(DMORIENT_LANDSCAPE));
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_LANDSCAPE);
    EXPECT_GT(PrinterModel::Current().GetPhysicalSize().cx, PrinterModel::Current().GetPhysicalSize().cy);

    PrinterModel::SetCurrent(saved);
}
