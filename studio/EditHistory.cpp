/*
 * Whole project snapshots kept on two stacks: Record pushes the content from before an edit, and
 * Undo and Redo move the top snapshot from one stack to the other by swapping it with the caller's
 * content.
 */
#include "studio/EditHistory.h"

#include <utility>

namespace morvale::studio {

void EditHistory::Record(std::string name, ProjectContent before) {
  // The step keeps the state number from before the edit, so undoing back to the saved point
  // brings the saved number back.
  undo_.push_back({std::move(name), std::move(before), state_});
  if (undo_.size() > kDepth) undo_.erase(undo_.begin());
  redo_.clear();
  // Numbers come from next_ and are never reused, so content reached again by a new edit never
  // matches an older saved number.
  state_ = next_++;
}

const std::string& EditHistory::UndoName() const {
  static const std::string none;
  return undo_.empty() ? none : undo_.back().name;
}

const std::string& EditHistory::RedoName() const {
  static const std::string none;
  return redo_.empty() ? none : redo_.back().name;
}

void EditHistory::Undo(ProjectContent& current) { Swap(undo_, redo_, current); }

void EditHistory::Redo(ProjectContent& current) { Swap(redo_, undo_, current); }

void EditHistory::Swap(std::vector<Step>& from, std::vector<Step>& to, ProjectContent& current) {
  if (from.empty()) return;
  Step step = std::move(from.back());
  from.pop_back();
  std::swap(step.content, current);
  std::swap(step.state, state_);
  to.push_back(std::move(step));
}

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  state_ = next_++;
}

}  // namespace morvale::studio
