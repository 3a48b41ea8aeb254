/*
 * Keeps one process-wide factory that the setter, the opener and the scope guard share without a
 * lock.
 */
#include "filestore/transfer_window.h"

namespace kovra {

namespace {

// Built on first use, so a call made during another file's static initialisation still finds it
// constructed.
TransferWindowFactory& Factory() {
    static TransferWindowFactory factory;
    return factory;
}

}  // namespace

void SetTransferWindowFactory(TransferWindowFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<ProgressIndicator> OpenTransferWindow(const std::string& title,
                                                      const std::vector<std::string>& lines) {
    if (!Factory()) return nullptr;
    return Factory()(title, lines);
}

ScopedTransferWindows::ScopedTransferWindows(TransferWindowFactory factory)
    : previous_(std::move(Factory())) {
    Factory() = std::move(factory);
}

// Nested scopes must end in reverse order of creation, or a stale factory is put back.
ScopedTransferWindows::~ScopedTransferWindows() {
    Factory() = std::move(previous_);
}

}  // namespace kovra
