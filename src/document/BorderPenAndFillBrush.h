#pragma once
// GDI pens and brushes made from an object's border and fill blocks. The caller deletes them.
#include "document/BorderBlock.h"
#include "document/FillBlock.h"

class CPen;
class CBrush;

CPen* CreateBorderPen(const BorderBlock& block, BOOL bPrinting);
CBrush* CreateFillBrush(const FillBlock& block);
