// Every change of a command list is a splice (commands removed at a place, others put
// there), so one undo and one redo serve them all.
#include <utility>

#include "projects/project_edit.h"

namespace projects {

// Overwrites the rows both sides have in common, then erases the surplus or inserts the rest: 3
// rows giving way to 1 means one copied and two erased. The rows `at` to `at + count` must lie
// within the list.
void EditHistory::splice(ProjectInfo &project, std::size_t at, std::size_t count,
                         const std::vector<CommandItem> &with) {
    auto &list = project.CommandList;
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(at);
    const std::size_t common = std::min(count, with.size());
    std::copy(with.begin(), with.begin() + static_cast<std::ptrdiff_t>(common), first);
    if (count > common) {
        list.erase(first + static_cast<std::ptrdiff_t>(common),
                   first + static_cast<std::ptrdiff_t>(count));
    } else if (with.size() > common) {
        list.insert(first + static_cast<std::ptrdiff_t>(common),
                    with.begin() + static_cast<std::ptrdiff_t>(common), with.end());
    }
}

// Only the size of `removed` matters here, but undo puts its contents back, so it must hold
// exactly the commands now at `at`.
void EditHistory::apply(ProjectInfo &project, Splice change) {
    splice(project, change.at, change.removed.size(), change.added);
    touched_ = static_cast<long>(change.at);
    // After a removal at the end no row is left at that place, so the new last row becomes
    // current: removing row 4 of 5 gives 3.
    if (change.added.empty() && change.at > 0 && change.at >= project.CommandList.size())
        touched_ = static_cast<long>(project.CommandList.size()) - 1;
    done_.resize(position_);
    // Saved at 3 and undone to 1, a new change replaces the second; without this, reaching
    // position 3 again would wrongly count as unmodified.
    if (saved_ != kLost && saved_ > position_) saved_ = kLost;  // that state cannot come back
    done_.push_back(std::move(change));
    ++position_;
}

bool EditHistory::undo(ProjectInfo &project) {
    if (!canUndo()) return false;
    // The position steps back first, because done_[position_ - 1] is the last change in force;
    // redo reads done_[position_] and then steps on.
    const Splice &change = done_[--position_];
    splice(project, change.at, change.added.size(), change.removed);
    touched_ = static_cast<long>(change.at);
    return true;
}

bool EditHistory::redo(ProjectInfo &project) {
    if (!canRedo()) return false;
    const Splice &change = done_[position_++];
    splice(project, change.at, change.removed.size(), change.added);
    touched_ = static_cast<long>(change.at);
    return true;
}

void EditHistory::replace(ProjectInfo &project, std::size_t at, CommandItem command) {
    // at() throws for a row outside the list, before the list or the history has changed.
    apply(project, {at, {project.CommandList.at(at)}, {std::move(command)}});
}

void EditHistory::insert(ProjectInfo &project, std::size_t at, std::vector<CommandItem> commands) {
    at = std::min(at, project.CommandList.size());
    apply(project, {at, {}, std::move(commands)});
}

void EditHistory::remove(ProjectInfo &project, std::size_t at, std::size_t count) {
    const auto &list = project.CommandList;
    if (at >= list.size() || count == 0) return;
    // Comparing with the rows left, instead of adding count to at, cannot overflow for a huge
    // count.
    count = std::min(count, list.size() - at);
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(at);
    apply(project, {at, {first, first + static_cast<std::ptrdiff_t>(count)}, {}});
}

bool EditHistory::move(ProjectInfo &project, std::size_t at, int by) {
    const auto &list = project.CommandList;
    if (at >= list.size() || (by < 0 && at == 0) || (by > 0 && at + 1 >= list.size())) return false;
    // A move is a splice of two neighbours in swapped order, starting at the upper one: moving row
    // 3 up swaps rows 2 and 3.
    const std::size_t top = by < 0 ? at - 1 : at;
    apply(project, {top, {list[top], list[top + 1]}, {list[top + 1], list[top]}});
    // apply marks the upper row as current; this follows the moved command instead, which matters
    // when it went down.
    touched_ = static_cast<long>(by < 0 ? at - 1 : at + 1);
    return true;
}

}  // namespace projects
