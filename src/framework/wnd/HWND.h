#pragma once
// A window handle: a small id handed out by the handle table, never a pointer. Null is 0.
// The special z-order values of SetWindowPos (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST) and HWND_BROADCAST live below the first id the table hands out.
#include <cstddef>
#include <cstdint>
#include <functional>

class HWND {
public:
    constexpr HWND() = default;
    constexpr HWND(std::nullptr_t) {}
    constexpr explicit HWND(std::uint32_t id) : m_id(id) {}

    constexpr std::uint32_t id() const { return m_id; }
    constexpr explicit operator bool() const { return m_id != 0; }
    constexpr bool operator!() const { return m_id == 0; }
    constexpr bool operator==(const HWND& o) const = default;
    constexpr bool operator==(std::nullptr_t) const { return m_id == 0; }

    // A handle travels in WPARAM and LPARAM as its id.
    constexpr std::uintptr_t toParam() const { return m_id; }
    static constexpr HWND fromParam(std::uintptr_t v) { return HWND(std::uint32_t(v)); }

private:
    std::uint32_t m_id = 0;
};

template <>
struct std::hash<HWND> {
    std::size_t operator()(const HWND& h) const noexcept { return std::hash<std::uint32_t>()(h.id()); }
};

inline constexpr HWND HWND_TOP{0u};
inline constexpr HWND HWND_BOTTOM{1u};
inline constexpr HWND HWND_TOPMOST{0xFFFFFFFFu};
inline constexpr HWND HWND_NOTOPMOST{0xFFFFFFFEu};
inline constexpr HWND HWND_BROADCAST{0xFFFFu};
// Ids below this are never given to a window.
inline constexpr std::uint32_t kFirstWindowHandleId = 0x10000u;
