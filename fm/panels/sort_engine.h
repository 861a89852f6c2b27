// The general sort engine: items are released one by one, sorted with an
// iterative quicksort, and returned in order. Not stable: equal items come out
// in an order that depends on the partitioning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
        items_.push_back(std::move(item));
        return true;
    }

    // Sorts and hands the items out in order (only when no error occurred); returns the status.
    int Finish(const std::function<void(T&&)>& output) {
        if (status_ == kSortOk) {
            QuickSort();
            for (T& item : items_) output(std::move(item));
        }
        items_.clear();
        return status_;
    }

    int Status() const { return status_; }

private:
    void QuickSort() {
        if (items_.size() < 2) return;
        std::vector<std::pair<ptrdiff_t, ptrdiff_t>> stack;
        stack.emplace_back(0, static_cast<ptrdiff_t>(items_.size()) - 1);
        while (!stack.empty()) {
            auto [l, r] = stack.back();
            stack.pop_back();
            while (l < r) {
                std::uniform_int_distribution<ptrdiff_t> pick(0, r - l - 1);
                const T pivot = items_[static_cast<size_t>(l + pick(rng_))];
                ptrdiff_t i = l, j = r;
                while (i <= j) {
                    while (less_(items_[static_cast<size_t>(i)], pivot)) ++i;
                    while (less_(pivot, items_[static_cast<size_t>(j)])) --j;
                    if (i <= j) {
                        if (i != j) std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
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

    size_t max_;
    size_t itemSize_;
    Less less_;
    size_t budget_;
    int status_ = kSortOk;
    std::vector<T> items_;
    std::minstd_rand rng_{12345};
};

}  // namespace wyn
