// Deciphers and decodes compressed stored data on a second thread while the
// rest is still being compressed and written, so the check that the copy
// decodes to the plain text costs no time of its own. What is checked here
// are the very bytes handed to the disk; the read-back then only has to show
// that the disk holds those bytes (their size and CRC).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "fm/crypt/cipher.h"
#include "fm/crypt/lzhuf.h"

namespace wyn {

class WrittenDataCheck final : private CodecStream {
public:
    // The data key is the password in lower case, as the writer's.
    WrittenDataCheck(std::string_view password, uint32_t plainSize);
    // Stops a check that has not been finished and waits for its thread.
    ~WrittenDataCheck() override;
    WrittenDataCheck(const WrittenDataCheck&) = delete;
    WrittenDataCheck& operator=(const WrittenDataCheck&) = delete;

    // Whether the second thread could be started; without it nothing is checked.
    bool Running() const { return thread_.joinable(); }
    // The next block of stored data as it was written: enciphered on its own,
    // as every block is. Waits while the checker is far behind.
    void Add(std::span<const uint8_t> block);
    // After the last block: whether the blocks deciphered and decoded to the
    // plain size with plainCrc, the whole stream read.
    bool Passed(uint32_t plainCrc);

private:
    int32_t ReadBlock(uint8_t* buffer, uint32_t count) override;
    uint32_t WriteBlock(uint8_t* buffer, uint32_t count) override;
    void Run();
    void Hand(std::vector<uint8_t>&& chunk);

    // Blocks are passed on in chunks of this many, and so many chunks may wait.
    static constexpr size_t kChunkBlocks = 64;
    static constexpr size_t kMostWaiting = 8;

    const uint32_t plainSize_;
    CipherKey key_;
    std::unique_ptr<CipherStream> cipher_;

    // Filled by the writer's thread.
    std::vector<uint8_t> filling_;
    std::vector<size_t> fillingBlocks_;  // where each block of filling_ ends

    // Shared, under mutex_.
    struct Chunk {
        std::vector<uint8_t> bytes;
        std::vector<size_t> blockEnds;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> waiting_;
    bool ended_ = false;      // no more blocks will come
    bool abandoned_ = false;  // the result is no longer wanted

    // The checker's thread only.
    Chunk reading_;
    size_t readAt_ = 0;
    uint32_t crc_ = 0xFFFFFFFFu;
    uint64_t decodedBytes_ = 0;
    bool decoded_ = false;

    std::thread thread_;
};

}  // namespace wyn
