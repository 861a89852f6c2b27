// What runs each command code. One row per code, in code order; a row without
// a function is a command the program does not run yet, and its keys and menu
// items do nothing.
#include <array>

#include "common/ui/about_dialog.h"
#include "fm/crypt/crypt_commands.h"
#include "fm/operations/attributes_change.h"
#include "fm/operations/compare_panels.h"
#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_tree.h"
#include "fm/operations/delete_dialog.h"
#include "fm/operations/describe_files.h"
#include "fm/operations/edit_commands.h"
#include "fm/operations/file_times_change.h"
#include "fm/operations/find_dialog.h"
#include "fm/operations/make_directory.h"
#include "fm/operations/panel_commands.h"
#include "fm/operations/print_files.h"
#include "fm/operations/tree_commands.h"
#include "fm/operations/wildcard_select.h"
#include "fm/wynfm.h"

namespace wyn {

namespace {

// Each row names its own code so the compile-time order check can prove that indexing the table by
// a code's value lands on that code's row.
struct HandlerRow {
    CommandCode code;
    // CommandHandler hands this back as is; ExecuteCommand skips a null one and CommandsNotBuilt
    // reports it.
    WynFm::CommandFn run;  // null: not built
};

// Row i must hold the code whose value is i. If a row were left out, every later row would sit one
// slot low and its value would no longer match its index.
template <size_t N>
constexpr bool InCodeOrder(const std::array<HandlerRow, N>& rows) {
    // Stops at the first row out of place.
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(rows[i].code) != i) return false;
    return true;
}

}  // namespace

// Finds the function for a code by indexing the table directly with the code's value, so the code
// must be below kCommandCount. The result may be null.
WynFm::CommandFn WynFm::CommandHandler(CommandCode code) {
    using C = CommandCode;
    // Sized by kCommandCount, so there is room for exactly one row per code. If rows were missing,
    // the trailing entries would be value-initialised with code value 0, and the order check would
    // reject them at any index above 0.
    static constexpr std::array<HandlerRow, kCommandCount> kRows = {{
        {C::External, nullptr},  // keys bind external commands as templates, not through the table
        {C::LeftDrive, [](WynFm& f) { f.ChangeDriveCommand(C::LeftDrive); }},
        {C::RightDrive, [](WynFm& f) { f.ChangeDriveCommand(C::RightDrive); }},
        {C::CurrentDrive, [](WynFm& f) { f.ChangeDriveCommand(C::CurrentDrive); }},
        {C::View, [](WynFm& f) { f.RunOperation(ViewCommand); }},
        {C::Edit, [](WynFm& f) { f.RunOperation(EditCommand); }},
        {C::Copy, [](WynFm& f) { f.RunOperation(CopyCommand); }},
        {C::Rename, [](WynFm& f) { f.RunOperation(RenameMoveCommand); }},
        {C::MakeDir, [](WynFm& f) { f.RunOperation(MakeDirectoryCommand); }},
        {C::Delete, [](WynFm& f) { f.RunOperation(DeleteCommand); }},
        {C::TreeCd, [](WynFm& f) { f.RunOperation([](OpContext& ctx) { return TreeChangeDirectoryCommand(ctx, false); }); }},
        {C::Print, [](WynFm& f) { f.RunPanelOperation(PrintCommand); }},
        {C::Describe, [](WynFm& f) { f.RunPanelOperation(DescribeCommand); }},
        {C::CopyDir, [](WynFm& f) { f.RunOperation(DirectoryCopyCommand); }},
        {C::Unassigned14, nullptr},
        {C::Compare, [](WynFm& f) { f.RunOperation([](OpContext& ctx) { return CompareFilePanels(ctx); }); }},
        {C::TreeSize, [](WynFm& f) { f.RunOperation(TreeSizeCommand); }},
        {C::PruneGraft, [](WynFm& f) { f.RunOperation(MoveTreeCommand); }},
        {C::SortKey, [](WynFm& f) { f.SortKeyCommand(); }},
        {C::QuickView, [](WynFm& f) { f.QuickViewCommand(); }},
        {C::EditNew, [](WynFm& f) { f.RunOperation(EditNewFileCommand); }},
        {C::History, [](WynFm& f) { f.ShowHistory(); }},
        {C::FileTime, [](WynFm& f) { f.RunPanelOperation(FileTimeCommand); }},
        {C::WildSelect,
         [](WynFm& f) {
             // The pattern, not the typed search, decides the selection from here on.
             if (f.session_.inputMode == SessionRecord::kInputSpeedSearch) f.CloseSpeedSearch();
             // Runs only after any speed search is closed, so the selection comes from the pattern
             // alone.
             f.RunOperation([](OpContext& ctx) { return SelectFilesByWildcard(ctx); });
         }},
        {C::RescanTree,
         [](WynFm& f) { f.RunOperation([](OpContext& ctx) { return TreeChangeDirectoryCommand(ctx, true); }); }},
        {C::CopyTree, [](WynFm& f) { f.RunOperation(CopyTreeCommand); }},
        {C::Attributes, [](WynFm& f) { f.RunPanelOperation(AttributesCommand); }},
        {C::DeleteTree, [](WynFm& f) { f.RunOperation(DeleteTreeCommand); }},
        {C::LineMode, [](WynFm& f) { f.LineModeCommand(); }},
        {C::Find, [](WynFm& f) { f.RunPanelOperation(FindCommand); }},
        {C::Filter, [](WynFm& f) { f.FilterCommand(); }},
        {C::ToggleSelect, [](WynFm& f) { f.ToggleSelectCommand(); }},
        {C::Unassigned32, nullptr},
        {C::Quit, [](WynFm& f) { f.Quit(); }},
        {C::DiskCopier, [](WynFm& f) { f.RunToolProgram("WYNCOPY.EXE"); }},
        {C::Formatter, [](WynFm& f) { f.RunToolProgram("WYNFMT.EXE"); }},
        {C::SysInfo, [](WynFm& f) { f.RunToolProgram("WYNINFO.EXE"); }},
        {C::EditExtensions, [](WynFm& f) { f.EditExtensionFileCommand(); }},
        {C::ClearLine, [](WynFm& f) { f.ClearCommandLine(); }},
        {C::PanelSize, [](WynFm& f) { f.PanelSizeCommand(); }},
        {C::PanelsOnOff, [](WynFm& f) { f.PanelsOnOffCommand(); }},
        {C::Reread, [](WynFm& f) { f.RunOperation(RereadCommand); }},
        {C::Swap, [](WynFm& f) { f.SwapPanels(); }},
        {C::InfoToggle, [](WynFm& f) { f.RunOperation(InfoToggleCommand); }},
        {C::ScreenSaver, [](WynFm& f) { f.ScreenSaverCommand(); }},
        {C::About, [](WynFm& f) { ShowAboutBox(f.dialogs_, WynFmAboutText(), f.environment_); }},
        {C::Setup, [](WynFm& f) { f.RunToolProgram("SetupWyn.exe"); }},
        {C::Switch, [](WynFm& f) { f.SwitchPanels(); }},
        {C::RecallNext, [](WynFm& f) { f.RecallHistory(true); }},
        {C::RecallPrevious, [](WynFm& f) { f.RecallHistory(false); }},
        {C::EnterDir, [](WynFm& f) { f.EnterDirectory(); }},
        {C::ParentDir, [](WynFm& f) { f.ParentDirectory(); }},
        {C::RootDir, [](WynFm& f) { f.RootDirectory(); }},
        {C::InsertName, [](WynFm& f) { f.InsertCurrentName(); }},
        {C::EditDirInfo, [](WynFm& f) { f.RunOperation(EditDirInfoCommand); }},
        {C::LeftSort,
         [](WynFm& f) {
             // Made active first because the sort and filter dialogs act on panels_[0], the active
             // panel.
             f.MakeSideActive(true);
             f.SortKeyCommand();
         }},
        {C::LeftFilter,
         [](WynFm& f) {
             f.MakeSideActive(true);
             f.FilterCommand();
         }},
        {C::RightSort,
         [](WynFm& f) {
             f.MakeSideActive(false);
             // The right side stays active even when its panel lists no files and no dialog opens.
             if (f.panels_[0].ListsFiles()) f.SortKeyCommand();
         }},
        {C::RightInfo, [](WynFm& f) { f.RightInfoCommand(); }},
        {C::RightFilter,
         [](WynFm& f) {
             f.MakeSideActive(false);
             // Unlike RightSort, the left side is made active again when the right panel is not in
             // a list mode.
             if (f.panels_[0].IsListMode()) f.FilterCommand();
             else f.MakeSideActive(true);
         }},
        {C::RightFiles, [](WynFm& f) { f.RightFilesCommand(); }},
        {C::HelpIndex,
         [](WynFm& f) {
             // Does nothing while help is closed.
             if (f.help_.IsOpen()) f.help_.ShowIndex();
         }},
        {C::HelpLast,
         [](WynFm& f) {
             // When there is no earlier topic to go back to, the index is shown instead.
             if (f.help_.IsOpen() && !f.help_.ShowPrevious()) f.help_.ShowIndexRepeatedly();
         }},
        {C::HelpGeneral, [](WynFm& f) { f.ShowHelpTopic(1); }},
        {C::RightQuickView, [](WynFm& f) { f.SetPanelModeCommand(f.RightPanel(), kPanelQuickView); }},
        {C::LeftQuickView, [](WynFm& f) { f.SetPanelModeCommand(f.LeftPanel(), kPanelQuickView); }},
        {C::LeftInfo, [](WynFm& f) { f.SetPanelModeCommand(f.LeftPanel(), kPanelInfo); }},
        {C::LeftFiles, [](WynFm& f) { f.SetPanelModeCommand(f.LeftPanel(), kPanelFiles); }},
        {C::LeftBrief, [](WynFm& f) { f.SetPanelModeCommand(f.LeftPanel(), kPanelBrief); }},
        {C::LeftArchive, [](WynFm& f) { f.RunOperation(LeftArchiveCommand); }},
        {C::RightBrief, [](WynFm& f) { f.SetPanelModeCommand(f.RightPanel(), kPanelBrief); }},
        {C::Encrypt, [](WynFm& f) { f.RunPanelOperation(EncryptCommand); }},
        {C::Decrypt, [](WynFm& f) { f.RunPanelOperation(DecryptCommand); }},
    }};
    // Checked at compile time, so a table out of step with the codes does not build.
    static_assert(InCodeOrder(kRows), "one row per command code, in code order");
    // May return null, for rows that have no function.
    return kRows[static_cast<size_t>(code)].run;
}

// Lists the codes that have a real description but no function. External is left out because keys
// bind it through templates, and rows described as kUnknownFunction are left out too.
std::vector<CommandCode> WynFm::CommandsNotBuilt() {
    std::vector<CommandCode> out;
    for (const CommandRow& row : kCommandTable)
        if (row.code != CommandCode::External && row.description != kUnknownFunction && !CommandHandler(row.code))
            out.push_back(row.code);
    return out;
}

void WynFm::ExecuteCommand(CommandCode code) {
    // Commands flagged needsPanels are dropped while the panels are hidden, before the handler is
    // even looked up.
    if (!session_.panelsShown && kCommandTable[static_cast<size_t>(code)].needsPanels) return;
    // A code without a function is ignored silently.
    if (const CommandFn run = CommandHandler(code)) run(*this);
}

void WynFm::ExecuteCommand(int number) {
    // Menu choices arrive here as numbers. Any number that CommandFromNumber does not map to a
    // code does nothing.
    if (const std::optional<CommandCode> code = CommandFromNumber(number)) ExecuteCommand(*code);
}

}  // namespace wyn
