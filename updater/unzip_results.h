#pragma once

// The result codes of the package reader and their descriptions, as the
// updater writes them in its failure lines ("... # <code> : <description>").
// Any code without a description gives "Erro não identificado.".

#include <string>

namespace kovra::updater {

enum UnzipResult : int {
    kUnzipOk = 0,
    kUnzipUnexpectedEnd = 2,
    kUnzipStructureError = 3,
    kUnzipOutOfMemory = 4,
    kUnzipFileNotFound = 9,
    kUnzipNothingToDo = 11,
    kUnzipIndexOutOfRange = 25,
    kUnzipCreateOutputError = 28,
    kUnzipOpenOutputError = 29,
    kUnzipCrcError = 39,
    kUnzipCancelledByApplication = 40,
    kUnzipEncrypted = 41,
    kUnzipUnknownMethod = 42,
    kUnzipCancelledByUser = 48,
    kUnzipDiskFull = 50,
};

// cp1252 text.
std::string UnzipResultDescription(int code);

}  // namespace kovra::updater
