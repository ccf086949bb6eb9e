#include "studio/EditHistory.h"

#include <utility>

namespace morvale::studio {

void EditHistory::Record(std::string name, ProjectContent before) {
  undo_.push_back({std::move(name), std::move(before), state_});
  if (undo_.size() > kDepth) undo_.erase(undo_.begin());
  redo_.clear();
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

void EditHistory::Undo(ProjectContent& current) {
  if (undo_.empty()) return;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  std::swap(step.content, current);
  std::swap(step.state, state_);
  redo_.push_back(std::move(step));
}

void EditHistory::Redo(ProjectContent& current) {
  if (redo_.empty()) return;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  std::swap(step.content, current);
  std::swap(step.state, state_);
  undo_.push_back(std::move(step));
}

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  state_ = next_++;
}

}  // namespace morvale::studio
