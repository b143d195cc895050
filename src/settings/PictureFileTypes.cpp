/*
 * Holds the starting folder and the type filter for picture dialogs. The filter alternates a label
 * with its patterns, separated by semicolons, and ends with a double bar; a new type needs its own
 * pair and a place in the "ALL" list.
 */
#include "settings/PictureFileTypes.h"

constinit CString g_strLastPictureDir;
const CString g_szPictureFilter(
    u"ALL|*.bmp;*.cal;*.eps;*.gif;*.img;*.jpg;*.jpe;*.jpeg;*.jff;*.jtf;*.mac;*.msp;*.pcd;*.pct;"
    u"*.pcx;*.png;*.psd;*.ras;*.tga;*.tif;*.tiff;*.wmf;*.emf;*.wpg|"
    u"BMP - Bitmapfile|*.bmp|CAL - CALS|*.cal|EPS - PostScript Raster|*.eps|"
    u"GIF - GIF|*.gif|IMG - GEM Image|*.img|JPG - JPEG|*.jpg;*.jpe;*.jpeg;*.jff;*.jtf|"
    u"MAC - MacPaint|*.mac|MSP - Microsoft Paint|*.msp|PCD - Photo CD|*.pcd|PCT - Mac PICTURE|*.pct|PCX - PCX|*.pcx|"
    u"PNG - Portable Network Graphics|*.png|PSD - PhotoShop|*.psd|RAS - SUN Raster|*.ras|TGA - TGA|*.tga|"
    u"TIF - TIF|*.tif;*.tiff|"
    u"WMF - Metafile|*.wmf|EMF - EnhanceMetafile|*.emf|WPG - WordPerfect|*.wpg||");
