#pragma once
// Printer constants with their Windows values: printer-settings fields, orientations, paper sizes,
// resolutions, printer escapes and the print-job results.
#include "framework/core/WinTypes.h"

// ---- printer-settings fields (CDevMode::dmFields) -------------------------------------------------
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_COLLATE = 0x00008000;

// ---- orientation -------------------------------------------------------------------------------
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// ---- paper sizes ----------------------------------------------------------------------------------
constexpr short DMPAPER_LETTER = 1;        // 8 1/2 x 11 in
constexpr short DMPAPER_LETTERSMALL = 2;   // 8 1/2 x 11 in
constexpr short DMPAPER_TABLOID = 3;       // 11 x 17 in
constexpr short DMPAPER_LEDGER = 4;        // 17 x 11 in
constexpr short DMPAPER_LEGAL = 5;         // 8 1/2 x 14 in
constexpr short DMPAPER_STATEMENT = 6;     // 5 1/2 x 8 1/2 in
constexpr short DMPAPER_EXECUTIVE = 7;     // 7 1/4 x 10 1/2 in
constexpr short DMPAPER_A3 = 8;            // 297 x 420 mm
constexpr short DMPAPER_A4 = 9;            // 210 x 297 mm
constexpr short DMPAPER_A4SMALL = 10;      // 210 x 297 mm
constexpr short DMPAPER_A5 = 11;           // 148 x 210 mm
constexpr short DMPAPER_B4 = 12;           // 257 x 364 mm (JIS)
constexpr short DMPAPER_B5 = 13;           // 182 x 257 mm (JIS)
constexpr short DMPAPER_FOLIO = 14;        // 8 1/2 x 13 in
constexpr short DMPAPER_QUARTO = 15;       // 215 x 275 mm
constexpr short DMPAPER_10X14 = 16;        // 10 x 14 in
constexpr short DMPAPER_11X17 = 17;        // 11 x 17 in
constexpr short DMPAPER_NOTE = 18;         // 8 1/2 x 11 in
constexpr short DMPAPER_ENV_9 = 19;        // 3 7/8 x 8 7/8 in
constexpr short DMPAPER_ENV_10 = 20;       // 4 1/8 x 9 1/2 in
constexpr short DMPAPER_ENV_11 = 21;       // 4 1/2 x 10 3/8 in
constexpr short DMPAPER_ENV_12 = 22;       // 4 3/4 x 11 in
constexpr short DMPAPER_ENV_14 = 23;       // 5 x 11 1/2 in
constexpr short DMPAPER_ENV_DL = 27;       // 110 x 220 mm
constexpr short DMPAPER_ENV_C5 = 28;       // 162 x 229 mm
constexpr short DMPAPER_ENV_C3 = 29;       // 324 x 458 mm
constexpr short DMPAPER_ENV_C4 = 30;       // 229 x 324 mm
constexpr short DMPAPER_ENV_C6 = 31;       // 114 x 162 mm
constexpr short DMPAPER_ENV_C65 = 32;      // 114 x 229 mm
constexpr short DMPAPER_ENV_B4 = 33;       // 250 x 353 mm
constexpr short DMPAPER_ENV_B5 = 34;       // 176 x 250 mm
constexpr short DMPAPER_ENV_B6 = 35;       // 176 x 125 mm
constexpr short DMPAPER_ENV_ITALY = 36;    // 110 x 230 mm
constexpr short DMPAPER_ENV_MONARCH = 37;  // 3 7/8 x 7 1/2 in
constexpr short DMPAPER_ENV_PERSONAL = 38; // 3 5/8 x 6 1/2 in
constexpr short DMPAPER_A2 = 66;           // 420 x 594 mm
constexpr short DMPAPER_A6 = 70;           // 105 x 148 mm
constexpr short DMPAPER_B6_JIS = 88;       // 128 x 182 mm
constexpr short DMPAPER_USER = 256;        // dmPaperWidth x dmPaperLength

// ---- print quality (negative values of dmPrintQuality; positive values are dots per inch) ----------
constexpr short DMRES_DRAFT = -1;
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;

constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

constexpr short DMDUP_SIMPLEX = 1;
constexpr short DMDUP_VERTICAL = 2;   // long edge
constexpr short DMDUP_HORIZONTAL = 3; // short edge

constexpr short DMCOLLATE_FALSE = 0;
constexpr short DMCOLLATE_TRUE = 1;

// ---- printer escapes ------------------------------------------------------------------------------
constexpr int QUERYESCSUPPORT = 8;
constexpr int GETPHYSPAGESIZE = 12;
constexpr int GETPRINTINGOFFSET = 13;
constexpr int GETSCALINGFACTOR = 14;

// ---- print-job results -------------------------------------------------------------------------------
constexpr int SP_ERROR = -1;
