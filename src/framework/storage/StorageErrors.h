#pragma once
// Status codes of compound-file operations. A failing storage call throws COleException with
// one of these in m_sc; the values are the structured-storage codes documents and callers know.
#include <cstdint>

using SCODE = std::int32_t;

inline constexpr SCODE STG_E_INVALIDFUNCTION = static_cast<SCODE>(0x80030001u);
inline constexpr SCODE STG_E_FILENOTFOUND = static_cast<SCODE>(0x80030002u);
inline constexpr SCODE STG_E_PATHNOTFOUND = static_cast<SCODE>(0x80030003u);
inline constexpr SCODE STG_E_TOOMANYOPENFILES = static_cast<SCODE>(0x80030004u);
inline constexpr SCODE STG_E_ACCESSDENIED = static_cast<SCODE>(0x80030005u);
inline constexpr SCODE STG_E_INSUFFICIENTMEMORY = static_cast<SCODE>(0x80030008u);
inline constexpr SCODE STG_E_WRITEFAULT = static_cast<SCODE>(0x8003001Du);
inline constexpr SCODE STG_E_READFAULT = static_cast<SCODE>(0x8003001Eu);
inline constexpr SCODE STG_E_SHAREVIOLATION = static_cast<SCODE>(0x80030020u);
// Opening a file that exists but is not a compound file at all (no signature).
inline constexpr SCODE STG_E_FILEALREADYEXISTS = static_cast<SCODE>(0x80030050u);
inline constexpr SCODE STG_E_INVALIDPARAMETER = static_cast<SCODE>(0x80030057u);
inline constexpr SCODE STG_E_MEDIUMFULL = static_cast<SCODE>(0x80030070u);
// The signature is there but the header's fields are not ones a compound file can have.
inline constexpr SCODE STG_E_INVALIDHEADER = static_cast<SCODE>(0x800300FBu);
inline constexpr SCODE STG_E_INVALIDNAME = static_cast<SCODE>(0x800300FCu);
inline constexpr SCODE STG_E_UNKNOWN = static_cast<SCODE>(0x800300FDu);
// The header is sound but the allocation tables, directory or streams are damaged.
inline constexpr SCODE STG_E_DOCFILECORRUPT = static_cast<SCODE>(0x80030109u);
// Beyond the sizes we accept (file size, number of entries, nesting).
inline constexpr SCODE STG_E_DOCFILETOOLARGE = static_cast<SCODE>(0x80030111u);
