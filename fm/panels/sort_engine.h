// The general sort engine: items are released one by one, sorted with an
// iterative quicksort, and returned in order. Not stable: equal items come out
// in an order that depends on the partitioning.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <random>
#include <utility>
#include <vector>

namespace wyn {

enum SortStatus : int { kSortOk = 0, kSortNoMemory = 1, kSortTooMany = 2 };

template <typename T>
class SortEngine {
public:
    using Less = std::function<bool(const T&, const T&)>;

    // memoryBudget: bytes the items may take (itemSize each); 0 means no limit.
    SortEngine(size_t maxCount, size_t itemSize, Less less, size_t memoryBudget = 0)
        : max_(maxCount), itemSize_(itemSize), less_(std::move(less)), budget_(memoryBudget) {}

    // False once the maximum count is reached (status 2) or memory runs out (status 1).
    bool Release(T item) {
        if (status_ != kSortOk) return false;
        if (items_.size() >= max_) {
            status_ = kSortTooMany;
            return false;
        }
        if (budget_ && (items_.size() + 1) * itemSize_ > budget_) {
            status_ = kSortNoMemory;
            return false;
        }
        // A list the heap cannot hold ends here with what it has, as the budget does.
        try {
            items_.push_back(std::move(item));
        } catch (const std::bad_alloc&) {
            status_ = kSortNoMemory;
            return false;
        }
        return true;
    }

    // Room for count items at once (a hint: without the memory the list grows as it can).
    void Reserve(size_t count) {
        try {
            items_.reserve(std::min(count, max_));
        } catch (const std::bad_alloc&) {
        }
    }

    // Sorts and hands the items out in order (only when no error occurred); returns the status.
    int Finish(const std::function<void(T&&)>& output) {
        if (status_ == kSortOk) {
            Sort();
            for (T& item : items_) output(std::move(item));
        }
        items_.clear();
        return status_;
    }

    // Sorts and gives the whole sorted list at once, without copying it. After an
    // error it is the items released before it: a list cut short still shows what
    // it holds, and the status says it is not all.
    int Finish(std::vector<T>& out) {
        out.clear();
        Sort();
        out = std::move(items_);
        items_ = {};
        return status_;
    }

    int Status() const { return status_; }

private:
    // The quicksort moves 4-byte positions, not the items: an item (a name and its
    // fields) is then moved once, into its sorted place, whatever the partitioning does.
    void Sort() {
        if (items_.size() < 2) return;
        std::vector<uint32_t> order;
        try {
            order.resize(items_.size());
        } catch (const std::bad_alloc&) {
            // No room for the positions: the items are sorted in place instead, which
            // moves each of them more often but needs no memory.
            std::sort(items_.begin(), items_.end(), less_);
            return;
        }
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
        QuickSort(order);
        Permute(order);
    }

    void QuickSort(std::vector<uint32_t>& order) {
        auto less = [&](uint32_t a, uint32_t b) { return less_(items_[a], items_[b]); };
        std::vector<std::pair<ptrdiff_t, ptrdiff_t>> stack;
        stack.emplace_back(0, static_cast<ptrdiff_t>(order.size()) - 1);
        while (!stack.empty()) {
            auto [l, r] = stack.back();
            stack.pop_back();
            while (l < r) {
                std::uniform_int_distribution<ptrdiff_t> pick(0, r - l - 1);
                const uint32_t pivot = order[static_cast<size_t>(l + pick(rng_))];
                ptrdiff_t i = l, j = r;
                while (i <= j) {
                    while (less(order[static_cast<size_t>(i)], pivot)) ++i;
                    while (less(pivot, order[static_cast<size_t>(j)])) --j;
                    if (i <= j) {
                        if (i != j) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
                        ++i;
                        --j;
                    }
                }
                // Push the larger part, go on with the smaller: the stack stays logarithmic.
                if (j - l < r - i) {
                    if (i < r) stack.emplace_back(i, r);
                    r = j;
                } else {
                    if (l < j) stack.emplace_back(l, j);
                    l = i;
                }
            }
        }
    }

    // Puts item order[k] at position k, following each cycle of the permutation once.
    void Permute(std::vector<uint32_t>& order) {
        constexpr uint32_t kPlaced = UINT32_MAX;
        for (size_t start = 0; start < order.size(); ++start) {
            if (order[start] == kPlaced || order[start] == start) continue;
            T held = std::move(items_[start]);
            size_t k = start;
            while (order[k] != start) {
                const size_t from = order[k];
                items_[k] = std::move(items_[from]);
                order[k] = kPlaced;
                k = from;
            }
            items_[k] = std::move(held);
            order[k] = kPlaced;
        }
    }

    size_t max_;
    size_t itemSize_;
    Less less_;
    size_t budget_;
    int status_ = kSortOk;
    std::vector<T> items_;
    std::minstd_rand rng_{12345};
};

}  // namespace wyn
