#pragma once
// Small data for the list grid's widget tests: a data block of people (code
// and name, sorted by name or by code), an ordered list of the same, a grid
// with three columns bound to either, and a picture source that records the
// names asked for.

#include <QPainter>
#include <QPixmap>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/mov_lista.h"
#include "protocol/data_block.h"
#include "uikit/grade_vt.h"
#include "uikit/grid_pictures.h"

namespace kovra::testing_support {

enum : int32_t { kTagNome = 10, kTagCodigo = 20, kTagCidade = 30 };
enum : int32_t { kPorNome = 1, kPorCodigo = 2 };

// Record: code (int32), checked (bool), name (40 bytes, NUL-padded).
class tBlocoPessoas : public tBlocoDados {
  public:
    static constexpr int32_t kSize = 4 + 1 + 40;
    tBlocoPessoas() : tBlocoDados(kSize) {}

    void Add(int32_t code, const std::string& name) {
        char record[kSize] = {};
        std::memcpy(record, &code, 4);
        std::memcpy(record + 5, name.data(), std::min<std::size_t>(name.size(), 39));
        Append(record);
    }
    std::string Key(int32_t i) const override {
        if (SortMode() == kPorNome) return Name(At(i));
        char key[16];
        std::snprintf(key, sizeof key, "%10d", Code(At(i)));
        return key;
    }
    static int32_t Code(const void* record) {
        int32_t code;
        std::memcpy(&code, record, 4);
        return code;
    }
    static std::string Name(const void* record) {
        return std::string(static_cast<const char*>(record) + 5);
    }
    static bool* Checked(void* record) {
        return reinterpret_cast<bool*>(static_cast<char*>(record) + 4);
    }
};

struct tRegPessoa {
    int32_t Code = 0;
    std::string Name;
};

class tMovListaPessoas : public tMovLista<tRegPessoa> {
  public:
    std::string Key(const tRegPessoa& record) const override {
        if (SortMode() == kPorNome) return record.Name;
        char key[16];
        std::snprintf(key, sizeof key, "%10d", record.Code);
        return key;
    }
};

inline const std::vector<std::string>& PeopleNames() {
    static const std::vector<std::string> names = {
        "MAJOR TOM", "JOANA", "ANA JO", "JO", "PEDRO", "BENJO DOS SANTOS", "JO SILVA", "CARLA",
    };
    return names;
}

// Codes 1.. in the order of PeopleNames, unsorted (mode 0).
inline void FillPeople(tBlocoPessoas& block) {
    int32_t code = 1;
    for (const std::string& name : PeopleNames())
        block.Add(code++, name);
}

// Three columns: name (sorts by name), code (sorts by code, shown reversed
// when reversedCodes), city (does not sort).
inline void SetUpColumns(TGradeVT& grid, bool reversedCodes = false) {
    grid.SetColumns({{kTagNome, "Nome", 200},
                     {kTagCodigo,
                      "C\xC3\xB3"
                      "digo",
                      60},
                     {kTagCidade, "Cidade", 80}});
    grid.InfoColunas.Add(kTagNome, kPorNome);
    grid.InfoColunas.Add(kTagCodigo, kPorCodigo, reversedCodes);
    grid.InfoColunas.Add(kTagCidade, 0);
}

inline void ShowPeople(TGradeVT& grid) {
    grid.OnItemProperties = [](void* record, tGradeItem& item) {
        item.Caption = tBlocoPessoas::Name(record);
        item.SubItems = {std::to_string(tBlocoPessoas::Code(record)), "GOI\xC2NIA"};
    };
}

// Answers a small square for every name and remembers the names asked for.
class RecordingPictures {
  public:
    RecordingPictures() {
        SetGradePictureSource([this](std::string_view name, int size, const QColor&) {
            asked.emplace_back(name);
            QPixmap picture(size, size);
            picture.fill(Qt::blue);
            return picture;
        });
    }
    ~RecordingPictures() { SetGradePictureSource(nullptr); }
    std::vector<std::string> asked;
};

}  // namespace kovra::testing_support
