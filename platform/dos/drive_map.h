// Drive letters mapped to host directories, each with its own current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/remote_address.h"

namespace wyn {

class DriveMap {
public:
    struct Drive {
        char letter = 'C';
        std::string root;  // absolute host directory, no trailing slash except "/"
        std::string cwd;   // DOS directory below the root, "DIR\SUB" ("" at the root)
        bool listed = true;  // false: reachable by its letter, yet in no list of drives
        // A remote drive: where it is. Its root stays "" until it is mounted, and a
        // failed mount is not tried again until the user picks the drive.
        std::optional<RemoteAddress> remote;
        bool mountFailed = false;
        uint64_t mountDevice = 0;  // the device its root was on once mounted
    };

    // Letters are upper-cased; relative roots and repeated letters are dropped (first wins).
    explicit DriveMap(const std::vector<Dos::Drive>& drives);

    // "C=/home/ann;D=/mnt/usb;R=ssh://ann@nas/srv;Z=/"; malformed entries are skipped.
    static std::vector<Dos::Drive> Parse(std::string_view mapText);
    // C: = home, Z: = /.
    static std::vector<Dos::Drive> Defaults(const std::string& home);
    // The user's home: $HOME when set and absolute, else the password entry, else "/".
    static std::string HomeDirectory(const std::optional<std::string>& homeVar);

    const Drive* Find(char letter) const;
    Drive* Find(char letter);
    std::vector<char> Letters() const;  // the listed drives
    // Maps the highest free letter to a host directory without listing it; 0 when every letter is taken.
    char AddUnlisted(std::string_view hostRoot);
    bool Empty() const { return drives_.empty(); }

    char current = 'C';

    // The drive whose root is the longest leading part of a host path, and the rest of the
    // path below that root ("" at the root, else "a/b").
    std::optional<std::pair<char, std::string>> Locate(std::string_view hostPath) const;

private:
    std::vector<Drive> drives_;
};

// Host path helpers.
std::string JoinHostPath(std::string_view dir, std::string_view name);
// The directory part of a host path ("." without one, "/" for the root's entries) and its last part.
std::string HostParent(const std::string& host);
std::string HostBaseName(const std::string& host);
// Removes repeated and trailing slashes ("/" stays).
std::string NormalizeHostPath(std::string_view p);

}  // namespace wyn
