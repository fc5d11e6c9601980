// Changing a project's commands as the operator does it: fields typed as text and checked,
// commands laid out from the VISCA vocabulary by name, and every change kept so it can be
// undone and redone. Units: Wait is in milliseconds (0 to 4294967295, what the file's
// unsigned item holds); Repeat is how many times the frame is sent, 0 and 1 both meaning
// once (also up to 4294967295); GetResponse is off (0) or on (1).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "projects/project_records.h"
#include "visca/commands.h"

namespace projects {

enum class Field : std::uint8_t { Frame, Wait, Repeat, GetResponse, Hint };

// A whole number in decimal or 0x hexadecimal (blanks around it allowed), at most `limit`.
bool readNumber(std::string_view text, std::uint64_t limit, std::uint64_t &value);

// The field as the table shows it and the editor offers it ("81 01 04 07 02 FF", "500", "on").
std::string fieldText(const CommandItem &command, Field field);
// Takes the typed text into the field; returns an empty text when taken, else why not (the
// command is then unchanged).
std::string setField(CommandItem &command, Field field, std::string_view text);

// The stored frame as hexadecimal text: the message up to its FF when it is well formed,
// else all 16 stored bytes.
std::string frameText(const CommandItem &command);
// Why the command cannot be run (its frame is not a well-formed message, or the file held
// more than the stored bytes show), empty when it can.
std::string frameProblem(const CommandItem &command);
// The name of the command the frame sends ("Zoom Tele", "Power inquiry"), or a fallback.
std::string frameName(const CommandItem &command);

// Lays out command `row` to camera `address` (1..7) with the typed values, one per field in
// order (numbers in decimal or 0x hexadecimal, or a value's name such as "on"). Returns an
// empty text with `frame` set (zeros after the FF), or why not.
std::string vocabularyFrame(const visca::CommandRow &row, int address, std::string_view values,
                            std::array<std::uint8_t, 16> &frame);
// What the values of `row` are, for the operator ("zoom (0..0xFFFF), focus (0..0xFFFF)").
std::string vocabularyValues(const visca::CommandRow &row);

// A command made from a frame: GetResponse on, sent once, no wait, no hint; its Order puts
// it in a section after every one `project` uses.
CommandItem newCommand(const ProjectInfo &project, const std::array<std::uint8_t, 16> &frame);

// One change of the command list: the `removed` commands at `at` give way to `added`.
struct Splice {
    std::size_t at = 0;
    std::vector<CommandItem> removed;
    std::vector<CommandItem> added;
};

// The changes of one project, for undo and redo, and whether it differs from its file.
class EditHistory {
public:
    void apply(ProjectInfo &project, Splice splice);  // done now; what was undone is forgotten
    bool undo(ProjectInfo &project);
    bool redo(ProjectInfo &project);
    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < done_.size(); }
    // The row the last change, undo or redo left current (-1: none).
    long touched() const { return touched_; }

    bool modified() const { return position_ != saved_; }
    void markSaved() { saved_ = position_; }
    // The changes since the file were recorded elsewhere (a save that failed, say).
    void markModified() { saved_ = kLost; }

    // The usual changes, as splices.
    void replace(ProjectInfo &project, std::size_t at, CommandItem command);
    void insert(ProjectInfo &project, std::size_t at, std::vector<CommandItem> commands);
    void remove(ProjectInfo &project, std::size_t at, std::size_t count);
    // Moves the command at `at` one place up (by -1) or down (by 1); false at an end.
    bool move(ProjectInfo &project, std::size_t at, int by);

private:
    static constexpr std::size_t kLost = static_cast<std::size_t>(-1);
    static void splice(ProjectInfo &project, std::size_t at, std::size_t count,
                       const std::vector<CommandItem> &with);

    std::vector<Splice> done_;
    std::size_t position_ = 0;  // changes in force: done_[0 .. position_)
    std::size_t saved_ = 0;     // the position the file holds
    long touched_ = -1;
};

}  // namespace projects
