/*
 * Collects manifest sections and keys in the order they are first set, matching names without
 * regard to ASCII case, and prints them as CR LF profile text.
 */
#include "tools/pack/ManifestWriter.h"

#include <algorithm>
#include <cctype>

#include "platform/IniFile.h"

namespace morvale::pack {

namespace {

bool Same(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::size_t ManifestWriter::SectionIndex(const std::string& section) {
  // Case-blind, so a section keeps the spelling it was first given.
  const auto s = std::find_if(sections_.begin(), sections_.end(), [&](const auto& x) { return Same(x.first, section); });
  if (s != sections_.end()) return std::size_t(s - sections_.begin());
  sections_.push_back({section, {}});
  return sections_.size() - 1;
}

void ManifestWriter::Section(const std::string& section) { SectionIndex(section); }

void ManifestWriter::Set(const std::string& section, const std::string& key, const std::string& value) {
  // Keyed by the lower-cased "section\nkey", so Set("Picture","ImageCount") and
  // Set("PICTURE","imagecount") reach one entry; the placeholder Place is filled once the key is
  // appended.
  const auto [at, added] = index_.try_emplace(Lower(section) + "\n" + Lower(key), Place{0, 0});
  if (!added) {
    // Set again: the first spelling of the section and key stays; only the value changes.
    sections_[at->second.section].second[at->second.key].second = value;
    return;
  }
  const std::size_t s = SectionIndex(section);
  sections_[s].second.push_back({key, value});
  at->second = Place{s, sections_[s].second.size() - 1};
}

std::string ManifestWriter::Text() const {
  std::string out;
  for (const auto& [name, keys] : sections_) {
    out += "[" + name + "]\r\n";
    // Names are written as given; only values go through FormatProfileValue.
    for (const auto& [k, v] : keys) out += k + "=" + FormatProfileValue(v) + "\r\n";
  }
  return out;
}

}  // namespace morvale::pack
