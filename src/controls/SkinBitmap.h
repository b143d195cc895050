#pragma once
// Finding the pictures of the user interface. Each family of pictures lives in its own
// folder, first in that folder's picture pack (name.BIX with name.BPK), then as a loose BMP
// file, then in the pack of the same name among the user's add-in templates:
//
//   category begins with   folder                   pack
//   "CTGY"                 clip-art library         "PREVIEW"
//   "READY"                templates                "PREVIEW"
//   "LAYOUT"               layouts                  "PREVIEW"
//   "INREADY"              add-in templates         "PREVIEW"
//   "FRAME"                frames                   the category
//   anything else          the program's "SKIN"     the category ("VELMET" when empty)
//
// Prefixes are compared with case. The file "ReadyU.bmp" is read from the current skin's
// folder instead (the user data folder's "Skin" folder and the skin named by "CurSkin" in
// the user's "skin.ini"; a value that is not one plain folder name is refused).
#include "controls/DibHelpers.h"
#include "framework/strings/CString.h"

class CWnd;

// The picture, or none when it is nowhere. The caller frees it with FreeDib.
HDIB LoadSkinBitmap(CString name, CString category);
// A BMP file, or none when it cannot be read; nothing is reported.
HDIB LoadDIBFromFileSafe(const CString& path);
// A picture of the clip-art bitmap pack, or none; nothing is reported.
HDIB LoadDIBFromPackSafe(const CString& name);

// The current skin's folder (ending with "/"): the user data folder's "Skin" folder plus the
// "CurSkin" value and "/"; with an empty value the "Skin" folder itself. Empty when the value
// is not a single folder name.
CString CurrentSkinFolder();

// The paint handler the skinned dialogs share: tiles the application's pattern picture over
// the whole client area; without it the window's own background stays.
void PaintTiledBackground(CWnd* pWnd);
// The same tiling into a paint DC the caller holds (it paints more afterwards).
void TileSkinPattern(CWnd* pWnd, CDC* pDC);
