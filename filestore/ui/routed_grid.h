#pragma once
// A list grid whose include, change and delete keys run its owner's actions
// (the file store's rules write to the server themselves) instead of the
// grid's own record editing.

#include <functional>

#include "uikit/grade_vt.h"

namespace kovra {

class tRoutedGrid : public TGradeVT {
  public:
    using TGradeVT::TGradeVT;

    std::function<void()> Include;
    std::function<void()> Change;
    std::function<void()> Remove;

    void Incluir() override {
        if (Include) Include();
    }
    void Alterar() override {
        if (Change) Change();
    }
    void Deletar() override {
        if (Remove) Remove();
    }
};

}  // namespace kovra
