#pragma once
// The picture of each section (0 "Mensagens", 1 "Notifica\xE7\xF5es
// Recebidas", 2 "An\xFAncios") on the section buttons and title lines.

namespace kovra {

inline const char* SectionPicture(int index) {
    switch (index) {
        case 1:
            return "BLUE_NOTIFICACAO";
        case 2:
            return "BLUE_ANUNCIO";
        default:
            return "BLUE_COMUNICACOES";
    }
}

}  // namespace kovra
