#pragma once
// Raster operations on 32-bit pixels. Colours are 0x??RRGGBB; the result always carries alpha 0xFF.
#include <cstdint>

namespace gdi {

// Binary raster operation (R2_BLACK .. R2_WHITE) of pen P onto destination D. The code minus
// one is the truth table: bit (P << 1 | D) of it is the result bit.
inline uint32_t rop2(int code, uint32_t p, uint32_t d)
{
    uint32_t r;
    switch (code) {
    case 1: r = 0; break;             // R2_BLACK
    case 2: r = ~(p | d); break;      // R2_NOTMERGEPEN
    case 3: r = ~p & d; break;        // R2_MASKNOTPEN
    case 4: r = ~p; break;            // R2_NOTCOPYPEN
    case 5: r = p & ~d; break;        // R2_MASKPENNOT
    case 6: r = ~d; break;            // R2_NOT
    case 7: r = p ^ d; break;         // R2_XORPEN
    case 8: r = ~(p & d); break;      // R2_NOTMASKPEN
    case 9: r = p & d; break;         // R2_MASKPEN
    case 10: r = ~(p ^ d); break;     // R2_NOTXORPEN
    case 11: r = d; break;            // R2_NOP
    case 12: r = ~p | d; break;       // R2_MERGENOTPEN
    case 13: r = p; break;            // R2_COPYPEN
    case 14: r = p | ~d; break;       // R2_MERGEPENNOT
    case 15: r = p | d; break;        // R2_MERGEPEN
    default: r = 0xFFFFFFFFu; break;  // R2_WHITE
    }
    return r | 0xFF000000u;
}

// Ternary raster operation: index is bits 16..23 of the ROP code; bit (P << 2 | S << 1 | D) of
// it is the result bit. Evaluated bitwise on whole words, so it is exact for any index.
inline uint32_t rop3(unsigned index, uint32_t p, uint32_t s, uint32_t d)
{
    switch (index) {
    case 0x00: return 0xFF000000u;       // BLACKNESS
    case 0xFF: return 0xFFFFFFFFu;       // WHITENESS
    case 0xCC: return s | 0xFF000000u;   // SRCCOPY
    case 0xF0: return p | 0xFF000000u;   // PATCOPY
    case 0x55: return ~d | 0xFF000000u;  // DSTINVERT
    case 0x88: return (s & d) | 0xFF000000u; // SRCAND
    case 0xEE: return (s | d) | 0xFF000000u; // SRCPAINT
    case 0x66: return (s ^ d) | 0xFF000000u; // SRCINVERT
    case 0x5A: return (p ^ d) | 0xFF000000u; // PATINVERT
    case 0xAA: return d | 0xFF000000u;   // no operation
    default: break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((index >> i) & 1u))
            continue;
        r |= ((i & 4u) ? p : ~p) & ((i & 2u) ? s : ~s) & ((i & 1u) ? d : ~d);
    }
    return r | 0xFF000000u;
}

// Whether a ternary operation reads the source, the pattern or the destination.
inline bool rop3UsesSource(unsigned index) { return ((index >> 2) & 0x33u) != (index & 0x33u); }
inline bool rop3UsesPattern(unsigned index) { return ((index >> 4) & 0x0Fu) != (index & 0x0Fu); }

} // namespace gdi
