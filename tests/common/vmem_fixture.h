// A headless host with emulated XMS, EMS and heap figures, a virtual memory over
// them, and a fatal error report whose program end only records the exit code.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ui/fatal_error.h"
#include "common/vmem.h"
#include "platform/clock.h"
#include "platform/mem/ems.h"
#include "platform/environment.h"
#include "platform/headless_console.h"
#include "platform/mem/heap_info.h"
#include "platform/host.h"
#include "platform/mem/xms.h"

namespace wyn::test {

// A private directory removed (with what is left in it) at the end.
class ScratchDir {
public:
    ScratchDir() {
        char tmpl[] = "/tmp/wyn-test-XXXXXX";
        path_ = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~ScratchDir() {
        for (const std::string& n : Names()) ::unlink((path_ + "/" + n).c_str());
        ::rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(path_.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }

private:
    std::string path_;
};

struct VmemHost {
    ManualClock clock;
    HeadlessConsole console{25, &clock};
    Environment env;
    ExtendedMemory xms;
    ExpandedMemory ems;
    HeapInfo heap;
    Host host{console, clock, env, nullptr, &xms, &ems, &heap};
    std::vector<int> exits;
    FatalErrors fatal{console, [this](int code) { exits.push_back(code); }};
    ScratchDir swapDir;
    std::unique_ptr<VirtualMemory> vm;

    VmemHost(bool xmsPresent, bool emsPresent) {
        xms.SetPresent(xmsPresent);
        ems.SetPresent(emsPresent);
        // Every fatal box is answered with Esc (the closed script gives Esc).
        console.SetCloseWhenEmpty(true);
        MakeVm();
    }
    void MakeVm() {
        vm.reset();
        vm = std::make_unique<VirtualMemory>(host, fatal);
        vm->SetSwapDir(swapDir.path());
    }
    std::string Row(int row) { return console.Video().RowText(row); }
};

}  // namespace wyn::test
