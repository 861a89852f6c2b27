/*
 * Carries out OpUi's dialogs, views, viewers and editors on the screen, by passing each call to a
 * screen function or window class. Every method first asks Screen(). Without a screen, each gives
 * its kind's empty answer: nullptr for views and dialog sets, nullopt for forms and tree picks, a
 * default DeleteChoice or WildcardRequest, or false. The editors also receive *this, so they can
 * ask their own questions through this UI.
 */
#include "fm/operations/screen_dialogs_ui.h"

#include "fm/operations/archiver_console_window.h"
#include "fm/operations/attributes_change_dialog.h"
#include "fm/operations/compare_panels_dialog.h"
#include "fm/operations/copy_dialog.h"
#include "fm/operations/delete_dialog.h"
#include "fm/operations/dialog_form_screen.h"
#include "fm/operations/describe_files_dialog.h"
#include "fm/operations/editor_screens.h"
#include "fm/operations/file_times_change_dialog.h"
#include "fm/operations/find_dialog.h"
#include "fm/operations/make_directory_dialog.h"
#include "fm/operations/print_files_dialog.h"
#include "fm/operations/tree_picker_window.h"
#include "fm/operations/tree_size_dialog.h"
#include "fm/operations/viewer_screens.h"
#include "fm/operations/wildcard_select.h"
#include "fm/operations/wildcard_select_dialog.h"
#include "fm/operation_support/delete_window.h"
#include "fm/operation_support/tree_scan_window.h"
#include "fm/crypt/password_dialog.h"
#include "fm/operations/archive_reading_notice.h"
#include "fm/operations/remote_login.h"

namespace wyn {

// Copy dialogs need the operation context as well as the screen.
std::unique_ptr<CopyDialogs> ScreenDialogsUi::OpenCopyDialogs(OpContext& ctx) {
    if (!Screen()) return nullptr;
    return std::make_unique<ScreenCopyDialogs>(ctx, *Screen());
}

DeleteChoice ScreenDialogsUi::AskDeletion(const DeleteVerification& v, bool defaultYes) {
    OpScreen* s = Screen();
    // The ::wyn:: prefix reaches the free screen function, which this member of the same name
    // would otherwise hide.
    return s ? ::wyn::AskDeletion(*s, v, defaultYes) : DeleteChoice{};
}

DeleteChoice ScreenDialogsUi::AskTreeDeletion(const TreeDeleteVerification& v, bool defaultYes) {
    OpScreen* s = Screen();
    return s ? ::wyn::AskTreeDeletion(*s, v, defaultYes) : DeleteChoice{};
}

std::unique_ptr<DeleteView> ScreenDialogsUi::OpenDeleteView(const char* title) {
    OpScreen* s = Screen();
    if (!s) return nullptr;
    return std::make_unique<DeleteWindow>(*s, title);
}

std::unique_ptr<ArchiverConsole> ScreenDialogsUi::OpenArchiverConsole(std::string_view title) {
    OpScreen* s = Screen();
    return s ? OpenArchiverConsoleWindow(*s, title) : nullptr;
}

std::optional<std::vector<FormField>> ScreenDialogsUi::AskForm(const DialogForm& form) {
    OpScreen* s = Screen();
    // nullopt here reads as a cancelled form to callers such as AskPrintTarget.
    return s ? RunDialogForm(*s, form) : std::nullopt;
}

std::unique_ptr<FindDialogs> ScreenDialogsUi::OpenFindDialogs() {
    OpScreen* s = Screen();
    if (!s) return nullptr;
    return std::make_unique<ScreenFindDialogs>(*s);
}

std::unique_ptr<TreeSizeView> ScreenDialogsUi::OpenTreeSizeView() {
    OpScreen* s = Screen();
    if (!s) return nullptr;
    return std::make_unique<TreeSizeWindow>(*s);
}

std::unique_ptr<PrintView> ScreenDialogsUi::OpenPrintView() {
    OpScreen* s = Screen();
    return s ? OpenPrintWindow(*s) : nullptr;
}

WildcardRequest ScreenDialogsUi::AskWildcard(std::string_view lastPattern) {
    OpScreen* s = Screen();
    return s ? AskWildcardSelection(*s, lastPattern) : WildcardRequest{};
}

// subject is used only by the connecting notice. Both tree-file notices share one window with
// different text.
std::unique_ptr<OpNotice> ScreenDialogsUi::ShowNotice(BusyNotice which, std::string_view subject) {
    OpScreen* s = Screen();
    if (!s) return nullptr;
    switch (which) {
        case BusyNotice::ChangingAttributes: return ShowAttributesNotice(*s);
        case BusyNotice::ChangingFileTimes: return ShowFileTimesNotice(*s);
        case BusyNotice::ComparingPanels: return ShowComparingNotice(*s);
        case BusyNotice::DescribingFiles: return ShowDescribingNotice(*s);
        case BusyNotice::ReadingTreeFile: return ShowTreeFileNotice(*s, "Reading tree file...");
        case BusyNotice::SavingTreeFile: return ShowTreeFileNotice(*s, "Saving tree file...");
        case BusyNotice::ConnectingRemote: return ShowRemoteConnectingNotice(*s, subject);
    }
    // Reached only by a value outside the listed notices.
    return nullptr;
}

std::unique_ptr<CryptDialogs> ScreenDialogsUi::OpenCryptDialogs(const CryptPrompt& prompt) {
    OpScreen* s = Screen();
    return s ? OpenPasswordDialog(*s, prompt) : nullptr;
}

bool ScreenDialogsUi::AskLoginSecret(std::string_view who, std::string_view question, std::string& answer) {
    OpScreen* s = Screen();
    // Without a screen this is false, which the mount prompts read as no secret given.
    return s && AskRemoteLoginSecret(*s, who, question, answer);
}

bool ScreenDialogsUi::AskHostKey(std::string_view who, std::string_view question) {
    OpScreen* s = Screen();
    // Without a screen the host key counts as not accepted.
    return s && AskRemoteHostKey(*s, who, question);
}

std::unique_ptr<ReadingView> ScreenDialogsUi::OpenReadingView(ReadingKind kind, std::string_view name) {
    OpScreen* s = Screen();
    if (!s) return nullptr;
    // name is passed on only for the archive notice.
    switch (kind) {
        case ReadingKind::TreeScan: return OpenTreeScanWindow(*s);
        case ReadingKind::Archive: return OpenArchiveReadingNotice(*s, name);
    }
    return nullptr;
}

// true means the viewer was shown; false only when there is no screen.
bool ScreenDialogsUi::ViewFile(const FileToView& file) {
    OpScreen* s = Screen();
    if (!s) return false;
    ShowFileInViewer(*s, file);
    return true;
}

bool ScreenDialogsUi::ViewMember(const MemberToView& member) {
    OpScreen* s = Screen();
    if (!s) return false;
    ShowMemberInViewer(*s, member);
    return true;
}

bool ScreenDialogsUi::EditFile(const Dos& dos, std::string_view path) {
    OpScreen* s = Screen();
    if (!s) return false;
    EditFileOnScreen(*s, *this, dos, path);
    return true;
}

bool ScreenDialogsUi::EditNewFile(const Dos& dos, std::string_view dir) {
    OpScreen* s = Screen();
    // Unlike EditFile, this returns the editor function's own answer, not just whether a screen
    // existed.
    return s && EditNewFileOnScreen(*s, *this, dos, dir);
}

bool ScreenDialogsUi::EditDirInfo(const Dos& dos, const DirInfoArea& area) {
    OpScreen* s = Screen();
    if (!s) return false;
    EditDirInfoOnScreen(*s, *this, dos, area);
    return true;
}

std::optional<int32_t> ScreenDialogsUi::PickFromTree(const TreePickerPrompt& prompt) {
    OpScreen* s = Screen();
    // nullopt when there is no screen, as for a cancelled pick.
    return s ? PickFromTreeWindow(*s, prompt) : std::nullopt;
}

}  // namespace wyn
