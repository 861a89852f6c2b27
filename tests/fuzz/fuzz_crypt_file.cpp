// Fuzz target: an encrypted file from outside. The header readers
// (IsEncryptedFile, PasswordMatches) run on the bytes as a real file, and the
// decryption runs on them whatever the password check says, in memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "fm/crypt/crypt_probe.h"
#include "fm/crypt/crypt_transfer.h"
#include "fm/crypt/password.h"
#include "platform/dos/dos.h"

namespace {

// Feeds the decryption the bytes after the header and counts what it writes instead of keeping it.
class MemoryIo : public wyn::CryptTransfer::Io {
public:
    MemoryIo(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t written = 0;
    wyn::DosCode Read(std::span<uint8_t> buffer, size_t& got) override {
        // got is the smaller of the buffer and the bytes left: with 10 bytes and a 4-byte buffer
        // the reads give 4, 4, 2, then 0 with kDosOk.
        got = buffer.size() < size_ - pos_ ? buffer.size() : size_ - pos_;
        if (got > 0) std::memcpy(buffer.data(), data_ + pos_, got);
        pos_ += got;
        return wyn::kDosOk;
    }
    wyn::DosCode Write(std::span<const uint8_t> bytes) override {
        written += bytes.size();
        return wyn::kDosOk;
    }
    // Never asks to stop, so Decrypt runs to its own end.
    bool Continue(uint64_t, uint64_t) override { return true; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// One private folder for the whole run, mapped as drive C:, removed at exit.
struct RunFolder {
    std::string path;
    RunFolder() {
        char tmpl[] = "/tmp/wyn_fuzz_crypt_XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (made == nullptr) std::abort();
        path = made;
    }
    // Only input.bin is unlinked; rmdir fails if anything else was left in the folder.
    ~RunFolder() {
        unlink((path + "/input.bin").c_str());
        rmdir(path.c_str());
    }
};

const std::string& FolderForRun() {
    // A function-local static: made on the first call, destroyed at exit.
    static const RunFolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    const std::string& dir = FolderForRun();
    // The header readers take a DOS path, so each input is written to disk first.
    FILE* f = std::fopen((dir + "/input.bin").c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    Dos dos({{'C', dir}}, dir);
    const bool encrypted = IsEncryptedFile(dos, "C:\\INPUT.BIN");
    const bool matches = PasswordMatches(dos, "Secret", "C:\\INPUT.BIN");
    if (matches && !encrypted) std::abort();
    // The check on the file must agree with decoding the header straight from memory.
    if (encrypted != (size >= kCryptHeaderSize &&
                      DecodeCryptHeader(std::span<const uint8_t, kCryptHeaderSize>(data, kCryptHeaderSize))
                          .Recognised()))
        std::abort();
    if (size < kCryptHeaderSize) return 0;

    const CryptHeader header = DecodeCryptHeader(std::span<const uint8_t, kCryptHeaderSize>(data, kCryptHeaderSize));
    MemoryIo io(data + kCryptHeaderSize, size - kCryptHeaderSize);
    CryptTransfer transfer;
    const Password password("Secret");
    const auto outcome = transfer.Decrypt(io, password, header);
    // Done must mean exactly the plain size the header states was written.
    if (outcome == CryptTransfer::Outcome::Done && io.written != header.plainSize) std::abort();
    // Output is capped at 480 bytes per input byte plus 60, whatever the header claims: a 100-byte
    // input may write at most 48060.
    if (io.written > static_cast<uint64_t>(size) * 8 * 60 + 60) std::abort();
    return 0;
}
