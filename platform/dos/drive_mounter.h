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
};

}  // namespace wyn
