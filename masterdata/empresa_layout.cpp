/*
 * Describes where the fields of a stored company record lie and reads some of them straight from
 * its bytes. The table serves code that handles fields generically, while the accessors serve code
 * that needs a single value. Both describe the same bytes, so a change of position has to be made
 * in both.
 */
#include "masterdata/empresa_layout.h"

#include "foundation/text_rules.h"
#include "masterdata/raw_fields.h"

namespace kovra::empresa {
namespace {

using T = FieldType;
using K = RawTextKind;

// Each row gives the field's name, type, start, size in bytes and caption, and for some texts a
// kind and a digit count. Rows follow the record's order: epNome starts at 5 and takes 61 bytes,
// so epEndereco starts at 66. Not all bytes are described; after epFoneNro ends at 241 the next
// row starts at 297. Captions hold accented letters as single bytes. Two are split after \xF3
// because the following "d" is a hexadecimal digit and would be read as part of the escape.
constexpr RawFieldSpec kFields[] = {
    {"epNro", T::kInt32, 1, 4, "N\xFAmero"},
    {"epNome", T::kText, 5, 61, "Nome"},
    {"epEndereco", T::kText, 66, 41, "Endereco"},
    {"epEndNro", T::kText, 107, 7, "Numero"},
    {"epEndCompl", T::kText, 114, 21, "Complemento"},
    {"epBairro", T::kText, 135, 21, "Bairro"},
    {"epCEP", T::kText, 156, 10, "CEP"},
    {"epCidade", T::kText, 166, 21, "Cidade"},
    {"epUF", T::kText, 187, 3, "UF"},
    {"ceTpIdfEmpr", T::kInt16, 190, 2, "Tipo do identificador"},
    {"epIdentif", T::kText, 192, 15, "CNPJ/CEI/CPF"},
    {"epInscEst", T::kText, 207, 19, "Inscricao Estadual"},
    {"epFoneDDD", T::kText, 226, 3, "Telefone-DDD"},
    {"epFoneNro", T::kText, 229, 12, "Telefone-N\xFAmero"},
    {"epCAE", T::kText, 297, 8, "CAE", K::Digits, 7},
    {"epCAEDesdob", T::kText, 305, 3, "CAE (Desdobramento)", K::Digits, 2},
    {"CNAE5", T::kText, 308, 6, "CNAE (5 Digitos)", K::Digits, 5},
    {"CNAE7", T::kText, 314, 8, "CNAE (7 Digitos)", K::Digits, 7},
    {"epUFRegistro", T::kText, 322, 21, "UF de registro"},
    {"epNrRegistro", T::kText, 343, 16, "Nro de registro"},
    {"epDtRegistro", T::kText, 359, 11, "Data do registro", K::Date},
    {"epTpRegistro", T::kInt16, 370, 2, "Registro : 1-Junta 2-Cartorio"},
    {"epNrCMC", T::kText, 545, 13, "Nro CMC"},
    {"epProtocolos", T::kText, 558, 3, "Protocolos"},
    {"epInicAtividade", T::kText, 561, 11, "Data de Inicio de atividade", K::Date},
    {"epDescAtiv", T::kText, 572, 61, "Descricao da atividade"},
    {"epTipoEstab", T::kInt16, 633, 2, "Tipo do estabelelcimento"},
    {"epNroEstabs", T::kInt32, 635, 4, "Nro de estabelelcimentos"},
    {"epTpEpFd", T::kInt16, 640, 2, "Tipo de Empresa (Federal)"},
    {"epTpEpEd", T::kInt16, 642, 2, "Tipo de Empresa (Estadual)"},
    {"epTribSimples", T::kBoolean, 644, 1, "Empresa optante pelo SIMPLES ?"},
    {"epCPFrespCNPJ", T::kText, 651, 12, "CPF respons\xE1vel perante o CNPJ"},
    {"epFimAtividade", T::kText, 663, 11, "Data do Fim de atividade", K::Date},
    {"epNomeRespCNPJ", T::kText, 674, 61, "Nome respons\xE1vel perante o CNPJ"},
    {"CNAEUF", T::kText, 739, 8, "CNAE Estadual (7 Digitos)", K::Digits, 7},
    {"CNAEUFDesdob", T::kText, 747, 3, "CNAE Estadual (Desdobramento)", K::Digits, 2},
    {"epTpEpJt", T::kInt16, 750, 2, "Tipo de Empresa (Junta Comercial)"},
    {"epCodMun", T::kText, 752, 8,
     "C\xF3"
     "digo do Munic\xEDpio (Federal)"},
    {"epCodMunUF", T::kInt16, 761, 2,
     "C\xF3"
     "digo do Munic\xEDpio (Estadual)"},
    {"epNomeF", T::kText, 771, 61, "Nome Fantasia"},
};

}  // namespace

// The view points at a constant table, so it stays valid for the whole run.
std::span<const RawFieldSpec> Fields() {
    return kFields;
}

// Like the accessors below, it checks neither for null nor for length; the caller must pass a
// whole record, as tCDEmpresas::DisplayName makes sure by comparing the record size first.
bool InUse(const char* record) {
    return raw::FlagAt(record, kInUse);
}
int32_t Code(const char* record) {
    return raw::Int32At(record, kNro);
}
std::string Name(const char* record) {
    return raw::TextAt(record, kNome, kNomeCapacity);
}
std::string FantasyName(const char* record) {
    return raw::TextAt(record, kNomeF, kNomeFCapacity);
}
std::string City(const char* record) {
    return raw::TextAt(record, kCidade, kCidadeCapacity);
}
std::string State(const char* record) {
    return raw::TextAt(record, kUF, kUFCapacity);
}
std::string Identifier(const char* record) {
    return raw::TextAt(record, kIdentif, kIdentifCapacity);
}
std::string StateRegistration(const char* record) {
    return raw::TextAt(record, kInscEst, kInscEstCapacity);
}

std::string DisplayName(const char* record) {
    std::string fantasy = FantasyName(record);
    // A fantasy name of blanks alone counts as missing and gives way to the company name. The
    // chosen text is returned as read, and CompactCompany trims it afterwards.
    return IsBlank(fantasy) ? Name(record) : fantasy;
}

}  // namespace kovra::empresa
