#pragma once
// How the black loading screen looks on every system, drawn by each backend with its own text
// engine: white bold Verdana, 16 pixels high, left-aligned and centred down a 241 x 21 field whose
// top left corner is 24 pixels in from the monitor's.
namespace morvale::loading_screen {

inline constexpr char kText[] = "Loading in progress...";
inline constexpr wchar_t kWideText[] = L"Loading in progress...";
inline constexpr char kFontFamily[] = "Verdana";
inline constexpr wchar_t kWideFontFamily[] = L"Verdana";
inline constexpr int kFontPixels = 16;
inline constexpr int kFieldLeft = 24, kFieldTop = 24, kFieldWidth = 241, kFieldHeight = 21;

}  // namespace morvale::loading_screen
