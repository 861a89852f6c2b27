#include "platform/dos/dos_host_name.h"

#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_names.h"

namespace wyn {

bool HostNameDiffers(const DosDirEntry& e) { return !e.hostName.empty() && HostNameDiffers(e.name, e.hostName); }

bool HostNameDiffers(std::string_view dosName, std::string_view hostName) {
    // A valid 8.3 name is its own DOS name whatever case the list shows it in.
    return !hostName.empty() && !DosNamesEqual(HostTextFromCp437(dosName), hostName);
}

std::string DifferingHostName(const Dos& dos, std::string_view path) {
    DosDirEntry e;
    if (dos.GetEntry(path, e) != kDosOk || !HostNameDiffers(e)) return {};
    return e.hostName;
}

}  // namespace wyn
