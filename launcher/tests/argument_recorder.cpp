#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* file = std::getenv("KOVRA_RECORD_ARGUMENTS");
    if (file == nullptr) {
        return 2;
    }
    std::ofstream out(std::string(file) + ".part");
    for (int i = 1; i < argc; ++i) {
        out << argv[i] << '\n';
    }
    out.close();
    // Whole or not at all: the test waits for the final name.
    std::rename((std::string(file) + ".part").c_str(), file);
    return 0;
}
