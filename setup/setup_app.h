// SetupWyn's frame: the desktop, title and status rows, clock, help and the
// menu loop, and the working configuration it edits and saves on leaving.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/clock_text.h"
#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/config/program_places.h"
#include "common/ui/dialogs.h"
#include "kit/help.h"
#include "kit/input.h"
#include "kit/menu_model.h"
#include "platform/host.h"

namespace wyn {

class Dos;

// The menu program every utility of the shell is built on.
class MenuApplication {
public:
    MenuApplication(Host& host, Dos& dos, std::string programHostDir);
    virtual ~MenuApplication();

    void SetTitleAttribute(uint8_t a) { titleAttr_ = a; }
    void SetBackgroundAttribute(uint8_t a) { backgroundAttr_ = a; }
    void DrawDesktop();
    void EnableClock(int col, int row, uint8_t attr);
    // Loads a menu from the library among the data files; false when it cannot be
    // loaded, and cause (when given) then says why.
    bool LoadMenu(std::string_view libraryName, std::string_view menuId, std::string* cause = nullptr);
    void OpenHelp(std::string_view fileName);
    void SetTitle(std::string_view text);
    void SetStatus(std::string_view text);
    virtual void About() = 0;
    // One menu choice and its command; false: leave (after asking).
    bool RunMenuOnce();
    // True: stay in the menu loop.
    virtual bool HandleCommand(int code);

    Input& GetInput() { return input_; }
    Dialogs& GetDialogs() { return dialogs_; }
    const ColourTable& Colours() const { return colours_; }
    const std::string& ProgramDosDir() const { return places_.programDir; }

protected:
    void WriteRow(int row, std::string_view text);
    void ClockTask();

    Host& host_;
    Dos& dos_;
    std::string programHostDir_;
    ProgramPlaces places_;
    Input input_;
    ColourTable colours_;
    Dialogs dialogs_;
    Help help_;
    std::optional<Menu> menu_;
    uint8_t titleAttr_ = 0x1F;
    uint8_t backgroundAttr_ = 0x70;
    bool clockEnabled_ = false;
    int clockCol_ = 71, clockRow_ = 1;
    uint8_t clockAttr_ = 0x1F;
    ClockTicker ticker_;
};

class SetupApplication final : public MenuApplication {
public:
    using MenuApplication::MenuApplication;

    // Start-up steps after the menu was loaded: desktop, help, title, configuration, clock.
    void Prepare();
    // The menu loop and the save question; returns the exit code.
    int Run();

    void About() override;
    bool HandleCommand(int code) override;

    ConfigRecord& Working() { return working_; }
    const std::string& ConfigPath() const { return configPath_; }

private:
    // The working record differs from the one loaded, byte for byte.
    bool Changed() const;

    ConfigRecord working_;
    ConfigRecord saved_;
    std::string configPath_;
};

// The whole program: returns the exit code. consoleOut gets CP437 console text.
int RunSetupWyn(Host& host, Dos& dos, const std::string& programHostDir, const std::vector<std::string>& args,
                const std::function<void(std::string_view)>& consoleOut);

}  // namespace wyn
