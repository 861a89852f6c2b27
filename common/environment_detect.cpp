/*
 * Identifies the multitasking environment by issuing interrupt calls through a probe in a fixed
 * order; the first positive answer wins. The result is then turned into display text.
 * HostEnvironmentProbe answers a few calls, each with registers that make its test fail, and
 * returns every other call unchanged, which the other tests also read as absent. The version field
 * packs the major into the high byte and the minor into the low byte, which is how EnvironmentText
 * reads it.
 */
#include "common/environment_detect.h"

#include "platform/clock.h"
#include "platform/dos/dos.h"

namespace wyn {
namespace {

// Loads AX to DX from the arguments, leaves DI and ES zero, and issues the interrupt.
CpuRegs Call(EnvironmentProbe& p, uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    CpuRegs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    return p.Interrupt(number, r);
}

// An AL of 00h, 01h, 80h or FFh from INT 2Fh AX=1600h means no enhanced-mode Windows; any other AL
// is taken as the major version.
bool WindowsEnhancedAnswer(uint8_t al) { return !(al == 0x00 || al == 0x01 || al == 0x80 || al == 0xFF); }

}  // namespace

CpuRegs HostEnvironmentProbe::Interrupt(uint8_t number, const CpuRegs& in) {
    CpuRegs out = in;
    if (number == 0x21) {
        if (in.ah() == 0x30) {
            // AL gets the major and AH the minor, the order DetectEnvironment reads them back in.
            out.ax = static_cast<uint16_t>(Dos::kVersionMinor << 8 | Dos::kVersionMajor);
            out.bx = out.cx = 0;
        } else if (in.ax == 0x2B01) {
            out.ax = 0x2BFF;  // set date refuses the invalid date
        } else if (in.ah() == 0xF4) {
            out.ax = 0xF400;  // unknown function: AL 0
        }
    } else if (number == 0x15 && in.ax == 0) {
        out.ax = 0x8600;  // no such BIOS function
    }
    return out;
}

DetectedEnvironment DetectEnvironment(EnvironmentProbe& probe) {
    DetectedEnvironment env;

    const CpuRegs dv = Call(probe, 0x21, 0x2B01, 0, 0x4445, 0x5351);
    if (dv.al() != 0xFF && dv.bx >= 0x021A) return {kEnvDesqview, dv.bx};

    const CpuRegs tv = Call(probe, 0x15, 0x1022, 0);
    if (tv.bx != 0) {
        // Two BX answers carry no version. Otherwise BH and BL swap into major/minor order, so BX
        // 0302h becomes 0203h, shown as 2.3.
        const uint16_t v = (tv.bx == 0x0001 || tv.bx == 0x0A01)
                               ? 0
                               : static_cast<uint16_t>((tv.bx & 0xFF) << 8 | tv.bx >> 8);
        return {kEnvTopView, v};
    }

    const CpuRegs dosVersion = Call(probe, 0x21, 0x3000);
    const uint8_t dosMajor = dosVersion.al(), dosMinor = dosVersion.ah();
    // The version is (major*256+minor)/10. For example, DOS 20.10 gives 5130/10 = 513 = 0201h,
    // shown as 2.1.
    if (dosMajor == 20) return {kEnvOs2, static_cast<uint16_t>((dosMajor * 256 + dosMinor) / 10)};

    const CpuRegs win = Call(probe, 0x2F, 0x1600);
    if (WindowsEnhancedAnswer(win.al())) return {kEnvWindowsEnhanced, static_cast<uint16_t>(win.al() << 8 | win.ah())};

    const CpuRegs ddos = Call(probe, 0x21, 0xF400);
    if (ddos.al() == 1 || ddos.al() == 2) return {kEnvDoubleDos, 0};

    if (Call(probe, 0x2F, 0x4680).ax == 0) return {kEnvWindowsStandard, 0};

    CpuRegs sw;
    sw.ax = 0x4B02;
    sw = probe.Interrupt(0x2F, sw);
    // Counts as present when ES or DI is non-zero and AX came back cleared.
    if ((sw.es != 0 || sw.di != 0) && sw.ax == 0) return {kEnvTaskSwitcher, 0};

    const std::array<uint8_t, 5> sig = probe.BytesBeforeInt15Handler();
    if (sig == std::array<uint8_t, 5>{'M', 'D', 'O', 'S', '+'}) return {kEnvMultiDos, 0};

    const CpuRegs vmix = Call(probe, 0x15, 0x0000);
    if (vmix.dx == 0x0798) return {kEnvVmix, vmix.ax};

    // Major 30 is tested last, after every other environment has had its chance.
    if (dosMajor == 30) return {kEnvWindowsNt, 0};
    return env;
}

YieldTargets DetectYieldTargets(EnvironmentProbe& probe) {
    YieldTargets t;
    t.desqview = Call(probe, 0x21, 0x2B01, 0, 0x4445, 0x5351).al() != 0xFF;
    t.windowsEnhanced = WindowsEnhancedAnswer(Call(probe, 0x2F, 0x1600).al());
    return t;
}

void ReleaseTimeSlice(Clock& clock) { clock.Sleep(kTimeSliceMs); }

std::string EnvironmentText(const DetectedEnvironment& env, EnvTextStyle style) {
    const std::string version = std::to_string(env.Major()) + "." + std::to_string(env.Minor());
    const bool vesk = style == EnvTextStyle::Vesk;
    switch (env.code) {
    case kEnvDesqview: return "DESQview v" + version;
    case kEnvTopView:
        return env.version != 0 ? "TopView v" + version : "TaskView, DESQview 2.00-2.25, OmniView, or Compatible";
    case kEnvOs2: return "OS/2 v" + version;
    case kEnvWindowsEnhanced:
        // Only the minor of the Windows version is printed; the major always shows as 3.
        return "Windows v3." + std::to_string(env.Minor()) + (vesk ? " Enhanced Mode" : " in Enhanced Mode");
    case kEnvDoubleDos: return "DoubleDOS";
    case kEnvWindowsStandard: return "Windows 2.xx or 3.x in Real or Standard Mode";
    case kEnvTaskSwitcher: return vesk ? "DOS 5.0 Task Switcher or Compatible" : "DOS Task Switcher or Compatible";
    case kEnvMultiDos: return "MultiDos Plus";
    case kEnvVmix: return "VMiX v" + version;
    case kEnvWindowsNt: return "Windows NT";
    default: return {};
    }
}

std::string EnvironmentLine(const DetectedEnvironment& env) {
    if (env.code == kEnvNone) return {};
    return EnvironmentText(env, EnvTextStyle::Shell) + " detected.";
}

std::string VeskEnvironmentLine(const DetectedEnvironment& env) {
    if (env.code == kEnvNone) return {};
    return "\xFE " + EnvironmentText(env, EnvTextStyle::Vesk) + " detected.";
}

}  // namespace wyn
