// Who makes a remote drive's files reachable. Dos asks it the first time a remote
// drive is used; until it has answered with a host directory, the drive is not
// ready and nothing is read from or written to the empty folder it will sit on.
#pragma once

#include <string>

#include "platform/dos/dos_code.h"
#include "platform/dos/remote_address.h"

namespace wyn {

class DriveMounter {
public:
    virtual ~DriveMounter() = default;
    // Mounts the drive (or finds it mounted already). On success hostRoot is the host
    // directory that holds the remote directory; otherwise a DOS code, and the mounter
    // has told the user why.
    [[nodiscard]] virtual DosCode Mount(char letter, const RemoteAddress& address, std::string& hostRoot) = 0;
    // Whether what Mount gave is still mounted (asked when its root no longer looks
    // the same): a mount that went away behind our back, unmounted by hand say,
    // leaves an empty local folder that must never take the drive's files.
    virtual bool StillMounted(const std::string& hostRoot) { return !hostRoot.empty(); }
};

}  // namespace wyn
