// The application's skin pictures: the push-button faces and the dialog pattern.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "controls/DibHelpers.h"
#include "controls/KitBitmap.h"
#include "controls/SkinBitmap.h"
#include "framework/dib/PackedDib.h"
#include "framework/paths/DataPath.h"

namespace {

// Per look (normal, pressed, focused): the left cap, the right cap and the middle.
const char16_t* const kLeftNames[3] = {u"BtU-B.bmp", u"BtD-B.bmp", u"BtF-B.bmp"};
const char16_t* const kRightNames[3] = {u"BtU-E.bmp", u"BtD-E.bmp", u"BtF-E.bmp"};
const char16_t* const kMiddleNames[3] = {u"BtU-S-256.bmp", u"BtD-S-256.bmp", u"BtF-S-256.bmp"};
// The loaded flags keep the order pressed, normal, focused.
constexpr int kFlagOfLook[3] = {1, 0, 2};

// Returns a new bitmap that the caller owns, or null when the folder is empty, the name is not
// found in it, or KitLoadFile returns anything but 1. A bitmap whose load failed is deleted here,
// so callers need to test only for null.
KitBitmap* LoadCap(const QString& folder, const char16_t* name)
{
    if (folder.isEmpty())
        return nullptr;
    const QString path = DataPath::FindCaseInsensitive(folder, QString::fromUtf16(name));
    if (path.isEmpty())
        return nullptr;
    auto* bitmap = new KitBitmap;
    if (KitLoadFile(bitmap, path) != 1) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

} // namespace

// Can be called again to reload: LoadButtonFaces frees the old faces first, and the old pattern
// goes just before its replacement. Missing faces do not stop the pattern from loading.
void CDtpApp::LoadSkinPictures()
{
    LoadButtonFaces();
    FreeDib(m_hPatternDib);
    m_hPatternDib = LoadSkinBitmap(CString(u"PATTERN.BMP"), CString());
}

void CDtpApp::FreeSkinPictures()
{
    FreeButtonFaces();
    FreeDib(m_hPatternDib);
    // Cleared so that a later load or free does not release the same handle twice.
    m_hPatternDib = nullptr;
}

// Returns TRUE only if all nine pictures loaded. A missing one leaves null in its slot and the
// loop carries on, so the other faces remain usable.
BOOL CDtpApp::LoadButtonFaces()
{
    FreeButtonFaces();
    const QString skin = g_strProgDir.isEmpty() ? QString()
                                                : DataPath::FindCaseInsensitive(g_strProgDir, QStringLiteral("Skin/"));
    BOOL all = TRUE;
    for (int look = 0; look < 3; ++look) {
        m_bmpButtonLeft[look] = LoadCap(skin, kLeftNames[look]);
        m_bmpButtonRight[look] = LoadCap(skin, kRightNames[look]);
        // Pictures are indexed by look but flags by kFlagOfLook: look 0 (normal) sets flag 1, look
        // 1 (pressed) sets flag 0.
        m_bButtonLeftLoaded[kFlagOfLook[look]] = m_bmpButtonLeft[look] ? 1 : 0;
        m_bButtonRightLoaded[kFlagOfLook[look]] = m_bmpButtonRight[look] ? 1 : 0;
        m_hButtonMiddle[look] = LoadSkinBitmap(CString(QString::fromUtf16(kMiddleNames[look])), CString());
        if (!m_bmpButtonLeft[look] || !m_bmpButtonRight[look] || !m_hButtonMiddle[look])
            all = FALSE;
    }
    return all;
}

void CDtpApp::FreeButtonFaces()
{
    for (int look = 0; look < 3; ++look) {
        FreeDib(m_hButtonMiddle[look]);
        m_hButtonMiddle[look] = nullptr;
        delete m_bmpButtonLeft[look];
        m_bmpButtonLeft[look] = nullptr;
        delete m_bmpButtonRight[look];
        m_bmpButtonRight[look] = nullptr;
        m_bButtonLeftLoaded[look] = 0;
        m_bButtonRightLoaded[look] = 0;
    }
}
