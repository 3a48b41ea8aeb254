/*
 * Sorts the array in place, with ranges counted from 1. Sort pops the newest range, and Partition
 * splits it around a middle key and pushes back the parts that still hold two or more elements.
 */
#include "foundation/shell_sort.h"

#include <cstring>
#include <vector>

#include "foundation/mov_lista_param_qs.h"

namespace kovra {

// A null array or a size or count below 1 leaves a count of 0, which makes Sort return at once.
tShellSort::tShellSort(void* array, int elementSize, int elementCount)
    : array_(static_cast<unsigned char*>(array)),
      elementSize_(elementSize > 0 ? elementSize : 0),
      elementCount_(array && elementSize > 0 && elementCount > 0 ? elementCount : 0) {}

void* tShellSort::ElementAt(int i) const {
    return array_ + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(elementSize_);
}

std::string tShellSort::KeyOf(int) {
    return std::string();
}

void tShellSort::Swap(int i, int j, unsigned char* temporary) {
    const std::size_t size = static_cast<std::size_t>(elementSize_);
    std::memcpy(temporary, ElementAt(i), size);
    std::memcpy(ElementAt(i), ElementAt(j), size);
    std::memcpy(ElementAt(j), temporary, size);
}

void tShellSort::Partition(int lo, int hi, tMovListaParamQS& stack, unsigned char* temporary) {
    // The pivot key is copied, because swaps may move its element. Keys d, c, b, a take pivot c,
    // become a, b, c, d and leave ranges 3-4 and 1-2.
    const std::string pivot = KeyOf((lo + hi) / 2);
    int i = lo;
    int j = hi;
    do {
        while (KeyOf(i) < pivot)
            ++i;
        while (KeyOf(j) > pivot)
            --j;
        if (i <= j) {
            if (i != j) Swap(i, j, temporary);
            // Both ends move even on equal keys, so the loop always advances.
            ++i;
            --j;
        }
    } while (i <= j);
    if (i < hi) *stack.AddNew() = tParamQS{i, hi};
    if (lo < j) *stack.AddNew() = tParamQS{lo, j};
}

void tShellSort::Sort() {
    if (elementCount_ == 0) return;
    std::vector<unsigned char> temporary(static_cast<std::size_t>(elementSize_));
    tMovListaParamQS stack;
    *stack.AddNew() = tParamQS{1, elementCount_};
    tParamQS range;
    while (stack.Count() > 0) {
        stack.Get(stack.Count(), range);
        stack.Delete(stack.Count());
        Partition(range.RangeStart, range.RangeEnd, stack, temporary.data());
    }
}

}  // namespace kovra
