#pragma once
// What the rules of the stored-files list work with besides the record: the
// company's library, the identifiers, and the optional parts that this system
// does not always have (the subjects table, the office user at the keyboard,
// a conversation generator that announces postings).

#include <cstdint>
#include <string>

#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "filestore/subject_lookup.h"

namespace kovra {

class ProgressIndicator;

// The office user working at this workstation, when one is known.
struct tArqDivUsuarioAtual {
    int32_t Number = 0;
    std::string Cpf;  // 11 digits when known
    std::string Name;
};

// Posts the announcement of a stored file under its subject (the messaging
// side's conversation generator). False with the text to show.
class AnnouncementPoster {
  public:
    virtual ~AnnouncementPoster() = default;
    virtual bool PostStoredFile(const tRegQdArquivosDiversosStore& record, std::string& error) = 0;
};

struct StoreEditing {
    tBlocoRegQdArquivosDiversosStore& Store;
    const tBlocoRegQdArquivosDiversosIdf& Identifiers;
    // None when no subjects table is given: the subject is then not checked.
    SubjectFinder Subjects;
    const tArqDivUsuarioAtual* User = nullptr;
    AnnouncementPoster* Announcer = nullptr;
    ProgressIndicator* Progress = nullptr;
};

}  // namespace kovra
