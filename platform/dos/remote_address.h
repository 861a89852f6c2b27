// The address of a remote drive as the drive map names it:
// ssh://[user@]host[:port]/path (sftp:// is the same). Parsed strictly, since the
// parts become arguments of ssh: a host or user that could be taken for an
// option, or that holds characters no host or account name has, is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wyn {

struct RemoteAddress {
    std::string user;  // "" for ssh's own choice (~/.ssh/config, the local name)
    std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
    int port = 0;      // 0 for ssh's own choice
    std::string path;  // the remote directory: "/srv/x", or "" for the login's home

    // "user@host:path" as sshfs takes it (IPv6 in brackets; "" path = home).
    std::string SshfsSource() const;
    // "ann@nas" or "nas", for the drive list and messages.
    std::string Display() const;
    // The address written out again in its one canonical form, so two spellings of
    // one place share a mount.
    std::string Canonical() const;
};

// True when the text is meant as a remote drive (an ssh:// or sftp:// address).
bool LooksRemote(std::string_view text);
// nullopt for anything malformed or unsafe. A path of "/~" or "/~/dir" is the home
// directory (or a directory below it).
std::optional<RemoteAddress> ParseRemoteAddress(std::string_view text);

}  // namespace wyn
