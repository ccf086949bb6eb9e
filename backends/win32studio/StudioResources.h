#pragma once
// Resource numbers of MorvaleStudio.exe (its .rc files and the code that loads them).

// The program's icon (the screen saver's).
#define IDI_STUDIO 1
// The i686 player the Studio builds screen savers from and plays shows with (RCDATA).
#define IDR_EMBEDDED_PLAYER 2
