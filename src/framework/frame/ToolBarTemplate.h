#pragma once
// A toolbar resource described in code: the image strip (each image sizeImage wide, side by
// side), the image size and the command ids of the buttons in order, ID_SEPARATOR (0) for a
// gap. Buttons take the images in order, separators take none. Registered by id so that
// CToolBar::LoadToolBar finds it; registry calls are for the UI thread.
#include "framework/core/CSize.h"
#include "framework/core/WinTypes.h"

#include <QImage>

#include <vector>

struct ToolBarTemplate {
    UINT nID = 0;
    CSize sizeImage{16, 15};
    QImage bitmap;
    std::vector<UINT> items;

    // Replaces a template with the same id.
    static void Register(const ToolBarTemplate& tpl);
    static const ToolBarTemplate* Find(UINT nID);
    static bool Unregister(UINT nID);
};
