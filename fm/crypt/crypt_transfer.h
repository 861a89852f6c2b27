// The data of one file through the cipher (and, for Quick w/Compress, the
// codec), in either direction, between a byte source and a byte sink. It fills
// or checks the header fields that describe the data: sizes, both CRCs, the
// method and the password check. Files, windows and keys stay with the caller.
//
// Asked to compress, it compresses only where that pays: data the codec cannot
// shrink (photos, archives, anything already compressed) is stored without
// compression, as the method byte of each file allows, so it is never stored
// larger than without, nor passed through the codec for nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fm/crypt/cipher.h"
#include "fm/crypt/crypt_header.h"
#include "fm/crypt/lzhuf.h"
#include "platform/dos/dos_code.h"

namespace wyn {

class Password;

class CryptTransfer : private CodecStream {
public:
    class Io {
    public:
        virtual ~Io() = default;
        // Up to buffer.size() bytes; fewer only at the end. Returns a DOS code.
        virtual DosCode Read(std::span<uint8_t> buffer, size_t& got) = 0;
        // All of data, or a DOS code.
        virtual DosCode Write(std::span<const uint8_t> data) = 0;
        // Before each block: bytes done of total (read when encrypting, written
        // when decrypting). False stops the transfer (Esc).
        virtual bool Continue(uint64_t done, uint64_t total) = 0;
        // Whether the sink can give back what was written to it. Where it cannot,
        // the caller must check the whole copy once the transfer is over.
        virtual bool CanReadBack() const { return false; }
        // Fills `into` with the last into.size() bytes written, as the sink now
        // holds them, and leaves the sink where it was. Returns a DOS code.
        virtual DosCode ReadBack(std::span<uint8_t> into);
        // Back to where the transfer began: the source read again from its
        // first byte, the sink emptied of everything written to it since.
        // Returns a DOS code.
        virtual DosCode Restart();
    };

    enum class Outcome : uint8_t {
        Done,
        Stopped,        // Continue said no
        ReadFailed,     // the source gave an error (IoCode says which)
        WriteFailed,    // the sink refused bytes (IoCode says which)
        SourceChanged,  // encrypting: the source did not hold the size it was given
        Damaged,        // decrypting: sizes or CRCs differ from the header, or the codec found bad data
        CopyDiffers,    // the sink gave back other bytes than were written to it, or none (IoCode)
    };

    CryptTransfer();
    ~CryptTransfer() override;

    // Reads plainSize bytes from io and writes the stored data. Sets the method,
    // password check, CRCs and sizes of header; leaves attributes and stamp alone.
    // Asked to compress, the method set is Quick where compressing would not
    // make the stored data smaller.
    Outcome Encrypt(Io& io, const Password& password, uint8_t method, uint32_t plainSize, CryptHeader& header);
    // Reads the stored data (the bytes after the header) from io and writes the
    // plain data. Every stored byte is read, and the stored size and CRC, the
    // plain size and CRC must all agree with the header.
    Outcome Decrypt(Io& io, const Password& password, const CryptHeader& header);

    // Encrypting with compression, the stored data is deciphered and decoded
    // again on a second thread as it is written, where one can be started.
    // Without compression (either way) each piece written is read back from the
    // sink at once, where it can be.
    enum class WrittenCheck : uint8_t {
        None,     // not done: the copy must be decoded again from the disk
        Passed,   // the bytes written give back the plain size and CRC
        Failed,
        ReadBack, // every byte was read back from the sink and its CRC taken from
                  // what came back, which deciphers to the other side's CRC
    };
    WrittenCheck WrittenDataChecked() const { return writtenCheck_; }
    // Reads the stored data from io and compares its size and CRC with the
    // header's, deciphering and decoding nothing (after WrittenCheck::Passed).
    Outcome CheckStored(Io& io, const CryptHeader& header);

    // The DOS code behind ReadFailed or WriteFailed.
    DosCode IoCode() const { return ioCode_; }
    uint64_t BytesRead() const { return bytesRead_; }
    uint64_t BytesWritten() const { return bytesWritten_; }

private:
    int32_t ReadBlock(uint8_t* buffer, uint32_t count) override;
    uint32_t WriteBlock(uint8_t* buffer, uint32_t count) override;

    void Begin(Io& io, const Password& password);
    void End();
    // The source's bytes in order: first those held from the sample, then io's.
    DosCode ReadSource(std::span<uint8_t> buffer, size_t& got);
    void DropHeld();
    // Reads the first bytes of the source and codes them in memory: whether
    // compressing the file looks worth it. The bytes are held and read again
    // from memory. False on a read error (readFailed_ is set).
    bool SampleCompresses(bool& worthIt);
    // Encrypting with compression: the data through the codec. False (nothing
    // failed) where compressing stopped because it would not pay.
    bool CompressAll(const Password& password, uint32_t plainSize, CryptHeader& header);
    // Compressing, before out stored bytes in all are written: whether the
    // data still looks worth compressing.
    bool StillWorthIt(uint64_t out);
    int32_t Fill(uint8_t* buffer, uint32_t count);
    // Quick: the data from io through the cipher back to io, block by block, until
    // the end (or the stored size) or a failure.
    void CopyBlocks();
    Outcome Failure() const;

    Io* io_ = nullptr;
    bool encrypting_ = true;
    CipherKey key_;
    std::unique_ptr<CipherStream> stream_;
    uint64_t bytesRead_ = 0, bytesWritten_ = 0;
    uint64_t total_ = 0;      // for Continue: the plain size
    uint64_t readLimit_ = 0;  // decrypting: stored bytes left to read
    uint32_t readCrc_ = 0, writeCrc_ = 0;
    bool stopped_ = false, readFailed_ = false, writeFailed_ = false, copyDiffers_ = false;
    // Compressing: whether it still pays, judged at the end of each span of
    // input from what the span coded to (where it began: bytes coded, and the
    // bytes their codes took).
    bool watchingWorth_ = false, notWorthIt_ = false;
    uint64_t spanIn_ = 0, spanOut_ = 0;
    // The sample's bytes, read from the source before the rest of it.
    std::vector<uint8_t> held_;
    size_t heldAt_ = 0;
    DosCode ioCode_ = kDosOk;
    std::array<uint8_t, kBufferSize> block_{};
    // Quick moves this many cipher blocks per read and write: enough to make
    // the calls few, few enough that a piece is still in the processor's cache
    // when it is read back.
    static constexpr size_t kChunkBlocks = 25;
    std::vector<uint8_t> chunk_;
    class WrittenDataCheck* check_ = nullptr;  // while compressing, where it runs
    WrittenCheck writtenCheck_ = WrittenCheck::None;
};

}  // namespace wyn
