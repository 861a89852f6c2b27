// An append-only list of items of any size kept wholly in virtual memory: each
// item is a block of its own, chained by 21-byte node blocks (previous, next,
// data). Only this small record lives in ordinary memory. Access is by item
// number; the list keeps a current item and moves from it the shortest way.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/vmem.h"

namespace wyn {

struct List {
    int32_t CurItemNo = 0;  // 1-based; 0 for an empty list
    int32_t count = 0;
    VPointer first;
    VPointer last;
    VPointer current;
};

constexpr uint16_t kListNodeBytes = 3 * kVPointerBytes;

// Makes the list empty without freeing anything (the name is only for the reader).
void InitList(List& list, std::string_view name);
// Appends a copy of size bytes as the new last and current item. False when
// virtual memory could not hold it (after fatal error 400); the list is unchanged then.
bool AddToList(VirtualMemory& vm, List& list, const void* item, uint16_t size);
// Makes item n current. A number outside 1..count, or a broken chain, gives
// fatal error 410 and leaves the list at the item reached.
void MoveToItemNumber(VirtualMemory& vm, List& list, int32_t n);
// Copies item n into buffer, at most buffer.size() bytes, and returns the bytes
// copied. A number outside 1..count gives the last item; an empty list copies
// nothing and leaves the buffer alone. itemSize (when given) gets the item's
// full size, so a caller can tell that its buffer was too small.
uint16_t GetListItem(VirtualMemory& vm, List& list, int32_t n, std::span<uint8_t> buffer,
                     uint16_t* itemSize = nullptr);
inline int32_t ListCount(const List& list) { return list.count; }
// Frees every node and item, then makes the list empty.
void DeleteList(VirtualMemory& vm, List& list);

}  // namespace wyn
