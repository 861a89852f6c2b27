// Which multitasking environment the program runs under, found once at start
// through a probe that answers the environment's interrupt calls, how the
// programs give up the processor while they wait, and the texts that name
// the environment. On this host the probe answers as plain DOS.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wyn {

class Clock;

enum EnvironmentCode : uint8_t {
    kEnvNone = 0,
    kEnvDesqview = 1,          // DESQview 2.26 or later
    kEnvTopView = 2,           // TopView or a compatible
    kEnvOs2 = 3,
    kEnvWindowsEnhanced = 4,   // Windows 3 in enhanced mode
    kEnvDoubleDos = 5,
    kEnvWindowsStandard = 6,   // Windows in real or standard mode
    kEnvTaskSwitcher = 7,
    kEnvMultiDos = 8,
    kEnvVmix = 9,
    kEnvWindowsNt = 10,
};

// The registers an interrupt call takes and returns.
struct CpuRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, es = 0;
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
};

class EnvironmentProbe {
public:
    virtual ~EnvironmentProbe() = default;
    // Issues software interrupt `number` with these registers; returns them as the handler left them.
    virtual CpuRegs Interrupt(uint8_t number, const CpuRegs& in) = 0;
    // The five bytes just before the entry point of the current INT 15h handler.
    virtual std::array<uint8_t, 5> BytesBeforeInt15Handler() = 0;
};

// The host's answers: DOS 5.0 with no multitasker, every other call left unanswered.
class HostEnvironmentProbe final : public EnvironmentProbe {
public:
    CpuRegs Interrupt(uint8_t number, const CpuRegs& in) override;
    std::array<uint8_t, 5> BytesBeforeInt15Handler() override { return {}; }
};

struct DetectedEnvironment {
    uint8_t code = kEnvNone;
    uint16_t version = 0;  // major in the high byte, minor in the low; 0 unknown
    uint8_t Major() const { return static_cast<uint8_t>(version >> 8); }
    uint8_t Minor() const { return static_cast<uint8_t>(version); }
};

// Tries the environments in their fixed order and takes the first found.
DetectedEnvironment DetectEnvironment(EnvironmentProbe& probe);

// The main loop's own release makes two tests of its own at start-up.
struct YieldTargets {
    bool desqview = false;
    bool windowsEnhanced = false;
};
YieldTargets DetectYieldTargets(EnvironmentProbe& probe);

// Gives up the rest of a time slice. No DOS multitasker exists on this host,
// so every environment is served the same way: the program blocks for a short
// slice instead of spinning.
constexpr int kTimeSliceMs = 10;
void ReleaseTimeSlice(Clock& clock);

// Which program the text is for: WynFM and SetupWyn word two texts differently from VESK.
enum class EnvTextStyle { Shell, Vesk };

// The description of the environment; empty for code 0.
std::string EnvironmentText(const DetectedEnvironment& env, EnvTextStyle style = EnvTextStyle::Shell);
// The text followed by " detected." (empty for code 0): the About boxes' line.
std::string EnvironmentLine(const DetectedEnvironment& env);
// VESK's banner line: "\xFE " + text + " detected." (empty for code 0).
std::string VeskEnvironmentLine(const DetectedEnvironment& env);

}  // namespace wyn
