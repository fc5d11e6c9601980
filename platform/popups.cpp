/*
 * Carries the C-style popup calls to one replaceable handler object and its answers back to the
 * caller. The free functions at the end turn null strings into empty ones and pass the call to the
 * handler in force, which is the Qt one until another is installed. The Qt handler runs modal
 * dialogs over the active window, so a call returns once the operator has answered.
 */
#include "platform/popups.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/ui.h"

namespace platform {

namespace {

class QtPopupHandler : public PopupHandler {
public:
    void message(const std::string &title, const std::string &text) override {
        QMessageBox::information(QApplication::activeWindow(), QString::fromStdString(title),
                                 QString::fromStdString(text).trimmed());
    }

    int confirm(const std::string &title, const std::string &question) override {
        const auto answer = QMessageBox::question(
            QApplication::activeWindow(), QString::fromStdString(title),
            QString::fromStdString(question).trimmed(),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        // Whatever is neither Save nor Discard counts as cancel, including closing the box with
        // Escape.
        if (answer == QMessageBox::Save) return VAL_SAVE_ANSWER;
        return answer == QMessageBox::Discard ? VAL_DISCARD_ANSWER : VAL_CANCEL_ANSWER;
    }

    FileSelectAnswer selectFile(const FileSelectRequest &r) override {
        QString dir = QString::fromStdString(r.defaultDirectory);
        QString pattern = QString::fromStdString(r.defaultFileSpec);
        // A pattern ("*.ini") filters the listing; a plain name ("setup.ini") is proposed.
        bool wildcard = pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'));
        QString proposed = wildcard ? QString() : pattern;
        // With directory "/data", the name "setup.ini" starts the dialog at "/data/setup.ini",
        // while the pattern "*.ini" gives "/data/", the directory alone.
        QString start = dir.isEmpty() ? proposed : dir + QLatin1Char('/') + proposed;
        QStringList filters;
        if (!r.fileTypeList.empty()) filters << QString::fromStdString(r.fileTypeList);
        // The dialog opens with its first filter in force, so the caller's pattern goes in front
        // of the type list, unless the list is that same string. The filter for all files stays
        // last.
        if (wildcard && !filters.contains(pattern)) filters.prepend(pattern);
        filters << QStringLiteral("All files (*)");
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(r.title), start);
        dialog.setNameFilters(filters);
        bool saving = r.buttonLabel == VAL_SAVE_BUTTON;
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving accepts a name that does not exist yet; opening insists on an existing file.
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // ReadOnly takes away creating folders in the dialog, and is set for opening only: a save
        // dialog keeps that ability even when allowMakeDirectory is false.
        if (!r.allowMakeDirectory) dialog.setOption(QFileDialog::ReadOnly, !saving);
        // Cancelling gives the default answer: result 0 and an empty path.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        QString path = dialog.selectedFiles().first();
        bool exists = QFileInfo::exists(path);
        // The path goes back in the encoding Qt uses for file names on this system, not
        // necessarily in UTF-8.
        return {exists ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED,
                QFile::encodeName(path).toStdString()};
    }
};

// Returns the pointer itself by reference, so that setPopupHandler can replace what it holds. The
// Qt handler is made on the first call.
std::unique_ptr<PopupHandler> &current() {
    static std::unique_ptr<PopupHandler> handler = std::make_unique<QtPopupHandler>();
    return handler;
}

}  // namespace

// A handler that overrides only the two pure virtual functions answers every question with cancel.
int PopupHandler::confirm(const std::string &, const std::string &) {
    return VAL_CANCEL_ANSWER;
}

PopupHandler &popupHandler() {
    return *current();
}

// Takes ownership and destroys the former handler at once, so a reference obtained earlier from
// popupHandler() must not be used after this, nor may a handler be replaced while one of its
// popups is still running.
void setPopupHandler(std::unique_ptr<PopupHandler> handler) {
    current() = handler ? std::move(handler) : std::make_unique<QtPopupHandler>();
}

}  // namespace platform

int MessagePopup(const char *title, const char *message) {
    platform::popupHandler().message(title ? title : "", message ? message : "");
    return 0;
}

int ConfirmPopup(const char *title, const char *question) {
    return platform::popupHandler().confirm(title ? title : "", question ? question : "");
}

int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, std::string &pathName) {
    // The values are matched to the fields by position, so their order must stay that of
    // FileSelectRequest; two swapped flags would still compile.
    platform::FileSelectRequest r{defaultDirectory ? defaultDirectory : "",
                                  defaultFileSpec ? defaultFileSpec : "",
                                  fileTypeList ? fileTypeList : "",
                                  title ? title : "",
                                  buttonLabel,
                                  restrictDirectory != 0,
                                  restrictExtension != 0,
                                  allowCancel != 0,
                                  allowMakeDirectory != 0};
    platform::FileSelectAnswer a = platform::popupHandler().selectFile(r);
    // The caller's string is overwritten in either case: without a selection it becomes empty,
    // even if the handler supplied a path.
    pathName = a.result == VAL_NO_FILE_SELECTED ? std::string() : a.path;
    return a.result;
}
