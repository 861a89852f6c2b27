// An operation context over small in-memory panels, a scripted OpUi and a DOS
// layer on a temporary drive C:, for operations that work on panel entries.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operation_support/op_context.h"
#include "fm/panels/panel.h"
#include "fm/operations/scripted_op_ui.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn::test {

// A packed DOS stamp: the date in the high word, the time in the low word.
constexpr uint32_t DosStamp(int year, int month, int day, int hour = 12, int minute = 0) {
    const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5));
    return (date << 16) | time;
}

struct EntrySpec {
    const char* name;
    uint32_t time = DosStamp(2020, 1, 1);
    bool directory = false;
    bool selected = false;
};

inline void FillPanel(Panel& p, std::initializer_list<EntrySpec> specs) {
    p.entries.clear();
    p.selectedCount = 0;
    for (const EntrySpec& s : specs) {
        FileEntry e;
        e.name = s.name;
        e.attr = s.directory ? 0x10 : 0x20;
        e.time = s.time;
        e.selected = s.selected;
        if (s.selected) ++p.selectedCount;
        p.entries.push_back(e);
    }
    p.cursor = p.topIndex = p.entries.empty() ? 0 : 1;
}

inline std::vector<std::string> SelectedNames(const Panel& p) {
    std::vector<std::string> names;
    for (const FileEntry& e : p.entries)
        if (e.selected) names.push_back(e.name);
    return names;
}

struct OpFixture {
    OpFixture() {
        SetDefaultConfig(config);
        SetFreshSession(session);
        left.isLeft = left.active = true;
        left.path = right.path = "C:\\";
        right.isLeft = false;
    }
    TempDir tmp;
    Dos dos{{{'C', tmp.path()}}, tmp.path()};
    ConfigRecord config;
    SessionRecord session;
    Panel left, right;
    bool abortRequested = false;
    ScriptedOpUi ui;
    OpContext ctx{dos, config, session, left, right, abortRequested, ui};
};

}  // namespace wyn::test
