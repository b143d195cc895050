#pragma once
// A menu handle: an id in the menu layer's handle table, never a pointer. Null is 0. Ids
// start above every command id, so a popup item's "command" (its handle) never collides
// with a real command.
#include <cstddef>
#include <cstdint>
#include <functional>

class HMENU {
public:
    constexpr HMENU() = default;
    constexpr HMENU(std::nullptr_t) {}
    constexpr explicit HMENU(std::uintptr_t id) : m_id(std::uint32_t(id)) {}

    constexpr std::uint32_t id() const { return m_id; }
    constexpr explicit operator bool() const { return m_id != 0; }
    constexpr bool operator!() const { return m_id == 0; }
    constexpr bool operator==(const HMENU& o) const = default;
    constexpr bool operator==(std::nullptr_t) const { return m_id == 0; }
    // A popup handle travels as the item id of AppendMenu/InsertMenu with MF_POPUP.
    constexpr explicit operator std::uintptr_t() const { return m_id; }

private:
    std::uint32_t m_id = 0;
};

template <>
struct std::hash<HMENU> {
    std::size_t operator()(const HMENU& h) const noexcept { return std::hash<std::uint32_t>()(h.id()); }
};

// Handles are handed out from here up.
inline constexpr std::uint32_t kFirstMenuHandleId = 0x40000000u;
