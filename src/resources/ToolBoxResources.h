#pragma once
// The picture strips of the two floating tool boxes: one 30 x 30 picture a button, side by
// side, 24-bit colour on white. Each box has a normal, a disabled and a hot strip.
#include "framework/core/WinTypes.h"

#include <QImage>

// Bitmap resource ids of the strips.
constexpr UINT IDB_TOOLBOX = 153;
constexpr UINT IDB_TOOLBOX_DISABLED = 267;
constexpr UINT IDB_TOOLBOX_HOT = 409;
constexpr UINT IDB_SHAPEBOX = 133;
constexpr UINT IDB_SHAPEBOX_DISABLED = 268;
constexpr UINT IDB_SHAPEBOX_HOT = 410;

constexpr int kToolBoxPictureSize = 30;
constexpr int kToolBoxPictures = 14;
constexpr int kShapeBoxPictures = 18;

// The strip of one of the six ids (RGB32, 30 high, 30 wide a picture); a null image for any
// other id. The same id always gives the same pixels.
QImage ToolBoxBitmap(UINT nID);
