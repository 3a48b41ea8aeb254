#pragma once

// tShellSort: the in-memory array sorter behind tMovLista::Sort, an iterative
// quicksort whose work stack is a tMovListaParamQS. Elements are swapped as
// raw bytes through one temporary element, so the array must hold trivially
// copyable elements (tMovLista sorts an array of record indexes). Keys are
// compared ordinally, byte by byte as unsigned values. The sort is not stable.

#include <string>

namespace kovra {

class tMovListaParamQS;

class tShellSort {
  public:
    tShellSort(void* array, int elementSize, int elementCount);
    virtual ~tShellSort() = default;
    tShellSort(const tShellSort&) = delete;
    tShellSort& operator=(const tShellSort&) = delete;

    // Element i, counted from 1.
    void* ElementAt(int i) const;
    int ElementCount() const { return elementCount_; }
    int ElementSize() const { return elementSize_; }

    void Sort();

    // The sort key of element i; empty here.
    virtual std::string KeyOf(int i);

  private:
    void Partition(int lo, int hi, tMovListaParamQS& stack, unsigned char* temporary);
    void Swap(int i, int j, unsigned char* temporary);

    unsigned char* array_;
    int elementSize_;
    int elementCount_;
};

}  // namespace kovra
