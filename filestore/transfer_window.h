#pragma once
// The progress windows of the file store's transfers ("Carga do Arquivo para
// o Servidor", "Download"): the store's Upload and Download open one, with its
// title and lines, for as long as the transfer runs. The windowed program
// installs the factory; without one (the command line, most tests) transfers
// run without a window. A window whose cancel was pressed ends the transfer
// before its next piece.
//
// Thread rules: the UI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/progress_indicator.h"

namespace kovra {

// Opens a window (title, lines in cp1252); closing it is destroying it.
using TransferWindowFactory = std::function<std::unique_ptr<ProgressIndicator>(
    const std::string& title, const std::vector<std::string>& lines)>;

void SetTransferWindowFactory(TransferWindowFactory factory);
// A window for a transfer, or none when no factory is installed.
std::unique_ptr<ProgressIndicator> OpenTransferWindow(const std::string& title,
                                                      const std::vector<std::string>& lines);

// Installs a factory for a scope and restores the previous one after it.
class ScopedTransferWindows {
  public:
    explicit ScopedTransferWindows(TransferWindowFactory factory);
    ~ScopedTransferWindows();
    ScopedTransferWindows(const ScopedTransferWindows&) = delete;
    ScopedTransferWindows& operator=(const ScopedTransferWindows&) = delete;

  private:
    TransferWindowFactory previous_;
};

}  // namespace kovra
