// The dialogs and windows OpUi hands to the operations, as the program shows
// them over the screen its own Screen() gives: the copy and move destination dialog
// with its progress window, the deletion verifications and the delete
// progress window, the archivers' console, the attribute, time, description,
// directory, print and wildcard dialogs, the print progress, the "Tree Size" window, the screens
// of Find file(s), the busy notices, the viewer, the editor and the directory tree picker; the
// encryption commands' password dialogs, the tree scanning window and the archive reading
// notice. Without a screen there are none: dialogs are cancelled and nothing is shown.
#pragma once

#include "fm/operation_support/crypt_view.h"
#include "fm/operation_support/op_ui.h"
#include "fm/operation_support/reading_views.h"

namespace wyn {

class ScreenDialogsUi : public OpUi {
public:
    std::unique_ptr<CopyDialogs> OpenCopyDialogs(OpContext& ctx) override;
    DeleteChoice AskDeletion(const DeleteVerification& v, bool defaultYes) override;
    DeleteChoice AskTreeDeletion(const TreeDeleteVerification& v, bool defaultYes) override;
    std::unique_ptr<DeleteView> OpenDeleteView(const char* title) override;
    std::unique_ptr<ArchiverConsole> OpenArchiverConsole(std::string_view title) override;
    std::optional<std::vector<FormField>> AskForm(const DialogForm& form) override;
    std::unique_ptr<FindDialogs> OpenFindDialogs() override;
    std::unique_ptr<TreeSizeView> OpenTreeSizeView() override;
    std::unique_ptr<PrintView> OpenPrintView() override;
    WildcardRequest AskWildcard(std::string_view lastPattern) override;
    std::unique_ptr<OpNotice> ShowNotice(BusyNotice which, std::string_view subject) override;

    std::unique_ptr<CryptDialogs> OpenCryptDialogs(const CryptPrompt& prompt) override;
    bool AskLoginSecret(std::string_view who, std::string_view question, std::string& answer) override;
    bool AskHostKey(std::string_view who, std::string_view question) override;
    std::unique_ptr<ReadingView> OpenReadingView(ReadingKind kind, std::string_view name) override;

    // The viewer, the editor and the directory tree picker.
    bool ViewFile(const FileToView& file) override;
    bool ViewMember(const MemberToView& member) override;
    bool EditFile(const Dos& dos, std::string_view path) override;
    bool EditNewFile(const Dos& dos, std::string_view dir) override;
    bool EditDirInfo(const Dos& dos, const DirInfoArea& area) override;
    std::optional<int32_t> PickFromTree(const TreePickerPrompt& prompt) override;

protected:
    // The screen the dialogs and windows are drawn on; null when there is none.
    virtual OpScreen* Screen() = 0;
};

}  // namespace wyn
