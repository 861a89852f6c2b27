// Looking at a file's first 135 bytes: is it an encrypted file of ours, and
// does a password pass its check.
#pragma once

#include <string_view>

#include "fm/crypt/crypt_header.h"
#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;

// Reads and deciphers the header of the file at path. 0 when 135 bytes were
// read, a DOS code otherwise (kDosReadPastEnd for a shorter file).
DosCode ReadCryptHeader(const Dos& dos, std::string_view path, CryptHeader& out);

// The header carries our check words.
bool IsEncryptedFile(const Dos& dos, std::string_view path);
// As IsEncryptedFile, and the password as typed passes the header's check.
bool PasswordMatches(const Dos& dos, std::string_view password, std::string_view path);

// The same tests on a header already read (no file involved).
bool HeaderPasswordMatches(const CryptHeader& header, std::string_view password);

}  // namespace wyn
