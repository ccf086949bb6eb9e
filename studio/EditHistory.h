#pragma once
// Undo and redo for the Studio: each edit keeps the project content as it was before, with the
// edit's name for the menu ("Undo Set transition"). A project of a thousand pictures holds a few
// hundred kilobytes of keys, so whole copies stay cheap and every edit undoes exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "studio/Project.h"

namespace morvale::studio {

class EditHistory {
 public:
  // The oldest edits go first once there are more than this.
  static constexpr std::size_t kDepth = 200;

  // before: the content as it was before the edit named `name`.
  void Record(std::string name, ProjectContent before);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  const std::string& UndoName() const;
  const std::string& RedoName() const;
  // Swap the current content with the one before (after) the last (undone) edit.
  void Undo(ProjectContent& current);
  void Redo(ProjectContent& current);
  void Clear();

  // The content as saved is the one with this number; every edit, undo and redo moves it.
  std::uint64_t State() const { return state_; }

 private:
  struct Step {
    std::string name;
    ProjectContent content;
    std::uint64_t state;
  };
  // Takes the last step of `from` as the current content and keeps the current one in `to`.
  void Swap(std::vector<Step>& from, std::vector<Step>& to, ProjectContent& current);

  std::vector<Step> undo_, redo_;
  std::uint64_t state_ = 0, next_ = 1;
};

}  // namespace morvale::studio
