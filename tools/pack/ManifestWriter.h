#pragma once
// The manifest as `build` writes it for the player: profile text with CR LF line ends,
// sections and keys in the order they were first set.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morvale::pack {

class ManifestWriter {
 public:
  // Gives the section its place (after those before it) without a key yet.
  void Section(const std::string& section);
  // A key set again (in any case) keeps its place and takes the new value.
  void Set(const std::string& section, const std::string& key, const std::string& value);
  std::string Text() const;

 private:
  struct Place {
    std::size_t section, key;
  };
  std::size_t SectionIndex(const std::string& section);

  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections_;
  // Keys are found through an index: a manifest of 10,000 pictures holds some 200,000 of them.
  std::unordered_map<std::string, Place> index_;  // lower-case "section\nkey"
};

}  // namespace morvale::pack
