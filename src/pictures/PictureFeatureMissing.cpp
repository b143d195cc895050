/*
 * Shows the fixed notice as an information box with one OK button.
 */
#include "pictures/PictureFeatureMissing.h"

#include "framework/dialog/AfxMessageBox.h"

void ShowFeatureMissing()
{
    AfxMessageBox(IDS_FEATURE_NOT_OFFERED, MB_OK | MB_ICONINFORMATION);
}
