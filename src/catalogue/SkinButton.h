#pragma once
// The skinned picture buttons of the start screen, the template browser and the all-kinds
// chooser: three faces (up, down, hover) read from "<name>U.png", "D.png" and "H.png" of the
// skin picture folder and laid over the dialog's background.
#include "controls/COlvenarButton.h"
#include "controls/KitBitmap.h"
#include "framework/core/CRect.h"

#include <QString>

#include <array>

class CWnd;

class SkinButton {
public:
    using Faces = std::array<KitBitmap, 3>;

    // The skin picture folder: "Skin/png/" of the program folder (empty when there is none).
    static QString PictureFolder();
    // Loads the faces of name from folder; a face that is missing or does not read stays empty
    // (an empty folder or name loads none).
    static void LoadFaces(const QString& folder, const QString& name, Faces& faces);
    // The face, or null when it holds no picture (the button then goes without that face).
    static const KitBitmap* FaceOrNull(const KitBitmap& face);
    // What CreateButton takes for a child button at rect of pParent (an empty rect: placed
    // later), laid over background, with the faces, control id and tooltip string id (0: none).
    static OlvenarButtonDesc Describe(CWnd* pParent, KitBitmap* pBackground, const Faces& faces, const CRect& rect,
                                      UINT nID, UINT nToolTip);
    // Lays the faces over background again (after either changed).
    static void SetFaces(COlvenarButton& button, KitBitmap* pBackground, const Faces& faces);
};
