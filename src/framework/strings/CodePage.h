#pragma once
// Unicode <-> ANSI in the system code page (Traditional Chinese, CP950, unless set otherwise),
// with the behaviour of the Windows conversion calls: a size query counts the terminator when
// the source length is -1, a destination that is too small gets nothing and the call returns 0,
// and characters the code page lacks become '?'.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QString>

namespace CodePage {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// The code page CP_ACP stands for (950 by default).
UINT AnsiCodePage();
void SetAnsiCodePage(UINT codePage);

// cbSrc / cchSrc of -1: the source ends at its terminator, which is converted too.
// cchDst / cbDst of 0: nothing is written; the size needed is returned.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int cbSrc, WCHAR* dst, int cchDst);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int cchSrc, char* dst, int cbDst,
                        const char* defaultChar, BOOL* usedDefaultChar);

// Whole-string conversions in the ANSI code page. *lossy is set when a character became '?'.
QByteArray ToAnsi(const QString& text, bool* lossy = nullptr);
QString FromAnsi(const QByteArray& bytes);

} // namespace CodePage
