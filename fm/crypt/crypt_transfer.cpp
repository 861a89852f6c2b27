#include "fm/crypt/crypt_transfer.h"

#include <algorithm>

#include "common/crc32.h"
#include "common/secure_zero.h"
#include "fm/crypt/password.h"
#include "fm/crypt/written_data_check.h"
#include "platform/dos/dos.h"

namespace wyn {

int CryptTransfer::Io::ReadBack(std::span<uint8_t>) { return kDosInvalidFunction; }

CryptTransfer::CryptTransfer() = default;

CryptTransfer::~CryptTransfer() { End(); }

void CryptTransfer::Begin(Io& io, const Password& password) {
    io_ = &io;
    // The data key is the password in lower case; the ring is made from it directly.
    SetupKey(password.view(), key_, true);
    stream_ = std::make_unique<CipherStream>(key_);
    bytesRead_ = bytesWritten_ = 0;
    readCrc_ = writeCrc_ = 0xFFFFFFFFu;
    stopped_ = readFailed_ = writeFailed_ = copyDiffers_ = false;
    ioCode_ = 0;
}

void CryptTransfer::End() {
    stream_.reset();
    key_.Clear();
    SecureZero(block_.data(), block_.size());
    SecureZero(chunk_.data(), chunk_.size());
    io_ = nullptr;
}

CryptTransfer::Outcome CryptTransfer::Failure() const {
    if (stopped_) return Outcome::Stopped;
    if (readFailed_) return Outcome::ReadFailed;
    if (writeFailed_) return Outcome::WriteFailed;
    if (copyDiffers_) return Outcome::CopyDiffers;
    return Outcome::Done;
}

int32_t CryptTransfer::Fill(uint8_t* buffer, uint32_t count) {
    if (stopped_ || readFailed_) return stopped_ ? 0 : -1;
    if (!io_->Continue(encrypting_ ? bytesRead_ : bytesWritten_, total_)) {
        stopped_ = true;
        return 0;
    }
    size_t got = 0;
    if (int rc = io_->Read(std::span(buffer, count), got); rc != kDosOk) {
        readFailed_ = true;
        ioCode_ = rc;
        return -1;
    }
    readCrc_ = Crc32Update(std::span<const uint8_t>(buffer, got), readCrc_);
    bytesRead_ += got;
    return static_cast<int32_t>(got);
}

int32_t CryptTransfer::ReadBlock(uint8_t* buffer, uint32_t count) {
    if (encrypting_) return Fill(buffer, count);
    // Only the stored data is read, in the blocks it was enciphered in.
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(count, readLimit_));
    if (want == 0) return 0;
    const int32_t got = Fill(buffer, want);
    if (got > 0) {
        readLimit_ -= static_cast<uint32_t>(got);
        stream_->Apply(std::span(buffer, static_cast<size_t>(got)));
    }
    return got;
}

uint32_t CryptTransfer::WriteBlock(uint8_t* buffer, uint32_t count) {
    if (writeFailed_) return 0;
    if (encrypting_) stream_->Apply(std::span(buffer, count));
    if (int rc = io_->Write(std::span<const uint8_t>(buffer, count)); rc != kDosOk) {
        writeFailed_ = true;
        ioCode_ = rc;
        return 0;
    }
    writeCrc_ = Crc32Update(std::span<const uint8_t>(buffer, count), writeCrc_);
    bytesWritten_ += count;
    if (check_ != nullptr) check_->Add(std::span<const uint8_t>(buffer, count));
    return count;
}

void CryptTransfer::CopyBlocks() {
    // Many blocks per read and write: a system call per 10240 bytes costs more
    // than the cipher. Each block is still enciphered on its own, and Continue
    // still comes before each one, so Esc is seen as often as before.
    if (chunk_.empty()) chunk_.resize(kChunkBlocks * kBufferSize);
    // Each piece is read back as soon as it is written, while it is still in
    // the processor's cache, and the CRC of the written side is taken from what
    // came back: one pass over the data instead of a CRC in memory and a second
    // reading of the whole copy later. The cipher's own stream makes up the
    // rest of the check: the CRC of what was read back, with the stream's taken
    // out, must be the other side's.
    const bool readBack = io_->CanReadBack();
    uint32_t streamCrc = 0;
    for (;;) {
        const uint64_t want = encrypting_ ? chunk_.size() : std::min<uint64_t>(chunk_.size(), readLimit_);
        if (want == 0) break;
        if (!io_->Continue(encrypting_ ? bytesRead_ : bytesWritten_, total_)) {
            stopped_ = true;
            return;
        }
        size_t got = 0;
        if (int rc = io_->Read(std::span(chunk_.data(), static_cast<size_t>(want)), got); rc != kDosOk) {
            readFailed_ = true;
            ioCode_ = rc;
            return;
        }
        if (!encrypting_) readLimit_ -= got;
        for (size_t at = 0; at < got; at += kBufferSize) {
            if (at > 0 && !io_->Continue(encrypting_ ? bytesRead_ : bytesWritten_, total_)) {
                stopped_ = true;
                return;
            }
            const std::span<uint8_t> block(chunk_.data() + at, std::min(kBufferSize, got - at));
            // Either way the bytes read are CRCed as they come, and the bytes
            // written as they go or, read back, as they came back.
            readCrc_ = Crc32Update(block, readCrc_);
            stream_->Apply(block);
            if (readBack)
                streamCrc = stream_->StreamCrc(streamCrc, block.size());
            else
                writeCrc_ = Crc32Update(block, writeCrc_);
            bytesRead_ += block.size();
            bytesWritten_ += block.size();
        }
        if (got == 0) break;
        const std::span<uint8_t> piece(chunk_.data(), got);
        if (int rc = io_->Write(piece); rc != kDosOk) {
            writeFailed_ = true;
            ioCode_ = rc;
            return;
        }
        if (readBack) {
            if (int rc = io_->ReadBack(piece); rc != kDosOk) {
                copyDiffers_ = true;
                ioCode_ = rc;
                return;
            }
            writeCrc_ = Crc32Update(piece, writeCrc_);
        }
        if (got < want) break;
    }
    if (!readBack) return;
    if (writeCrc_ != (readCrc_ ^ streamCrc)) {
        copyDiffers_ = true;
        return;
    }
    writtenCheck_ = WrittenCheck::ReadBack;
}

CryptTransfer::Outcome CryptTransfer::Encrypt(Io& io, const Password& password, uint8_t method, uint32_t plainSize,
                                              CryptHeader& header) {
    encrypting_ = true;
    total_ = plainSize;
    Begin(io, password);
    header.method = method;
    header.passwordCheck = PasswordCheck(password.view());
    writtenCheck_ = WrittenCheck::None;
    if (method & kMethodCompressedBit) {
        WrittenDataCheck check(password.view(), plainSize);
        if (check.Running()) check_ = &check;
        uint32_t coded = 0;
        if (Compress(plainSize, coded)) header.storedSize = coded;
        if (check_ != nullptr && Failure() == Outcome::Done && bytesRead_ == plainSize)
            writtenCheck_ = check.Passed(readCrc_) ? WrittenCheck::Passed : WrittenCheck::Failed;
        check_ = nullptr;
    } else {
        CopyBlocks();
        header.storedSize = static_cast<uint32_t>(bytesWritten_);
    }
    header.plainSize = plainSize;
    header.plainCrc = readCrc_;
    header.storedCrc = writeCrc_;
    Outcome result = Failure();
    if (result == Outcome::Done && bytesRead_ != plainSize) result = Outcome::SourceChanged;
    End();
    return result;
}

CryptTransfer::Outcome CryptTransfer::Decrypt(Io& io, const Password& password, const CryptHeader& header) {
    encrypting_ = false;
    total_ = header.plainSize;
    readLimit_ = header.DataBytes();
    Begin(io, password);
    writtenCheck_ = WrittenCheck::None;
    bool decoded = true;
    if (header.Compressed()) {
        decoded = Decompress(header.plainSize);
        // What the decoder left unread still counts for the stored CRC.
        while (decoded && ReadBlock(block_.data(), static_cast<uint32_t>(block_.size())) > 0) {
        }
    } else {
        CopyBlocks();
    }
    Outcome result = Failure();
    if (result == Outcome::Done &&
        (!decoded || bytesRead_ != header.DataBytes() || readCrc_ != header.storedCrc ||
         bytesWritten_ != header.plainSize || writeCrc_ != header.plainCrc))
        result = Outcome::Damaged;
    End();
    return result;
}

CryptTransfer::Outcome CryptTransfer::CheckStored(Io& io, const CryptHeader& header) {
    io_ = &io;
    encrypting_ = false;
    total_ = header.DataBytes();
    readLimit_ = header.DataBytes();
    bytesRead_ = bytesWritten_ = 0;
    readCrc_ = 0xFFFFFFFFu;
    stopped_ = readFailed_ = writeFailed_ = false;
    ioCode_ = 0;
    if (chunk_.empty()) chunk_.resize(kChunkBlocks * kBufferSize);
    while (readLimit_ > 0) {
        // Continue counts the stored bytes read here: nothing is written.
        if (!io.Continue(bytesRead_, total_)) {
            stopped_ = true;
            break;
        }
        const auto want = static_cast<size_t>(std::min<uint64_t>(chunk_.size(), readLimit_));
        size_t got = 0;
        if (const int rc = io.Read(std::span(chunk_.data(), want), got); rc != kDosOk) {
            readFailed_ = true;
            ioCode_ = rc;
            break;
        }
        if (got == 0) break;
        readCrc_ = Crc32Update(std::span<const uint8_t>(chunk_.data(), got), readCrc_);
        bytesRead_ += got;
        readLimit_ -= got;
    }
    Outcome result = Failure();
    if (result == Outcome::Done && (bytesRead_ != header.DataBytes() || readCrc_ != header.storedCrc))
        result = Outcome::Damaged;
    io_ = nullptr;
    return result;
}

}  // namespace wyn
