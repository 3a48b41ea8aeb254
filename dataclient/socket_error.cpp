/*
 * Turns a connection failure into the Portuguese text a user reads, using constant tables that
 * meet on one numbering. An error code first goes through SocketErrorNumber, which chooses the
 * translation by the error's category, because equal values mean different things in different
 * categories. The resulting number, paired with what the connection was doing, then goes to
 * SocketErrorMessage, which looks up both texts and joins them. Nothing is remembered between
 * calls, so the only order that matters is translating before composing.
 */
#include "dataclient/socket_error.h"

#include <asio/error.hpp>
#include <cerrno>
#include <utility>

namespace kovra {
namespace {

struct NumberText {
    int number;
    const char* text;
};

// Accents are single Latin-1 bytes, not UTF-8. A hex escape takes in every hex digit after it, so
// a text where a letter from a to f or a digit follows one must be split into two literals.
// Entries from 20001 on must match TlsErrorNumber.
constexpr NumberText kDescriptions[] = {
    {10004, "Erro INTR"},
    {10013, "Acesso"},
    {10014, "Falha"},
    {10022, "Inv\xE1lido"},
    {10024, "MFILE"},
    {10035, "WOULDBLOCK"},
    {10036, "Em Progresso"},
    {10037, "ALREADY"},
    {10038, "NOT SOCK"},
    {10039, "EDEST ADDR REQ"},
    {10040, "Tamanho de Mensagem"},
    {10041, "PROTOTYPE"},
    {10042, "NO PROTO OPT"},
    {10043, "PROTO n\xE3o suportado"},
    {10044, "SOCKET n\xE3o suportado"},
    {10045, "Opera\xE7\xE3o n\xE3o suportada"},
    {10046, "PF n\xE3o suportado"},
    {10047, "AF n\xE3o suportado"},
    {10048, "Endere\xE7o em uso"},
    {10049, "Endere\xE7o n\xE3o est\xE1 dispon\xEDvel"},
    {10050, "Rede n\xE3o est\xE1 ativa"},
    {10051, "Rede n\xE3o localizada"},
    {10052, "Reinicializa\xE7\xE3o de Rede"},
    {10053, "Conex\xE3o abortada"},
    {10054, "Conex\xE3o resetada"},
    {10055, "NO BUFS"},
    {10056, "Esta Conectado"},
    {10057, "N\xE3o conectado"},
    {10058, "Desligamento"},
    {10059, "Muitas refer\xEAncias"},
    {10060, "Timed out"},
    {10061, "Conex\xE3o recusada ou servidor n\xE3o encontrado"},
    {10062, "Erro de Loop"},
    {10063, "Nome muito longo"},
    {10064, "Servidor desligado"},
    {10065, "Servidor n\xE3o alcancado"},
    {10066, "N\xE3o est\xE1 vazio"},
    {10067, "PROCLIM"},
    {10068, "Usu\xE1rios"},
    {10069, "EDQUOT"},
    {10070, "ESTALE"},
    {10071, "Remoto"},
    {10091, "Sistema n\xE3o est\xE1 pronto"},
    {10092, "Vers\xE3o n\xE3o suportada"},
    {10093, "N\xE3o inicializado"},
    {10101, "Desconectado"},
    {11001, "Servidor n\xE3o encontrado"},
    {11002, "Tente novamente"},
    {11003, "Inrecuperavel"},
    {11004, "N\xE3o h\xE1 dados"},
    {20001, "Certificado do servidor de dados difere do definido na instala\xE7\xE3o"},
    {20002, "Certificado do servidor de dados n\xE3o reconhecido"},
    {20003, "Falha na conex\xE3o segura (TLS) com o servidor de dados"},
};

// errno values and the Windows socket numbers of the same conditions.
constexpr std::pair<int, int> kErrnoNumbers[] = {
    {EINTR, 10004},        {EACCES, 10013},          {EPERM, 10013},
    {EFAULT, 10014},       {EINVAL, 10022},          {EMFILE, 10024},
    {ENFILE, 10024},       {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},
    {EALREADY, 10037},     {ENOTSOCK, 10038},        {EBADF, 10038},
    {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},
    {ENETUNREACH, 10051},  {ENETRESET, 10052},       {ECONNABORTED, 10053},
    {EPIPE, 10053},        {ECONNRESET, 10054},      {ENOBUFS, 10055},
    {ENOMEM, 10055},       {EISCONN, 10056},         {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061}, {ELOOP, 10062},           {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},
    {EUSERS, 10068},       {EDQUOT, 10069},          {ESTALE, 10070},
    {EREMOTE, 10071},
};

// These four must stay equal to keys of kDescriptions, or resolver failures would be shown without
// a description.
constexpr int kHostNotFound = 11001;
constexpr int kTryAgain = 11002;
constexpr int kNoRecovery = 11003;
constexpr int kNoData = 11004;

// Each comparison checks category as well as value, so an addrinfo error such as an unknown
// service matches none of them and ends as 11001.
int ResolverNumber(const std::error_code& error) {
    if (error == asio::error::host_not_found) return kHostNotFound;
    if (error == asio::error::host_not_found_try_again) return kTryAgain;
    if (error == asio::error::no_recovery) return kNoRecovery;
    if (error == asio::error::no_data) return kNoData;
    return kHostNotFound;
}

}  // namespace

// Takes a plain int, so the default answers both kSocketErrorUnspecified and values outside the
// enum.
std::string SocketErrorCategoryText(int category) {
    switch (category) {
        case kSocketErrorSend:
            return "Envio de dados";
        case kSocketErrorReceive:
            return "Recep\xE7\xE3o de dados";
        case kSocketErrorConnect:
            return "Conex\xE3o n\xE3o completada";
        case kSocketErrorDisconnect:
            return "Desativando conex\xE3o";
        case kSocketErrorAccept:
            return "Aceitando pedido de conex\xE3o";
        default:
            return "Categoria n\xE3o especificada";
    }
}

// A linear scan: table order is free, and the first of two equal numbers would win.
std::string SocketErrorDescription(int number) {
    for (const auto& entry : kDescriptions) {
        if (entry.number == number) return entry.text;
    }
    return {};
}

// Several errno values may share a number (EPIPE and ECONNABORTED both give 10053), so the result
// cannot be turned back into an errno.
int SocketErrorNumberFromErrno(int errnoValue) {
    for (const auto& [value, number] : kErrnoNumbers) {
        if (value == errnoValue) return number;
    }
    return errnoValue;
}

int SocketErrorNumber(const std::error_code& error) {
    const auto& category = error.category();
    // Resolver errors must be caught before the errno lookup: on Linux host_not_found has value 1,
    // the same as EPERM, and would come out as 10013 instead of 11001.
    if (category == asio::error::get_netdb_category() ||
        category == asio::error::get_addrinfo_category()) {
        return ResolverNumber(error);
    }
    if (category == asio::error::get_misc_category()) {
        // End of stream while a reply was awaited: the peer dropped us.
        if (error == asio::error::eof) return 10054;
        // Asio's other misc errors have no counterpart here; 0 has no table entry, so the message
        // shows the number with no description.
        return 0;
    }
    // The system categories (the standard library's and Asio's own) carry errno values.
    return SocketErrorNumberFromErrno(error.value());
}

// Expects a number already translated. For example, 3 and 10061 give the connect category's text,
// then "Nro do Erro : 10061" and the refused-connection description; an unknown number leaves the
// line ending in two spaces.
std::string SocketErrorMessage(int category, int number) {
    return "Erro no Cliente de Dados.\rCategoria : " + SocketErrorCategoryText(category) + "." +
           "\r" + "Nro do Erro : " + std::to_string(number) + "  " + SocketErrorDescription(number);
}

}  // namespace kovra
