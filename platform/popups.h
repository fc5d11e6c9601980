// Modal popups go through one replaceable handler: Qt dialogs in the application,
// scripted answers in tests, so nothing ever blocks on a dialog nobody can see.
#pragma once
#include <memory>
#include <string>

namespace platform {

struct FileSelectRequest {
    std::string defaultDirectory;
    std::string defaultFileSpec;
    std::string fileTypeList;
    std::string title;
    int buttonLabel = 0;  // VAL_LOAD_BUTTON, VAL_SAVE_BUTTON, VAL_SELECT_BUTTON
    bool restrictDirectory = false;
    bool restrictExtension = false;
    bool allowCancel = true;
    bool allowMakeDirectory = false;
};

struct FileSelectAnswer {
    int result = 0;  // VAL_NO_FILE_SELECTED, VAL_EXISTING_FILE_SELECTED, VAL_NEW_FILE_SELECTED
    std::string path;
};

class PopupHandler {
public:
    virtual ~PopupHandler() = default;
    virtual void message(const std::string &title, const std::string &text) = 0;
    virtual FileSelectAnswer selectFile(const FileSelectRequest &request) = 0;
    // Save, discard or cancel (VAL_*_ANSWER); a handler that has no answer keeps the work.
    virtual int confirm(const std::string &title, const std::string &question);
};

// The handler in force; the Qt dialogs unless a test installed its own.
PopupHandler &popupHandler();
void setPopupHandler(std::unique_ptr<PopupHandler> handler);  // nullptr: back to Qt dialogs

}  // namespace platform
