/*
 * Normalizes the caption first, then strips the blanks that normalizing leaves.
 */
#include "filestore/file_name_text.h"

#include "foundation/text_rules.h"

namespace kovra {

std::string FileNameText(std::string_view text) {
    return RemoveChars(NormalizeText(text, true, false), " ");
}

}  // namespace kovra
