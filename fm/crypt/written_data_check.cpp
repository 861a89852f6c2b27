/*
 * Checks a written copy while it is being written. Add gathers the writer's blocks into chunks and
 * queues them. A second thread deciphers each chunk block by block, decompresses it through
 * ReadBlock and WriteBlock, and keeps a count and a CRC of the output. Passed is called once at
 * the end and joins the thread; the destructor abandons an unfinished check. When Running() is
 * false, Add does nothing and Passed returns false.
 */
#include "fm/crypt/written_data_check.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "common/crc32.h"
#include "common/secure_zero.h"

namespace wyn {

WrittenDataCheck::WrittenDataCheck(std::string_view password, uint32_t plainSize) : plainSize_(plainSize) {
    SetupKey(password, key_, true);
    cipher_ = std::make_unique<CipherStream>(key_);
    try {
        // The thread starts only after the key and the cipher are set up, because Run deciphers
        // with them.
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No second thread to be had: the caller checks the copy the slow way.
    }
}

WrittenDataCheck::~WrittenDataCheck() {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            // Both flags wake each wait: Hand stops waiting for room, and ReadBlock returns -1,
            // which ends Run's loop.
            abandoned_ = true;
            ended_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    SecureZero(filling_.data(), filling_.size());
    SecureZero(reading_.bytes.data(), reading_.bytes.size());
    for (Chunk& c : waiting_) SecureZero(c.bytes.data(), c.bytes.size());
}

void WrittenDataCheck::Hand(std::vector<uint8_t>&& bytes) {
    // fillingBlocks_ holds each block's end offset within the chunk. A moved-from vector is left
    // in an unspecified state, hence the clear.
    Chunk chunk{std::move(bytes), std::move(fillingBlocks_)};
    fillingBlocks_.clear();
    std::unique_lock lock(mutex_);
    // The writer is blocked while kMostWaiting chunks wait, so at most that many are held at once.
    changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting || abandoned_; });
    waiting_.push_back(std::move(chunk));
    lock.unlock();
    changed_.notify_all();
}

void WrittenDataCheck::Add(std::span<const uint8_t> block) {
    if (!Running() || block.empty()) return;
    if (filling_.empty()) filling_.reserve(kChunkBlocks * CodecStream::kBufferSize);
    filling_.insert(filling_.end(), block.begin(), block.end());
    fillingBlocks_.push_back(filling_.size());
    if (fillingBlocks_.size() == kChunkBlocks) {
        Hand(std::move(filling_));
        filling_.clear();
    }
}

bool WrittenDataCheck::Passed(uint32_t plainCrc) {
    if (!Running()) return false;
    // The last, partly filled chunk is handed over before the end is announced, so the thread
    // decodes every byte.
    if (!filling_.empty()) Hand(std::move(filling_));
    filling_.clear();
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    thread_.join();
    // The check passes only if the decoder finished, gave exactly plainSize_ bytes, and their CRC
    // matches plainCrc.
    return decoded_ && decodedBytes_ == plainSize_ && crc_ == plainCrc;
}

int32_t WrittenDataCheck::ReadBlock(uint8_t* buffer, uint32_t count) {
    while (readAt_ == reading_.bytes.size()) {
        // The chunk just used is zeroed before the next one replaces it.
        SecureZero(reading_.bytes.data(), reading_.bytes.size());
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !waiting_.empty() || ended_; });
        if (abandoned_) return -1;
        // If the input has ended with nothing left, returning 0 tells the decoder the input is
        // over.
        if (waiting_.empty()) return 0;
        reading_ = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        changed_.notify_all();
        readAt_ = 0;
        // Each block was enciphered on its own.
        size_t start = 0;
        for (const size_t end : reading_.blockEnds) {
            // Blocks of 100 and 50 bytes give ends 100 and 150: bytes 0-99 are deciphered first,
            // then bytes 100-149.
            cipher_->Apply(std::span(reading_.bytes.data() + start, end - start));
            start = end;
        }
    }
    const size_t n = std::min<size_t>(count, reading_.bytes.size() - readAt_);
    std::memcpy(buffer, reading_.bytes.data() + readAt_, n);
    readAt_ += n;
    return static_cast<int32_t>(n);
}

uint32_t WrittenDataCheck::WriteBlock(uint8_t* buffer, uint32_t count) {
    // The decoder's output is only counted and checksummed, never kept.
    crc_ = Crc32Update(std::span<const uint8_t>(buffer, count), crc_);
    decodedBytes_ += count;
    return count;
}

void WrittenDataCheck::Run() {
    decoded_ = Decompress(plainSize_);
    // The writer goes on handing blocks until it is done (or the decoder gave
    // up early on a damaged stream): take them all, as a reader of the file
    // would read the bytes past the codes.
    uint8_t rest[1024];
    while (ReadBlock(rest, sizeof rest) > 0) {
    }
}

}  // namespace wyn
