#include "platform/dos/dos_host_name.h"

#include "platform/dos/dos_charset.h"

namespace wyn {

bool HostNameDiffers(const DosDirEntry& e) { return !e.hostName.empty() && HostTextFromCp437(e.name) != e.hostName; }

std::string DifferingHostName(const Dos& dos, std::string_view path) {
    DosDirEntry e;
    if (dos.GetEntry(path, e) != kDosOk || !HostNameDiffers(e)) return {};
    return e.hostName;
}

}  // namespace wyn
