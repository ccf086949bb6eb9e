#pragma once
// The readme stored in a package: plain text with DOS, Unix or old Mac line ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvale {

// The most of a readme the dialog shows. Its text box shows a few lines at a time, and laying
// out many megabytes of text holds the dialog up for seconds and hundreds of megabytes.
inline constexpr std::size_t kReadmeShownLimit = std::size_t(1) << 20;

// The longest line the dialog hands its text box, in bytes. A text box lays out each line
// whole before it shows any of it, so a readme of one endless line would hold the dialog up.
inline constexpr std::size_t kReadmeLongestLine = 4096;

// The last line of a readme that was cut at the limit.
extern const char* const kReadmeCutNotice;

// The lines of text, without their line ends. A NUL byte becomes a blank, since no text box
// shows one. A final line end does not start another line.
std::vector<std::string> SplitReadmeLines(std::string_view text);

// The lines the dialog shows of a readme of storedSize bytes, given its first bytes (at least
// min(storedSize, kReadmeShownLimit) of them). A longer readme is cut at the limit, without a
// UTF-8 character the cut left incomplete, and ends with an empty line and kReadmeCutNotice.
// A line longer than kReadmeLongestLine is broken after its last blank within that length, or
// where it has none, at the length but before a UTF-8 character it would split.
std::vector<std::string> ReadmeLinesToShow(std::string_view text, std::int64_t storedSize);

}  // namespace morvale
