#pragma once
// windows.h for the Windows backend, without the macros that clash with this program's names.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// morvale::RGB gives the same 0x00BBGGRR value as the macro.
#undef RGB
// TextRenderer::TextOut is ours; GDI's is ExtTextOutW here.
#undef TextOut
// The file service's ReplaceFile is ours; Win32's is ReplaceFileW.
#undef ReplaceFile
