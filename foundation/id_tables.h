#pragma once

// The small identifier tables shared by the windows and the model: yes/no
// filter choice, file-type pictures, message-search fields, company kinds and
// web-notice kinds. Captions are cp1252 bytes. Instance() is the shared table.

#include <string>
#include <string_view>

#include "foundation/mov_lista_ids.h"

namespace kovra {

// 1 "Não Importa", 2 "Sim", 3 "Não": the any/yes/no choice of filters.
class tIDsBoolBasico : public tMovListaIDs {
  public:
    tIDsBoolBasico();
    static const tIDsBoolBasico& Instance();
};

// File kinds 1 to 5 (PDF, Word, Excel, text, archive) with their pictures.
class tIDsBlueFileExt : public tMovListaIDs {
  public:
    tIDsBlueFileExt();
    static const tIDsBlueFileExt& Instance();

    // The kind of a file extension (with or without the dot, any case), by
    // substring in this order: TXT 4, PDF 1, DOC 2, XLS or CSV 3, ZIP or RAR
    // 5; -1 for any other.
    static int FileKindOf(std::string_view extension);

    // The image list index of the extension's picture once the pictures were
    // loaded starting at FirstImageIndex; -1 for an unknown extension.
    int ImageIndexOf(std::string_view extension) const;
    int FirstImageIndex() const { return firstImageIndex_; }
    void SetFirstImageIndex(int index) { firstImageIndex_ = index; }

  private:
    int firstImageIndex_ = 0;
};

// Fields of the message search: 0 message, 1 sender, 2 attachment, 3 key.
class tIDsKovraCampos : public tMovListaIDs {
  public:
    tIDsKovraCampos();
    static const tIDsKovraCampos& Instance();
};

// Kind of a company's registration number.
class tIDsIdfEmpresa : public tMovListaIDs {
  public:
    tIDsIdfEmpresa();
    static const tIDsIdfEmpresa& Instance();
};

// Kind of establishment of a company.
class tIDsEmpresaTipoEstab : public tMovListaIDs {
  public:
    tIDsEmpresaTipoEstab();
    static const tIDsEmpresaTipoEstab& Instance();
};

// Kinds of web notice, each with the picture shown beside a notice.
class tIDsMensTipo : public tMovListaIDs {
  public:
    tIDsMensTipo();
    static const tIDsMensTipo& Instance();

    // The row's picture, or the lamp for any kind without a row.
    std::string PictureOf(int32_t kind) const;
};

}  // namespace kovra
