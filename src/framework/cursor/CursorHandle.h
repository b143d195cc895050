#pragma once
// Icon and cursor handles. A handle is a token naming an entry of the cursor table
// (CursorTable); it is never dereferenced, so a destroyed or made-up handle is simply not
// found. Handles fit in a WPARAM or LPARAM, as BM_SETIMAGE and STM_SETIMAGE carry them.
// As on Windows, a cursor handle is an icon handle.
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
