/*
 * Reads a file's first bytes as a crypt header to tell whether it is encrypted and whether a
 * password passes its check. Each path-based test opens the file afresh through ReadCryptHeader,
 * while HeaderPasswordMatches works on a header already read.
 */
#include "fm/crypt/crypt_probe.h"

#include "platform/dos/dos.h"

namespace wyn {

DosCode ReadCryptHeader(const Dos& dos, std::string_view path, CryptHeader& out) {
    DosFile file;
    if (DosCode rc = dos.Open(dos.ExpandPath(path), DosOpenMode::Read, file); rc != kDosOk) return rc;
    CryptHeaderImage image{};
    size_t got = 0;
    if (DosCode rc = file.Read(image.data(), image.size(), got); rc != kDosOk) return rc;
    // A file shorter than the header is an error, so a partial header is never decoded.
    if (got != image.size()) return kDosReadPastEnd;
    out = DecodeCryptHeader(image);
    return kDosOk;
}

bool IsEncryptedFile(const Dos& dos, std::string_view path) {
    CryptHeader h;
    return ReadCryptHeader(dos, path, h) == kDosOk && h.Recognised();
}

bool HeaderPasswordMatches(const CryptHeader& header, std::string_view password) {
    return header.Recognised() && header.passwordCheck == PasswordCheck(password);
}

bool PasswordMatches(const Dos& dos, std::string_view password, std::string_view path) {
    CryptHeader h;
    return ReadCryptHeader(dos, path, h) == kDosOk && HeaderPasswordMatches(h, password);
}

}  // namespace wyn
