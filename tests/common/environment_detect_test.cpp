/*
 * Tests detection of DOS multitaskers and shells by faking interrupt answers. ScriptedProbe sends
 * each call to the plain host probe and records its number and AX; the first matching scripted
 * answer then overwrites the result. Each table case runs DetectEnvironment on such a probe and
 * checks the code, the packed version and both text styles. Further tests cover the main loop's
 * yield targets, the time-slice wait on a clock, and the About box texts and layout.
 */
#include "common/environment_detect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/ui/about_box.h"
#include "platform/clock.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Plain DOS, except for the answers a case puts in.
class ScriptedProbe final : public EnvironmentProbe {
public:
    using Answer = std::function<bool(uint8_t number, const CpuRegs& in, CpuRegs& out)>;
    // Tried in order after the host has replied; the first answer that returns true ends the
    // search, so a later answer for the same call never runs.
    std::vector<Answer> answers;
    // Handed back as the bytes before the INT 15h handler; the MultiDos case fills them with
    // 'M','D','O','S','+'.
    std::array<uint8_t, 5> int15Bytes{};
    // Each interrupt number with its AX on entry, in call order, so a test can check which call
    // came first.
    std::vector<std::pair<uint8_t, uint16_t>> calls;

    CpuRegs Interrupt(uint8_t number, const CpuRegs& in) override {
        calls.emplace_back(number, in.ax);
        CpuRegs out = host_.Interrupt(number, in);
        for (const Answer& a : answers)
            if (a(number, in, out)) break;
        return out;
    }
    std::array<uint8_t, 5> BytesBeforeInt15Handler() override { return int15Bytes; }

private:
    HostEnvironmentProbe host_;
};

// An answer to one call (interrupt and AX on entry): sets the registers given.
ScriptedProbe::Answer On(uint8_t number, uint16_t ax, std::function<void(CpuRegs&)> set) {
    // The lambda captures number, ax and set by copy, so the answer stays usable after On returns;
    // a call with another interrupt or AX keeps the host's reply.
    return [=](uint8_t n, const CpuRegs& in, CpuRegs& out) {
        if (n != number || in.ax != ax) return false;
        set(out);
        return true;
    };
}

// The version call returns the major number in AL and the minor in AH, so DosVersion(20, 10) sets
// AX to 0x0A14.
ScriptedProbe::Answer DosVersion(uint8_t major, uint8_t minor) {
    return On(0x21, 0x3000, [=](CpuRegs& r) { r.ax = static_cast<uint16_t>(minor << 8 | major); });
}

// With no scripted answers the host probe reports no environment, every text is empty, and neither
// yield target is set.
TEST(EnvironmentDetect, PlainHostFindsNothing) {
    HostEnvironmentProbe host;
    const DetectedEnvironment env = DetectEnvironment(host);
    EXPECT_EQ(env.code, kEnvNone);
    EXPECT_EQ(env.version, 0);
    EXPECT_EQ(EnvironmentText(env), "");
    EXPECT_EQ(EnvironmentLine(env), "");
    EXPECT_EQ(VeskEnvironmentLine(env), "");
    const YieldTargets y = DetectYieldTargets(host);
    EXPECT_FALSE(y.desqview);
    EXPECT_FALSE(y.windowsEnhanced);
}

// Versions are packed with the major in the high byte. DESQview's BX 0x021A reads as 2.26, since
// 0x1A is 26. TopView's BX 0x0C01 gives BL 1 and BH 12, and so 0x010C. Windows' AX 0x0A03 gives
// 3.10, stored as 0x030A. A DESQview reply of 0x0219 (2.25) is not named DESQview, so detection
// goes on to the TopView call.
TEST(EnvironmentDetect, Table) {
    struct Case {
        const char* name;
        std::vector<ScriptedProbe::Answer> answers;
        std::array<uint8_t, 5> int15Bytes;
        uint8_t code;
        uint16_t version;
        const char* shellText;
        const char* veskText;
    };
    const Case cases[] = {
        {"DESQview 2.26",
         {On(0x21, 0x2B01, [](CpuRegs& r) { r.ax = 0x2B00, r.bx = 0x021A; })},
         {}, kEnvDesqview, 0x021A, "DESQview v2.26", "DESQview v2.26"},
        {"DESQview 2.25 falls to the TopView test, which names the relatives",
         {On(0x21, 0x2B01, [](CpuRegs& r) { r.ax = 0x2B00, r.bx = 0x0219; }),
          On(0x15, 0x1022, [](CpuRegs& r) { r.bx = 0x0001; })},
         {}, kEnvTopView, 0, "TaskView, DESQview 2.00-2.25, OmniView, or Compatible",
         "TaskView, DESQview 2.00-2.25, OmniView, or Compatible"},
        {"TopView answering 0A01h is unidentified too",
         {On(0x15, 0x1022, [](CpuRegs& r) { r.bx = 0x0A01; })},
         {}, kEnvTopView, 0, "TaskView, DESQview 2.00-2.25, OmniView, or Compatible",
         "TaskView, DESQview 2.00-2.25, OmniView, or Compatible"},
        {"TopView 1.12: BL major, BH minor",
         {On(0x15, 0x1022, [](CpuRegs& r) { r.bx = 0x0C01; })},
         {}, kEnvTopView, 0x010C, "TopView v1.12", "TopView v1.12"},
        {"OS/2 2.1 through DOS version 20.10",
         {DosVersion(20, 10)}, {}, kEnvOs2, 0x0201, "OS/2 v2.1", "OS/2 v2.1"},
        {"Windows 3.1 enhanced mode",
         {On(0x2F, 0x1600, [](CpuRegs& r) { r.ax = 0x0A03; })},
         {}, kEnvWindowsEnhanced, 0x030A, "Windows v3.10 in Enhanced Mode", "Windows v3.10 Enhanced Mode"},
        {"DoubleDOS",
         {On(0x21, 0xF400, [](CpuRegs& r) { r.ax = 0xF402; })},
         {}, kEnvDoubleDos, 0, "DoubleDOS", "DoubleDOS"},
        {"Windows in standard mode",
         {On(0x2F, 0x1600, [](CpuRegs& r) { r.ax = 0x0080; }), On(0x2F, 0x4680, [](CpuRegs& r) { r.ax = 0; })},
         {}, kEnvWindowsStandard, 0, "Windows 2.xx or 3.x in Real or Standard Mode",
         "Windows 2.xx or 3.x in Real or Standard Mode"},
        {"DOS task switcher",
         {On(0x2F, 0x4B02, [](CpuRegs& r) { r.ax = 0, r.es = 0x1234, r.di = 0; })},
         {}, kEnvTaskSwitcher, 0, "DOS Task Switcher or Compatible", "DOS 5.0 Task Switcher or Compatible"},
        {"task switcher answer without an address is no switcher",
         {On(0x2F, 0x4B02, [](CpuRegs& r) { r.ax = 0, r.es = 0, r.di = 0; })},
         {}, kEnvNone, 0, "", ""},
        {"MultiDos Plus", {}, {'M', 'D', 'O', 'S', '+'}, kEnvMultiDos, 0, "MultiDos Plus", "MultiDos Plus"},
        {"VMiX 2.5",
         {On(0x15, 0x0000, [](CpuRegs& r) { r.ax = 0x0205, r.dx = 0x0798; })},
         {}, kEnvVmix, 0x0205, "VMiX v2.5", "VMiX v2.5"},
        {"Windows NT through DOS version 30", {DosVersion(30, 0)}, {}, kEnvWindowsNt, 0, "Windows NT", "Windows NT"},
        {"DESQview before Windows",
         {On(0x21, 0x2B01, [](CpuRegs& r) { r.ax = 0x2B00, r.bx = 0x0300; }),
          On(0x2F, 0x1600, [](CpuRegs& r) { r.ax = 0x0A03; })},
         {}, kEnvDesqview, 0x0300, "DESQview v3.0", "DESQview v3.0"},
    };
    // Each case gets a fresh probe, so recorded calls and answers never leak between cases. The
    // line forms add " detected.", and the Vesk form also adds a leading 0xFE byte and a space.
    // They are checked only when something was found.
    for (const Case& c : cases) {
        ScriptedProbe probe;
        probe.answers = c.answers;
        probe.int15Bytes = c.int15Bytes;
        const DetectedEnvironment env = DetectEnvironment(probe);
        EXPECT_EQ(env.code, c.code) << c.name;
        EXPECT_EQ(env.version, c.version) << c.name;
        EXPECT_EQ(EnvironmentText(env, EnvTextStyle::Shell), c.shellText) << c.name;
        EXPECT_EQ(EnvironmentText(env, EnvTextStyle::Vesk), c.veskText) << c.name;
        if (c.code != kEnvNone) {
            EXPECT_EQ(EnvironmentLine(env), std::string(c.shellText) + " detected.") << c.name;
            EXPECT_EQ(VeskEnvironmentLine(env), std::string("\xFE ") + c.veskText + " detected.") << c.name;
        }
    }
}

// The answer fires only when CX and DX carry these values along with AX 0x2B01, so a DESQview
// result proves detection passes them; the first recorded call shows this check comes before any
// other.
TEST(EnvironmentDetect, DesqviewCallCarriesItsSignature) {
    ScriptedProbe probe;
    probe.answers = {[](uint8_t n, const CpuRegs& in, CpuRegs& out) {
        if (n == 0x21 && in.ax == 0x2B01 && in.cx == 0x4445 && in.dx == 0x5351) {
            out.ax = 0x2B00;
            out.bx = 0x0228;
            return true;
        }
        return false;
    }};
    EXPECT_EQ(DetectEnvironment(probe).code, kEnvDesqview);
    ASSERT_FALSE(probe.calls.empty());
    EXPECT_EQ(probe.calls.front(), (std::pair<uint8_t, uint16_t>{0x21, 0x2B01}));
}

// For yielding, any DESQview reply counts, even 0x0200, which DetectEnvironment would not name.
// Windows enhanced mode follows from AL 3, while AL 0x00, 0x01, 0x80 or 0xFF gives neither a yield
// target nor any environment.
TEST(EnvironmentDetect, YieldTargetsOfTheMainLoop) {
    ScriptedProbe probe;
    // Any DESQview answer counts here, old versions too.
    probe.answers = {On(0x21, 0x2B01, [](CpuRegs& r) { r.ax = 0x2B00, r.bx = 0x0200; }),
                     On(0x2F, 0x1600, [](CpuRegs& r) { r.ax = 0x0003; })};
    const YieldTargets y = DetectYieldTargets(probe);
    EXPECT_TRUE(y.desqview);
    EXPECT_TRUE(y.windowsEnhanced);
    for (uint8_t al : {0x00, 0x01, 0x80, 0xFF}) {
        ScriptedProbe p;
        p.answers = {On(0x2F, 0x1600, [al](CpuRegs& r) { r.ax = al; })};
        EXPECT_FALSE(DetectYieldTargets(p).windowsEnhanced) << int(al);
        EXPECT_EQ(DetectEnvironment(p).code, kEnvNone) << int(al);
    }
}

// With a manual clock the release must advance it by exactly kTimeSliceMs, so the wait goes
// through the clock passed in.
TEST(EnvironmentDetect, ReleasingATimeSliceBlocksOnTheClock) {
    ManualClock clock;
    const uint64_t before = clock.MonotonicMs();
    ReleaseTimeSlice(clock);
    EXPECT_EQ(clock.MonotonicMs() - before, static_cast<uint64_t>(kTimeSliceMs));
}

// The Setup box is one row taller, so its bottom and OK row sit one lower. In every case the
// product line is at top+2 and the environment line at top+12, and the box spans columns 10 to 70.
TEST(AboutBox, TextsAndLayout) {
    const AboutBoxText& fm = WynFmAboutText();
    const AboutBoxText& setup = SetupAboutText();
    EXPECT_EQ(fm.title, "\xB9 About Wyn \xCC");
    EXPECT_EQ(setup.title, "\xB9 About Setup \xCC");
    EXPECT_EQ(fm.productLine, "The Kestral Shell  v0.05\xE0");
    EXPECT_EQ(setup.productLine, "Kestral Shell Configuration Utility v0.05\xE0");

    struct Case {
        const AboutBoxText* text;
        int rows, top, bottom, okRow;
    } cases[] = {
        {&fm, 25, 4, 20, 18}, {&setup, 25, 4, 21, 19}, {&fm, 43, 13, 29, 27}, {&fm, 50, 17, 33, 31},
    };
    for (const Case& c : cases) {
        const AboutBoxLayout l = LayoutAboutBox(*c.text, c.rows);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.bottom, c.bottom);
        EXPECT_EQ(l.okRow, c.okRow);
        EXPECT_EQ(l.productRow, c.top + 2);
        EXPECT_EQ(l.environmentRow, c.top + 12);
        EXPECT_EQ(l.left, 10);
        EXPECT_EQ(l.right, 70);
        EXPECT_EQ(l.titleCol, 11);
        EXPECT_EQ(l.okCol, 36);
    }
    // Further lines stay on rows top+4 .. top+10 and inside the centring width.
    for (const AboutBoxText* t : {&fm, &setup}) {
        EXPECT_LE(t->moreLines.size(), 7u);
        for (std::string_view line : t->moreLines) EXPECT_LE(line.size(), 59u);
    }
    // Centring uses columns 11 to 69, which is 59 wide: "abc" starts at 11 + (59 - 3) / 2 = 39,
    // and a line of 59 characters or more starts at the left edge, 11.
    EXPECT_EQ(CentredColumn("abc", 11, 69), 39);
    EXPECT_EQ(CentredColumn(std::string(59, 'x'), 11, 69), 11);
    EXPECT_EQ(CentredColumn(std::string(80, 'x'), 11, 69), 11);
}

}  // namespace
}  // namespace wyn
