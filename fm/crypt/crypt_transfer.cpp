#include "fm/crypt/crypt_transfer.h"

#include <algorithm>

#include "common/crc32.h"
#include "common/secure_zero.h"
#include "fm/crypt/password.h"
#include "fm/crypt/written_data_check.h"
#include "platform/dos/dos.h"

namespace wyn {
namespace {

// How much of a file is coded first to see whether compressing it pays: a few
// blocks, little beside coding a file worth compressing, enough for the
// coder's adaptive tables to settle.
constexpr size_t kCompressionSampleBytes = 64 * 1024;
// A sample that codes to more than this share of its size (percent) is data
// compressed already: the little the rest might save is not worth the codec's
// time, many times Quick's. The same holds for a file whose stored size, seen
// from how its latest span coded, would come to more than this share.
constexpr uint64_t kCompressionWorthItPercent = 97;
// A file's compression is judged again after each span of this much input:
// long enough that a short stretch of other data within a file does not
// decide for all of it.
constexpr uint64_t kCompressionSpanBytes = 512 * 1024;

// The codec over a sample in memory, counting the coded bytes and keeping none.
class SampleCoder final : private CodecStream {
public:
    explicit SampleCoder(std::span<const uint8_t> sample) : sample_(sample) {}
    // The stream's size, length prefix included.
    uint64_t CodedSize() {
        uint32_t coded = 0;
        (void)Compress(static_cast<uint32_t>(sample_.size()), coded);  // memory neither fails nor refuses
        return BytesOut();
    }

private:
    int32_t ReadBlock(uint8_t* buffer, uint32_t count) override {
        const size_t n = std::min<size_t>(count, sample_.size() - at_);
        std::copy_n(sample_.data() + at_, n, buffer);
        at_ += n;
        return static_cast<int32_t>(n);
    }
    uint32_t WriteBlock(uint8_t*, uint32_t count) override { return count; }

    std::span<const uint8_t> sample_;
    size_t at_ = 0;
};

}  // namespace

DosCode CryptTransfer::Io::ReadBack(std::span<uint8_t>) { return kDosInvalidFunction; }
DosCode CryptTransfer::Io::Restart() { return kDosInvalidFunction; }

CryptTransfer::CryptTransfer() = default;

CryptTransfer::~CryptTransfer() { End(); }

void CryptTransfer::Begin(Io& io, const Password& password) {
    io_ = &io;
    // The data key is the password in lower case; the ring is made from it directly.
    SetupKey(password.view(), key_, true);
    stream_ = std::make_unique<CipherStream>(key_);
    bytesRead_ = bytesWritten_ = 0;
    readCrc_ = writeCrc_ = 0xFFFFFFFFu;
    stopped_ = readFailed_ = writeFailed_ = copyDiffers_ = watchingWorth_ = notWorthIt_ = false;
    ioCode_ = kDosOk;
}

void CryptTransfer::End() {
    stream_.reset();
    key_.Clear();
    SecureZero(block_.data(), block_.size());
    SecureZero(chunk_.data(), chunk_.size());
    DropHeld();
    io_ = nullptr;
}

void CryptTransfer::DropHeld() {
    SecureZero(held_.data(), held_.size());
    held_.clear();
    heldAt_ = 0;
}

DosCode CryptTransfer::ReadSource(std::span<uint8_t> buffer, size_t& got) {
    got = std::min(buffer.size(), held_.size() - heldAt_);
    std::copy_n(held_.data() + heldAt_, got, buffer.data());
    heldAt_ += got;
    if (got == buffer.size()) return kDosOk;
    size_t more = 0;
    const DosCode rc = io_->Read(buffer.subspan(got), more);
    got += more;
    return rc;
}

bool CryptTransfer::SampleCompresses(bool& worthIt) {
    held_.resize(kCompressionSampleBytes);
    size_t got = 0;
    if (const DosCode rc = io_->Read(held_, got); rc != kDosOk) {
        readFailed_ = true;
        ioCode_ = rc;
        return false;
    }
    held_.resize(got);
    heldAt_ = 0;
    const uint64_t coded = SampleCoder(held_).CodedSize();
    // A sample that is the whole file says exactly what compressing it gives.
    if (got < kCompressionSampleBytes)
        worthIt = coded < got;
    else
        worthIt = coded * 100 <= uint64_t{got} * kCompressionWorthItPercent;
    return true;
}

bool CryptTransfer::CompressAll(const Password& password, uint32_t plainSize, CryptHeader& header) {
    WrittenDataCheck check(password.view(), plainSize);
    if (check.Running()) check_ = &check;
    watchingWorth_ = true;
    spanIn_ = 0;
    spanOut_ = kCodecPrefixSize;
    uint32_t coded = 0;
    if (Compress(plainSize, coded)) header.storedSize = coded;
    watchingWorth_ = false;
    check_ = nullptr;
    if (notWorthIt_) return false;
    if (check.Running() && Failure() == Outcome::Done && bytesRead_ == plainSize)
        writtenCheck_ = check.Passed(readCrc_) ? WrittenCheck::Passed : WrittenCheck::Failed;
    return true;
}

bool CryptTransfer::StillWorthIt(uint64_t out) {
    // Never stored larger than without compression.
    if (out >= total_) return false;
    const uint64_t in = BytesCoded();
    if (in - spanIn_ < kCompressionSpanBytes || in >= total_) return true;
    // The rest of the file is taken to code as the span just ended did: data
    // that stopped compressing (an archive after its text header, a video
    // after its index) is not run through the codec to its end for nothing.
    const uint64_t coded = out + CodedBytesHeld();
    const uint64_t projected = coded + (total_ - in) * (coded - spanOut_) / (in - spanIn_);
    spanIn_ = in;
    spanOut_ = coded;
    return projected * 100 <= total_ * kCompressionWorthItPercent;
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
    if (DosCode rc = ReadSource(std::span(buffer, count), got); rc != kDosOk) {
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
    if (writeFailed_ || notWorthIt_) return 0;
    if (watchingWorth_ && !StillWorthIt(bytesWritten_ + count)) {
        // The codec stops at a refused write; nothing has failed.
        notWorthIt_ = true;
        return 0;
    }
    if (encrypting_) stream_->Apply(std::span(buffer, count));
    if (DosCode rc = io_->Write(std::span<const uint8_t>(buffer, count)); rc != kDosOk) {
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
        if (DosCode rc = ReadSource(std::span(chunk_.data(), static_cast<size_t>(want)), got); rc != kDosOk) {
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
        if (DosCode rc = io_->Write(piece); rc != kDosOk) {
            writeFailed_ = true;
            ioCode_ = rc;
            return;
        }
        if (readBack) {
            if (DosCode rc = io_->ReadBack(piece); rc != kDosOk) {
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
    bool compressed = false;
    if (method & kMethodCompressedBit) {
        bool worthIt = false;
        if (SampleCompresses(worthIt) && worthIt) {
            compressed = CompressAll(password, plainSize, header);
            // Compressing did not pay after all: the file is stored as Quick
            // stores it, from the start.
            if (!compressed) {
                DropHeld();
                Begin(io, password);
                if (const DosCode rc = io.Restart(); rc != kDosOk) {
                    writeFailed_ = true;
                    ioCode_ = rc;
                }
            }
        }
        if (!compressed) header.method = kMethodQuick;
    }
    if (!compressed && Failure() == Outcome::Done) {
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
    ioCode_ = kDosOk;
    if (chunk_.empty()) chunk_.resize(kChunkBlocks * kBufferSize);
    while (readLimit_ > 0) {
        // Continue counts the stored bytes read here: nothing is written.
        if (!io.Continue(bytesRead_, total_)) {
            stopped_ = true;
            break;
        }
        const auto want = static_cast<size_t>(std::min<uint64_t>(chunk_.size(), readLimit_));
        size_t got = 0;
        if (const DosCode rc = io.Read(std::span(chunk_.data(), want), got); rc != kDosOk) {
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
