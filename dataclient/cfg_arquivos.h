#pragma once
// tCfgArquivos: the one reader of configuration files made of name=value lines,
// read from the workstation or from the data server. "$GRUPO" lines open a
// group that the next "$FIM" closes; a "$FIM" outside a group ends the file.
// Derived readers handle the lines (and groups) they know.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

class ProgressIndicator;
class TCD;

class tCfgArquivos {
  public:
    static constexpr int32_t kProgressStep = 100;

    explicit tCfgArquivos(std::string fileName);
    virtual ~tCfgArquivos() = default;
    tCfgArquivos(const tCfgArquivos&) = delete;
    tCfgArquivos& operator=(const tCfgArquivos&) = delete;

    // Reads the lines and parses them; false when the file could not be read.
    // With show, the failure is also shown as information.
    bool LoadConfig(bool show);

    // Parses Lines from CurrentLine on (LoadConfig calls it after reading).
    void Parse();

    std::vector<std::string> Lines;
    std::string FileName;
    int32_t CurrentLine = 0;
    std::string Name;
    std::string Value;
    bool UpperNames = true;
    // Read the file from the data server instead of the workstation.
    bool Remote = false;
    ProgressIndicator* Progress = nullptr;
    int32_t ProgressStep = kProgressStep;
    // Receives the failure text and "Analisando arquivo." when attached.
    std::vector<std::string>* Messages = nullptr;
    // The data client for remote files; the process-wide one when none.
    TCD* Client = nullptr;

  protected:
    // Called for every ordinary line.
    virtual void HandleLine(const std::string& name, const std::string& value,
                            const std::string& line);
    virtual void BeginGroup(const std::string& name, const std::string& value);
    virtual void EndGroup();

  private:
    bool ReadLines();
    void SplitLine(const std::string& line);
    // Parses up to the next "$FIM" (or the end); answers false at the end of the lines.
    void ParseUntilEnd();
    void Step(int32_t& sinceStep);
};

// Splits a text into lines at CR LF, LF or CR breaks (a final break adds no line).
std::vector<std::string> SplitTextLines(std::string_view text);

}  // namespace kovra
