/*
 * Implements a doubly linked list whose nodes and items both live in virtual memory blocks
 * addressed by VPointer. AddToList writes the item and its node, then patches the old last node's
 * next link. MoveTo walks the chain from the first, last or current node, whichever is nearest.
 * DeleteList frees each node and its item. The List record is the only state held in ordinary
 * memory; every call reads or writes nodes through the VirtualMemory passed in.
 */
#include "common/item_list.h"

#include "common/ui/fatal_error.h"

namespace wyn {

namespace {

struct ItemNode {
    VPointer previous;
    VPointer next;
    VPointer data;
};

bool ReadItemNode(VirtualMemory& vm, VPointer& at, ItemNode& node) {
    uint8_t raw[kListNodeBytes];
    // A pointer whose block size differs from a node's size is refused before any read.
    if (at.size != kListNodeBytes || !vm.GetFromVMem(at, raw, kListNodeBytes)) return false;
    node.previous = DecodeVPointer(raw);
    node.next = DecodeVPointer(raw + kVPointerBytes);
    node.data = DecodeVPointer(raw + 2 * kVPointerBytes);
    return true;
}

bool WriteItemNode(VirtualMemory& vm, VPointer& at, const ItemNode& node) {
    uint8_t raw[kListNodeBytes];
    EncodeVPointer(node.previous, raw);
    EncodeVPointer(node.next, raw + kVPointerBytes);
    EncodeVPointer(node.data, raw + 2 * kVPointerBytes);
    return vm.MoveToVMem(raw, at, kListNodeBytes);
}

// Steps from the current node towards n while the chain goes on; node ends as
// the current node when it could be read (then true).
bool StepThrough(VirtualMemory& vm, List& list, int32_t n, bool forwards, ItemNode& node) {
    // Returns false only when the starting node cannot be read. A chain that ends early leaves
    // CurItemNo short of n, for the caller to notice.
    if (!ReadItemNode(vm, list.current, node)) return false;
    while (list.CurItemNo != n) {
        VPointer step = forwards ? node.next : node.previous;
        if (step.Empty()) return true;
        ItemNode stepped;
        if (!ReadItemNode(vm, step, stepped)) return true;
        list.current = step;
        list.CurItemNo += forwards ? 1 : -1;
        node = stepped;
    }
    return true;
}

// MoveToItemNumber; tells whether node holds the current node (read on the way).
bool MoveTo(VirtualMemory& vm, List& list, int32_t n, ItemNode& node) {
    bool read = false;
    if (n >= 1 && n <= list.count) {
        // The ends are set directly without reading a node, so read stays false for them.
        if (n == 1) {
            list.current = list.first;
            list.CurItemNo = 1;
        } else if (n == list.count) {
            list.current = list.last;
            list.CurItemNo = list.count;
        } else if (n > list.CurItemNo) {
            // Ties go to the walk from the current node.
            if (list.count - n < n - list.CurItemNo) {
                list.current = list.last;
                list.CurItemNo = list.count;
                read = StepThrough(vm, list, n, false, node);
            } else {
                read = StepThrough(vm, list, n, true, node);
            }
        } else if (n < list.CurItemNo) {
            // Example: current 9, n 4. Four steps from the first beat five steps back from the
            // current.
            if (n < list.CurItemNo - n) {
                list.current = list.first;
                list.CurItemNo = 1;
                read = StepThrough(vm, list, n, true, node);
            } else {
                read = StepThrough(vm, list, n, false, node);
            }
        }
    }
    // A number outside 1..count moves nothing, so it reaches this check and fails, unless
    // CurItemNo already equals it (n 0 on an empty list).
    if (list.CurItemNo != n) vm.Fatal().ReportFatalError(410, "List.CurItemNo <> Number");
    return read;
}

}  // namespace

void InitList(List& list, std::string_view /*name*/) { list = List{}; }

bool AddToList(VirtualMemory& vm, List& list, const void* item, uint16_t size) {
    VPointer data, node;
    if (!vm.VGetMem(data, size)) return false;
    // The item's block is freed on every later failure, so no allocation outlives a false return.
    if (!vm.MoveToVMem(item, data, size) || !vm.VGetMem(node, kListNodeBytes)) {
        vm.VFreeMem(data);
        return false;
    }
    ItemNode fresh{VPointer{}, VPointer{}, data};
    if (list.count == 0) {
        if (!WriteItemNode(vm, node, fresh)) {
            vm.VFreeMem(node);
            vm.VFreeMem(data);
            return false;
        }
        list.first = list.last = list.current = node;
        list.CurItemNo = list.count = 1;
        return true;
    }
    ItemNode last;
    fresh.previous = list.last;
    // The new node is written and the old last node is read before the List record changes, so a
    // failure here leaves the record as it was.
    if (!WriteItemNode(vm, node, fresh) || !ReadItemNode(vm, list.last, last)) {
        vm.VFreeMem(node);
        vm.VFreeMem(data);
        return false;
    }
    last.next = node;
    if (!WriteItemNode(vm, list.last, last)) {
        vm.VFreeMem(node);
        vm.VFreeMem(data);
        return false;
    }
    list.last = list.current = node;
    ++list.count;
    list.CurItemNo = list.count;
    return true;
}

void MoveToItemNumber(VirtualMemory& vm, List& list, int32_t n) {
    ItemNode node;
    MoveTo(vm, list, n, node);
}

uint16_t GetListItem(VirtualMemory& vm, List& list, int32_t n, std::span<uint8_t> buffer, uint16_t* itemSize) {
    if (itemSize) *itemSize = 0;
    if (list.count <= 0) return 0;
    ItemNode node;
    if (n >= 1 && n <= list.count) {
        const bool read = MoveTo(vm, list, n, node);
        // When MoveTo did not read the node on the way (at either end), it is read here.
        if (list.CurItemNo != n || (!read && !ReadItemNode(vm, list.current, node))) return 0;
    } else if (!ReadItemNode(vm, list.last, node)) {
        return 0;
    }
    if (itemSize) *itemSize = node.data.size;
    const size_t copied = node.data.size < buffer.size() ? node.data.size : buffer.size();
    if (!vm.GetFromVMem(node.data, buffer.first(copied))) return 0;
    return static_cast<uint16_t>(copied);
}

void DeleteList(VirtualMemory& vm, List& list) {
    if (!list.first.Empty() && list.count > 0) {
        VPointer at = list.first;
        // The walk is bounded by count as well as by the end of the chain.
        for (int32_t i = 0; i < list.count && !at.Empty(); ++i) {
            ItemNode node;
            if (!ReadItemNode(vm, at, node)) break;  // a broken chain: what lies beyond is lost, not guessed at
            vm.VFreeMem(node.data);
            vm.VFreeMem(at);
            at = node.next;
        }
    }
    InitList(list, "Delete List");
}

}  // namespace wyn
