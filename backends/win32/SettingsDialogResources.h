#pragma once
// Identifiers shared by the settings dialog's templates (SettingsDialog.rc) and its code.

// The dialog and its three tab pages.
#define IDD_SETTINGS 100
#define IDD_PAGE_GENERAL 101
#define IDD_PAGE_EXITS 102
#define IDD_PAGE_ABOUT 103

// The dialog's own controls (OK and Cancel are IDOK and IDCANCEL).
#define IDC_BANNER 1001
#define IDC_PAGES 1002
#define IDC_MESSAGE 1003

// "General"
#define IDC_SHOWCAPTION 1010
#define IDC_SHOWBACKGROUND 1011
#define IDC_PLAYMUSIC 1012
#define IDC_SHOWTRANSITION 1013
#define IDC_DISPLAYGROUP 1014
#define IDC_SPEEDGROUP 1015
#define IDC_LOWEST 1016
#define IDC_FASTEST 1017
#define IDC_TRANSITIONSTEP 1018

// "Exit Conditions"
#define IDC_EXITGROUP 1020
#define IDC_MOUSEMOVE 1021
#define IDC_KEYPRESS 1022
#define IDC_MOUSECLICK 1023
#define IDC_ESCNOTE 1024

// "About & Readme"
#define IDC_NAME 1030
#define IDC_NAMELINE 1031
#define IDC_AUTHORGROUP 1032
#define IDC_AUTHOR 1033
#define IDC_COMPANY 1034
#define IDC_WEBSITE 1035
#define IDC_README 1036
