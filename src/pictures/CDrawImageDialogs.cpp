// CDrawImage: the picture dialogs the editing view's picture commands open. This version does
// not offer them yet: each command says so and leaves the picture and the document as they were.
#include "pictures/CDrawImage.h"

#include "pictures/PictureFeatureMissing.h"

void CDrawImage::OnImageEffects()
{
    ShowFeatureMissing();
}

void CDrawImage::OnColorMapping()
{
    ShowFeatureMissing();
}

void CDrawImage::OnBrightnessContrast()
{
    ShowFeatureMissing();
}

void CDrawImage::OnHueSaturation()
{
    ShowFeatureMissing();
}
