#pragma once
// The file store's windows on the demo office: a connected data client, the
// identifiers, a company's library, a window context whose save step writes
// into a folder of the test, and a way to answer the modal windows that the
// windows open (they run their own event loops).

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "filestore/ui/file_store_window_context.h"
#include "tests/filestore/file_store_fixture.h"

namespace kovra::testing_support {

// Runs action on the first modal window of type W that opens, once.
template <typename W>
void WhenModal(std::function<void(W*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (window == nullptr) return;
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start();
}

template <typename T>
T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(name);
}

class WindowsFixture : public FileStoreFixture {
  protected:
    void Open(int32_t company, bool demo = true) {
        StartOffice(demo);
        identifiers = OpenIdentifiers();
        store = OpenStore(company);
        downloads = office->Root().string() + "-downloads";
        std::filesystem::create_directories(downloads);
        context = std::make_unique<FileStoreWindowContext>(client, *identifiers);
        context->SaveTargets = [this](QWidget*) {
            return std::make_unique<FolderSaveTarget>(downloads);
        };
    }
    void TearDown() override {
        if (!downloads.empty()) std::filesystem::remove_all(downloads);
    }

    std::optional<std::string> Downloaded(const std::string& name) const {
        std::ifstream in(downloads / name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<tBlocoRegQdArquivosDiversosIdf> identifiers;
    std::unique_ptr<tBlocoRegQdArquivosDiversosStore> store;
    std::unique_ptr<FileStoreWindowContext> context;
    std::filesystem::path downloads;
};

}  // namespace kovra::testing_support
