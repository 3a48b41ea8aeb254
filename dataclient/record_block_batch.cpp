/*
 * Gathers requests of several tables, sends them as one batch and hands each reply to the table
 * that asked. A phase is a round of Add calls followed by Run, whose handlers update the tables
 * and the caller's result vector. Opening, closing, counting and index selection take one phase;
 * loading takes a count phase and then block phases until no table asks for more. Handlers hold
 * references to tables, results and load states, so these must stay alive and in place until Run
 * returns.
 */
#include "dataclient/record_block_batch.h"

#include <algorithm>
#include <utility>

#include "dataclient/codec/commands.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/reply_checks.h"
#include "dataclient/tcd.h"

namespace kovra {

void RecordBlockBatch::Add(tBlocoRegClienteBC& table, RequestEnvelope request, Done done) {
    const CommandSpec* command = FindCommand(request.Command);
    std::string prefix = command != nullptr ? ErrorPrefix(*command) : std::string();
    // The handler keeps a position instead of a reference, because a later Add may move the
    // elements of pending_. It also keeps the batch's own address, so the batch must not be moved
    // or copied before Run.
    const size_t at = pending_.size();
    pending_.push_back({&table, std::move(done)});
    requests_.push_back(
        {std::move(request), std::move(prefix), [this, at](std::string_view data) {
             RecordBlockReply reply;
             ThrowOnLayoutError(ParseRecordBlockReply(data, reply));
             Pending& item = pending_[at];
             item.Answered = true;
             // Status is set before the handler runs, since the load handlers read RecordCount and
             // ChangeStamp from it.
             item.Table->Status = {reply.Ok, reply.Text, reply.RecordCount, reply.ChangeStamp};
             if (item.Handler) {
                 item.Handler(reply.Ok ? Outcome::kOk : Outcome::kRefused, reply);
             }
         }});
}

void RecordBlockBatch::Run() {
    if (requests_.empty()) return;
    client_.IssueBatch(requests_);
    const RecordBlockReply none;
    // Handlers of unanswered requests run after those of the answered ones, with an empty reply.
    for (Pending& item : pending_) {
        if (!item.Answered && item.Handler) item.Handler(Outcome::kNotSent, none);
    }
    // Both lists are emptied once the handlers have run, so positions start at 0 again in the next
    // phase. A handler must not add requests itself; Load adds its next blocks after Run has
    // returned.
    requests_.clear();
    pending_.clear();
}

// The single-table operations' steps, taken by many tables at once.
struct RecordBlockSteps {
    using Outcome = RecordBlockBatch::Outcome;

    static void Entered(tBlocoRegClienteBC& table, const RecordBlockReply& reply) {
        // The number and the serial belong together: EntryNumber answers 0 unless the serial is
        // that of the current connection.
        table.entryNumber_ = reply.FirstValue;
        table.entrySerial_ = table.client_->ConnectionSerial();
    }
    static void Left(tBlocoRegClienteBC& table) { table.entryNumber_ = 0; }

    // One table's load under way: the records fetched so far.
    struct Loading {
        tBlocoRegClienteBC* Table = nullptr;
        // The table's stamp before the load, put back when the fetch breaks off, so that the old
        // rows do not carry a newer stamp.
        double StampBefore = 0;
        std::vector<BlockLineRecord> Records;
        // Position of the next block to ask for.
        int32_t Start = 0;
        int32_t Sent = 1;
        bool Fetching = false;  // the count came: blocks are asked for
        // Set when the load ends for whatever reason; Loaded is set as well when the rows were
        // replaced.
        bool Done = false;
        bool Loaded = false;
    };

    static void TakeBlock(Loading& load, Outcome outcome, const RecordBlockReply& reply) {
        tBlocoRegClienteBC& table = *load.Table;
        if (outcome == Outcome::kNotSent) {
            table.LoadedStamp = load.StampBefore;
            load.Done = true;
            return;
        }
        // A refused block ends the fetch without failing the load: the records gathered so far
        // replace the rows, as in the single-table load.
        if (outcome == Outcome::kRefused) {
            Finish(load);
            return;
        }
        std::vector<BlockLineRecord> taken = ParseBlockLines(reply.Body);
        // The server's own count goes first, so a record it sent but that was not parsed is not
        // asked for again. Without a positive count, the parsed lines are counted.
        load.Sent = reply.FirstValue > 0 ? reply.FirstValue : static_cast<int32_t>(taken.size());
        for (auto& record : taken)
            load.Records.push_back(std::move(record));
        table.LoadedStamp = table.Status.ChangeStamp;
        load.Start += load.Sent;
        // With 250 records and blocks of 100, the starts are 0, 100 and 200; the last block sends
        // 50, the start reaches 250 and the load finishes. A block that sent nothing finishes too,
        // as the same start would otherwise be asked for endlessly.
        if (!(load.Start < table.Status.RecordCount && load.Sent > 0)) Finish(load);
    }

    static void Finish(Loading& load) {
        tBlocoRegClienteBC& table = *load.Table;
        // The old rows go only now, with the fetched records at hand.
        table.Resize(0);
        for (const auto& record : load.Records)
            table.AppendRecord(record);
        // Sorting comes before OnLoaded, so the callback sees the rows in their final order.
        if (table.SortMode() > 0) table.Sort();
        if (table.OnLoaded) table.OnLoaded(table);
        load.Done = true;
        load.Loaded = true;
    }

    static void Load(TCD& client, std::span<tBlocoRegClienteBC* const> tables,
                     std::vector<bool>& loaded) {
        loaded.assign(tables.size(), false);
        // A server without block reads: each table loads alone.
        if (client.ServerVersion() < tBlocoRegClienteBC::kBlockReadVersion) {
            for (size_t i = 0; i < tables.size(); ++i) {
                // Forced, because an unforced load answers false for an unchanged table.
                if (tables[i] != nullptr) loaded[i] = tables[i]->Load(true);
            }
            return;
        }
        // Sized once and not grown afterwards: the handlers below keep references to its elements.
        std::vector<Loading> loads(tables.size());
        RecordBlockBatch batch(client);
        for (size_t i = 0; i < tables.size(); ++i) {
            Loading& load = loads[i];
            load.Table = tables[i];
            if (load.Table == nullptr) {
                // A null table keeps its place, so that results line up with the caller's
                // positions.
                load.Done = true;
                continue;
            }
            load.StampBefore = load.Table->LoadedStamp;
            batch.Add(*load.Table, requests::BCGetInfo(load.Table->TableName()),
                      [&load](Outcome outcome, const RecordBlockReply&) {
                          if (outcome != Outcome::kOk) {
                              load.Done = true;
                              return;
                          }
                          load.Fetching = true;
                          // An empty table finishes here without a block request, since start 0 is
                          // not below count 0.
                          if (!(load.Start < load.Table->Status.RecordCount)) Finish(load);
                      });
        }
        try {
            batch.Run();
            for (;;) {
                for (Loading& load : loads) {
                    // Finished tables drop out of later phases. With counts of 50 and 250 and
                    // blocks of 100, the first block phase carries two requests and the next two
                    // carry one each.
                    if (load.Done || !load.Fetching) continue;
                    batch.Add(*load.Table,
                              requests::BCIndexReadBlock(load.Table->TableName(), load.Start,
                                                         load.Table->BlockSize()),
                              [&load](Outcome outcome, const RecordBlockReply& reply) {
                                  TakeBlock(load, outcome, reply);
                              });
                }
                // Nothing added means no table has a block left to fetch.
                if (batch.Empty()) break;
                batch.Run();
            }
        } catch (...) {
            for (Loading& load : loads) {
                // Blocks taken before the failure have already moved the stamp while the old rows
                // are still there. Tables that finished keep their new rows and stamp.
                if (load.Table != nullptr && !load.Done) load.Table->LoadedStamp = load.StampBefore;
            }
            throw;
        }
        for (size_t i = 0; i < loads.size(); ++i)
            loaded[i] = loads[i].Loaded;
    }
};

void OpenTables(TCD& client, std::span<tBlocoRegClienteBC* const> tables, const OpenFlags& flags,
                bool load, std::vector<bool>& opened) {
    using Outcome = RecordBlockBatch::Outcome;
    opened.assign(tables.size(), false);
    RecordBlockBatch batch(client);
    for (size_t i = 0; i < tables.size(); ++i) {
        tBlocoRegClienteBC* table = tables[i];
        if (table == nullptr) continue;
        batch.Add(*table,
                  requests::BCUserEnter(table->TableName(), table->FileName, flags.FlagA,
                                        flags.NumberB, flags.FlagC, flags.FlagD, flags.FlagE),
                  [&opened, i, table](Outcome outcome, const RecordBlockReply& reply) {
                      if (outcome != Outcome::kOk) return;
                      RecordBlockSteps::Entered(*table, reply);
                      opened[i] = true;
                  });
    }
    batch.Run();
    if (!load) return;
    std::vector<tBlocoRegClienteBC*> entered(tables.size(), nullptr);
    for (size_t i = 0; i < tables.size(); ++i) {
        // Tables that did not open stay null and are skipped by the load, while positions still
        // match those in opened.
        if (opened[i]) entered[i] = tables[i];
    }
    std::vector<bool> loaded;
    RecordBlockSteps::Load(client, entered, loaded);
    for (size_t i = 0; i < tables.size(); ++i)
        opened[i] = opened[i] && loaded[i];
}

void LoadTables(TCD& client, std::span<tBlocoRegClienteBC* const> tables,
                std::vector<bool>& loaded) {
    RecordBlockSteps::Load(client, tables, loaded);
}

void SelectIndexes(TCD& client, std::span<tBlocoRegClienteBC* const> tables, bool on,
                   std::vector<bool>& selected) {
    using Outcome = RecordBlockBatch::Outcome;
    selected.assign(tables.size(), false);
    RecordBlockBatch batch(client);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i] == nullptr) continue;
        batch.Add(*tables[i], requests::BCSelChaveIndexada(tables[i]->TableName(), on),
                  [&selected, i](Outcome outcome, const RecordBlockReply&) {
                      // A refusal and a missing reply both give false.
                      selected[i] = outcome == Outcome::kOk;
                  });
    }
    batch.Run();
}

void CountKeysOf(TCD& client, std::span<tBlocoRegClienteBC* const> tables, std::string_view key,
                 bool prefix, std::vector<int32_t>& counts) {
    using Outcome = RecordBlockBatch::Outcome;
    counts.assign(tables.size(), 0);
    RecordBlockBatch batch(client);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i] == nullptr) continue;
        batch.Add(*tables[i], requests::BCKeyCount(tables[i]->TableName(), key, prefix),
                  [&counts, i](Outcome outcome, const RecordBlockReply& reply) {
                      // Otherwise the 0 assigned above stays, which also covers null tables and
                      // requests that were not sent.
                      if (outcome == Outcome::kOk) counts[i] = reply.SecondValue;
                  });
    }
    batch.Run();
}

void CloseTables(TCD& client, std::span<tBlocoRegClienteBC* const> tables) {
    using Outcome = RecordBlockBatch::Outcome;
    RecordBlockBatch batch(client);
    for (tBlocoRegClienteBC* table : tables) {
        if (table == nullptr) continue;
        const int32_t entry = table->EntryNumber();
        // Tables not open on the current connection have nothing to leave and send no request.
        if (entry <= 0) continue;
        batch.Add(*table, requests::BCUserLeave(table->TableName(), entry),
                  [table](Outcome outcome, const RecordBlockReply&) {
                      // After a refused or unanswered leave the number stays, so the table still
                      // counts as open and can be closed again.
                      if (outcome == Outcome::kOk) RecordBlockSteps::Left(*table);
                  });
    }
    batch.Run();
}

}  // namespace kovra
