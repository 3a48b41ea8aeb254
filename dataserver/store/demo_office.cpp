// The demo office: twelve companies of the office's clientele, six users with
// their profiles, company access and the access settings, subjects, file
// identifiers, stored documents and conversations in the three sections.
// Its users and passwords are listed in README.md.
#include "dataserver/store/demo_office.h"

#include <cstdio>

#include "dataserver/store/block_table.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/path_mapper.h"
#include "dataserver/store/store_error.h"
#include "foundation/date_time.h"

namespace kovra::server {

namespace demo {

// The list is built on the first call and lives until the program ends, so the references that
// CompanyByCode hands out stay valid. Codes must be unique, as the lookup stops at the first
// match. Some literals are split after an escape because the next letter, such as the A in "AS",
// is a hex digit.
const std::vector<DemoCompany>& Companies() {
    static const std::vector<DemoCompany> companies = {
        {1, "PADARIA BOM SABOR LTDA", "Padaria Bom Sabor", "112223330001", "S\xE3o Paulo", "SP",
         "Fabrica\xE7\xE3o de produtos de panifica\xE7\xE3o"},
        {2, "COMERCIAL ALVES & FILHOS LTDA", "Alves Materiais de Constru\xE7\xE3o", "223334440001",
         "Campinas", "SP", "Com\xE9rcio varejista de materiais de constru\xE7\xE3o"},
        {3, "TRANSPORTADORA RIO VERDE LTDA",
         "Rio Verde Log\xED"
         "stica",
         "334445550001", "Goi\xE2nia", "GO", "Transporte rodovi\xE1rio de carga"},
        {4, "CL\xCDNICA ODONTOL\xD3GICA SORRISO LTDA", "Cl\xEDnica Sorriso", "445556660001",
         "Belo Horizonte", "MG", "Atividade odontol\xF3gica"},
        {5,
         "AUTO PE\xC7"
         "AS SANTA RITA EIRELI",
         "Santa Rita Auto Pe\xE7"
         "as",
         "556667770001", "Curitiba", "PR",
         "Com\xE9rcio de pe\xE7"
         "as para ve\xED"
         "culos"},
        {6, "RESTAURANTE SABOR MINEIRO LTDA", "   ", "667778880001", "Uberl\xE2ndia", "MG",
         "Restaurantes e similares"},
        {7,
         "CONFEC\xC7\xD5"
         "ES MARIA BONITA LTDA",
         "Maria Bonita Modas", "778889990001", "Fortaleza", "CE",
         "Confec\xE7\xE3o de pe\xE7"
         "as do vestu\xE1rio"},
        {8, "AGROPECU\xC1RIA TR\xCAS IRM\xC3OS LTDA", "Tr\xEAs Irm\xE3os Agro", "889990010001",
         "Rio Verde", "GO", "Cultivo de soja"},
        {9,
         "FARM\xC1"
         "CIA VIDA E SA\xDA"
         "DE LTDA",
         "Drogaria Vida", "990001120001", "Recife", "PE", "Com\xE9rcio varejista de medicamentos"},
        {10, "ESCRIT\xD3RIO DE ENGENHARIA PRUMO S/S", "Prumo Engenharia", "101112130001",
         "Porto Alegre", "RS", "Servi\xE7os de engenharia"},
        {11, "MERCADO FAM\xCDLIA SILVA LTDA", "Supermercado Silva", "121314150001", "Salvador",
         "BA", "Com\xE9rcio varejista de mercadorias em geral"},
        {12, "TECNOLOGIA NUVEM AZUL LTDA", "Nuvem Azul Sistemas", "131415160001",
         "Florian\xF3polis", "SC", "Desenvolvimento de programas de computador"},
    };
    return companies;
}

// Departments: bit 1 Pessoal, 2 Fiscal, 4 Contábil. Profiles: 1 may archive,
// 2 may use the messages only, 3 may not use the messages.
const std::vector<DemoUser>& Users() {
    // The last two numbers are the profile and the department bits: Ana's 7 is all three
    // departments, and Daniel's 5 is 1 + 4, Pessoal and Contábil.
    static const std::vector<DemoUser> users = {
        {1, "ANA PAULA FERREIRA", "ana123", 1, 7}, {2, "BRUNO CARVALHO", "bruno123", 2, 2},
        {3, "CARLA MENDES", "carla123", 3, 1},     {4, "DANIEL SOUZA", "daniel123", 2, 5},
        {5, "ELISA RAMOS", "elisa123", 1, 4},
    };
    return users;
}

// An unknown code raises StoreError, so callers can use the reference without a test. In the demo
// writers this ends up as the error text of CreateDemoOffice.
const DemoCompany& CompanyByCode(std::int32_t code) {
    for (const auto& company : Companies()) {
        if (company.Code == code) return company;
    }
    throw StoreError("demo company " + std::to_string(code));
}

const DemoUser& UserByNumber(int number) {
    for (const auto& user : Users()) {
        if (user.Number == number) return user;
    }
    throw StoreError("demo user " + std::to_string(number));
}

// Appends the two modulo-11 check digits to the 12-digit root. For 112223330001 the first weighted
// sum is 102, rest 3, digit 8; the second is 120, rest 10, digit 1, which gives 11222333000181.
// The root must hold digits only, since each character is turned into a number by subtracting '0'.
std::string CnpjOf(const DemoCompany& company) {
    std::string digits = company.CnpjRoot;
    auto check = [&digits](int firstWeight) {
        int sum = 0;
        int weight = firstWeight;
        for (char c : digits) {
            sum += (c - '0') * weight;
            // Weights run down to 2 and then start again at 9.
            weight = weight == 2 ? 9 : weight - 1;
        }
        int rest = sum % 11;
        // A rest of 0 or 1 would give 11 or 10, which is not a single digit, so both become 0.
        digits += static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
    };
    // The order matters: the second pass also weighs the digit the first one appended. Starting
    // one higher, at 6, makes its last weight 2 again.
    check(5);
    check(6);
    return digits;
}

// An empty name and one made only of spaces both count as blank, as with company 6.
std::string DisplayName(const DemoCompany& company) {
    std::string fantasy = company.FantasyName;
    return fantasy.find_first_not_of(' ') == std::string::npos ? company.Name : fantasy;
}

// The width is a minimum: 42 in width 5 gives 00042, while 12345 in width 4 keeps all its digits.
std::string Digits(long long number, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, number);
    return buffer;
}

std::string UserKey(int number) {
    return "USRCTB" + Digits(number, 5);
}

// A client path that cannot be mapped raises StoreError before any folder is made. The parent
// folders are created before the table object, and the caller owns the table.
std::unique_ptr<BlockTable> OpenTable(const std::filesystem::path& root, const std::string& name,
                                      const std::string& clientFile) {
    auto mapped = MapClientPath(root, clientFile);
    if (!mapped.Ok()) throw StoreError(mapped.Error);
    std::filesystem::create_directories(mapped.Path.parent_path());
    return std::make_unique<BlockTable>(name, mapped.Path, clientFile);
}

double At(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return DateTimeFromParts(year, month, day, hour, minute, second, millisecond);
}

// Every field has a fixed width, so for four-digit years the text sorts in time order. 5 June
// 2025, 14:30:12.345 gives 20250605143012345.
std::string PostingDigits(double when) {
    auto p = PartsOfDateTime(when);
    return Digits(p.Year, 4) + Digits(p.Month, 2) + Digits(p.Day, 2) + Digits(p.Hour, 2) +
           Digits(p.Minute, 2) + Digits(p.Second, 2) + Digits(p.Millisecond, 3);
}

// Builds the page's text stream first, because its length goes into object 4, then the objects,
// and last the cross-reference table, which needs the byte position of each object. Lines are
// neither wrapped nor carried to a second page.
std::string DemoPdf(const std::vector<std::string>& lines) {
    std::string content = "BT /F1 14 Tf 72 770 Td 18 TL\n";
    for (const auto& line : lines) {
        std::string escaped;
        for (char c : line) {
            // Parentheses delimit a PDF string and the backslash is its escape sign, so each needs
            // a backslash before it.
            if (c == '(' || c == ')' || c == '\\') escaped += '\\';
            escaped += c;
        }
        content += "(" + escaped + ") Tj T*\n";
    }
    content += "ET\n";
    // Position in this list decides the object number, from 1 up. The references inside the texts,
    // such as 4 0 R for the content, are fixed, so reordering the entries would break them.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's first
        // byte.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    auto xref = pdf.size();
    // The count is 6 for five objects, because entry 0, the head of the free list, is included.
    // Each entry must be exactly 20 bytes, which is why there is a space before the line feed.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto offset : offsets)
        pdf += Digits(static_cast<long long>(offset), 10) + " 00000 n \n";
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace demo

// Returns an empty string on success and the error text otherwise. CreateOffice has to succeed
// before the writers run; they report failure by throwing, which is turned into text here. What
// was written before a failure stays in the folder.
std::string CreateDemoOffice(const std::filesystem::path& dir) {
    if (auto error = CreateOffice(dir); !error.empty()) return error;
    try {
        demo::WriteMasterData(dir);
        demo::WriteFileStore(dir);
        demo::WriteConversations(dir);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

}  // namespace kovra::server
