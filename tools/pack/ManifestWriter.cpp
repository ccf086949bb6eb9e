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

}  // namespace

void ManifestWriter::Section(const std::string& section) {
  if (std::none_of(sections_.begin(), sections_.end(), [&](const auto& x) { return Same(x.first, section); }))
    sections_.push_back({section, {}});
}

void ManifestWriter::Set(const std::string& section, const std::string& key, const std::string& value) {
  Section(section);
  auto s = std::find_if(sections_.begin(), sections_.end(), [&](const auto& x) { return Same(x.first, section); });
  for (auto& kv : s->second)
    if (Same(kv.first, key)) {
      kv.second = value;
      return;
    }
  s->second.push_back({key, value});
}

std::string ManifestWriter::Text() const {
  std::string out;
  for (const auto& [name, keys] : sections_) {
    out += "[" + name + "]\r\n";
    for (const auto& [k, v] : keys) out += k + "=" + FormatProfileValue(v) + "\r\n";
  }
  return out;
}

}  // namespace morvale::pack
