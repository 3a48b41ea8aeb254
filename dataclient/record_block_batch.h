#pragma once
// Record-block requests of many tables issued together, one phase at a time:
// each phase is one batch of the data client (TCD::IssueBatch), so with
// several requests in flight a phase costs one round trip whatever the number
// of tables, and with one in flight the requests go one by one as the
// single-table operations send them. Each table sees the same requests, in
// the same order, as its single-table operations would send, and its Status
// and loaded records come out the same.
//
// Open, Load and Close of many tables are built on a small batch of
// requests, each with what to do with its reply; the helpers answer per table
// what the single-table operation answers.
//
// Thread rules: UI thread only, through the data client.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "dataclient/record_block.h"
#include "dataclient/tcd.h"

namespace kovra {

class RecordBlockBatch {
  public:
    enum class Outcome { kNotSent, kRefused, kOk };
    using Done = std::function<void(Outcome, const RecordBlockReply&)>;

    explicit RecordBlockBatch(TCD& client) : client_(client) {}

    // The request for table; done runs with its reply once the batch runs
    // (after Status was refreshed from the reply, as every single call does).
    void Add(tBlocoRegClienteBC& table, RequestEnvelope request, Done done = {});
    bool Empty() const { return requests_.empty(); }
    // Sends the batch and runs the replies' handlers in order; a request whose
    // reply never came gets kNotSent. Raises as TCD::IssueBatch does.
    void Run();

  private:
    struct Pending {
        tBlocoRegClienteBC* Table;
        Done Handler;
        bool Answered = false;
    };
    TCD& client_;
    std::vector<TCD::BatchRequest> requests_;
    std::vector<Pending> pending_;
};

// The flags of a table's Open (tBlocoRegClienteBC::Open).
struct OpenFlags {
    bool FlagA = false;
    int32_t NumberB = 0;
    bool FlagC = false;
    bool FlagD = false;
    bool FlagE = false;
};

// Open(table's FileName, load, flags...) of every table; `opened` gets per
// table what Open answers. Tables named null are left out.
void OpenTables(TCD& client, std::span<tBlocoRegClienteBC* const> tables, const OpenFlags& flags,
                bool load, std::vector<bool>& opened);
// Load(true) of every table: the count of each first, then the blocks of
// records, the next block of every table in one phase.
void LoadTables(TCD& client, std::span<tBlocoRegClienteBC* const> tables,
                std::vector<bool>& loaded);
// SelectIndex(on) of every table.
void SelectIndexes(TCD& client, std::span<tBlocoRegClienteBC* const> tables, bool on,
                   std::vector<bool>& selected);
// CountKeys(key, prefix) of every table (0 when refused).
void CountKeysOf(TCD& client, std::span<tBlocoRegClienteBC* const> tables, std::string_view key,
                 bool prefix, std::vector<int32_t>& counts);
// Close of every table that is open.
void CloseTables(TCD& client, std::span<tBlocoRegClienteBC* const> tables);

}  // namespace kovra
