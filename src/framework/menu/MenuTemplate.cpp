/*
 * Builds menu descriptions as plain values and keeps the registered ones in a map by resource id.
 * Each factory function sets only the fields of its kind; the defaults of Item cover the rest.
 */
#include "framework/menu/MenuTemplate.h"

#include "framework/menu/MenuConst.h"

#include <map>

namespace {

std::map<UINT, MenuTemplate>& registry()
{
    static std::map<UINT, MenuTemplate> map;
    return map;
}

} // namespace

MenuTemplate::Item MenuTemplate::Command(const char16_t* text, UINT id, UINT flags)
{
    Item it;
    // Only the pointer is kept, so the text must outlive the template, as a literal does.
    it.text = text;
    it.id = id;
    it.flags = flags;
    return it;
}

MenuTemplate::Item MenuTemplate::CommandFromString(UINT textId, UINT id, UINT flags)
{
    Item it;
    it.textId = textId;
    it.id = id;
    it.flags = flags;
    return it;
}

MenuTemplate::Item MenuTemplate::Popup(const char16_t* text, std::vector<Item> children, UINT flags)
{
    Item it;
    it.text = text;
    it.flags = flags | MF_POPUP;
    it.children = std::move(children);
    return it;
}

MenuTemplate::Item MenuTemplate::PopupFromString(UINT textId, std::vector<Item> children, UINT flags)
{
    // The null text is what marks the item as taking its text from textId.
    Item it = Popup(nullptr, std::move(children), flags);
    it.textId = textId;
    return it;
}

MenuTemplate::Item MenuTemplate::Separator()
{
    Item it;
    it.flags = MF_SEPARATOR;
    return it;
}

void MenuTemplate::Register(UINT nID, MenuTemplate tmpl) { registry()[nID] = std::move(tmpl); }

const MenuTemplate* MenuTemplate::Find(UINT nID)
{
    auto it = registry().find(nID);
    // The pointer stays valid while other ids are registered, since map nodes do not move.
    return it == registry().end() ? nullptr : &it->second;
}
