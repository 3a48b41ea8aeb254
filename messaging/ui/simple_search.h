#pragma once
// The search of the open conversation: "Procura" asks for a text, proposing
// the one searched last in this window, then "Resultado da Procura" lists
// the messages that hold it. Answers the chosen message's number, 0 when
// none was chosen.

#include <cstdint>
#include <string>

class QWidget;

namespace kovra {

class tBlocoRegKovraMensagemIndividual;
class tBlocoRegKovraUsuarios;

int32_t RunSimpleSearch(const tBlocoRegKovraMensagemIndividual& messages,
                        tBlocoRegKovraUsuarios* users, std::string& lastText, QWidget* parent);

}  // namespace kovra
