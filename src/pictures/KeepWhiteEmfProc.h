#pragma once
// Enhanced-metafile enumeration procedure that turns every pure white (0xFFFFFF) a record draws
// with into near-white (0xFEFFFF), so that a picture played onto a white background can later
// tell its own white from the untouched background. Colour records, palette entries and the
// pixels of stretched DIBs are changed in place; the record is then played on hdc when one is
// given. Always returns 1.
#include "adapters/metafile/EmfRecords.h"

int KeepWhiteEmfProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM data);
