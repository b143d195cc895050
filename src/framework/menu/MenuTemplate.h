#pragma once
// A menu described in code: nested items, each with its text (or the string id of its
// text), its command id and MF_* flags; a popup item holds its items. Templates are
// registered under a resource id for CMenu::LoadMenu.
//
//   using M = MenuTemplate;
//   MenuTemplate::Register(128, {{
//       M::Popup(u"檔案(&F)", {
//           M::Command(u"開新檔案(&N)\tCtrl+N", ID_FILE_NEW),
//           M::Separator(),
//           M::Command(u"結束(&X)", ID_APP_EXIT)}),
//   }});
#include "framework/core/WinTypes.h"

#include <vector>

class MenuTemplate {
public:
    struct Item {
        const char16_t* text = nullptr; // the text, or null to take textId's string
        UINT textId = 0;
        UINT id = 0;         // command id (none for separators and popups)
        UINT flags = 0;      // MF_GRAYED, MF_CHECKED ...; MF_SEPARATOR, MF_POPUP for those kinds
        std::vector<Item> children;
    };
    std::vector<Item> items;

    static Item Command(const char16_t* text, UINT id, UINT flags = 0);
    static Item CommandFromString(UINT textId, UINT id, UINT flags = 0);
    static Item Popup(const char16_t* text, std::vector<Item> children, UINT flags = 0);
    static Item PopupFromString(UINT textId, std::vector<Item> children, UINT flags = 0);
    static Item Separator();

    // Replaces a template of the same id. UI thread.
    static void Register(UINT nID, MenuTemplate tmpl);
    // Null when no template has the id.
    static const MenuTemplate* Find(UINT nID);
};
