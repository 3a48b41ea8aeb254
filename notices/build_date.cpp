#include "notices/build_date.h"

namespace kovra {

std::string BuildDateText() {
    return KOVRA_BUILD_DATE;
}

}  // namespace kovra
