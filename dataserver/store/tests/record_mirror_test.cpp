// A small table answers reads from its records in memory; those answers must
// be the database's own. The same records are read from a table that holds
// them in memory and from one that outgrew the limits once and so answers
// from its database.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dataserver/store/block_table.h"

namespace kovra::server {
namespace {

struct Seed {
    std::string Key;
    std::string Data;
};

// The handles follow this order, 1 to 12, and the changes further down rely on it: 1 is B, 3 is A,
// 4 is the first reading, 5 is AB. Two records have no key, as an empty key may repeat. The keys
// with a NUL or FF byte are there to catch comparisons that stop at NUL or treat bytes as signed.
const std::vector<Seed> kSeeds = {
    {"B", "b"},
    {"", "sem chave 1"},
    {"A", "a"},
    {"0000000002USR0001", "leitura 2 do 1"},
    {"AB", "ab"},
    {"", "sem chave 2"},
    {"0000000001USR0001", "leitura 1 do 1"},
    {std::string("A\0b", 3), "zero"},
    {"A\xFF", "a ff"},
    {"\xFF\xFF", "ff ff"},
    {"0000000001USR0002", "leitura 1 do 2"},
    {"USR0001", "chave sem digitos"},
};

// Probes for exact and prefix searches: empty, present, absent, and ending in NUL or FF. No byte
// is higher than FF, so a prefix search done as a key range cannot form its upper end by raising
// that last byte.
const std::vector<std::string> kProbes = {"",     "A",          "AB",      "B",
                                          "C",    "0000000001", "USR0001", "USR",
                                          "\xFF", "\xFF\xFF",   "Z",       std::string("A\0", 2)};

// ASSERT leaves this function alone, not the calling test, which goes on after a failed insert.
void Fill(BlockTable& table) {
    for (const auto& seed : kSeeds)
        ASSERT_TRUE(table.Insert(seed.Key, seed.Data, IdMode::Sequence, 0).Inserted());
}

// Handle, identifier, key and data all go into the text, so a record found with the right data but
// the wrong handle still counts as a difference. A missing record gets a text of its own.
std::string Text(const std::optional<BlockRecord>& record) {
    if (!record) return "(none)";
    return std::to_string(record->Handle) + "/" + std::to_string(record->Id) + "/" + record->Key +
           "/" + record->Data;
}

std::string Text(const std::vector<BlockRecord>& records) {
    std::string text;
    for (const auto& record : records)
        text += Text(record) + ";";
    return text;
}

// Every read the commands make, in one text.
std::string Answers(BlockTable& table) {
    std::string text;
    for (const auto& probe : kProbes) {
        text += "key " + Text(table.ByKey(probe, false)) + "\n";
        text += "prefix " + Text(table.ByKey(probe, true)) + "\n";
        text += "count " + std::to_string(table.CountKeys(probe, false)) + " " +
                std::to_string(table.CountKeys(probe, true)) + "\n";
    }
    // Both orders are read whole, from the middle, across the end and from beyond it.
    for (bool keyOrder : {false, true}) {
        text += Text(table.ByPosition(0, 100, keyOrder)) + "\n";
        text += Text(table.ByPosition(3, 4, keyOrder)) + "\n";
        text += Text(table.ByPosition(11, 5, keyOrder)) + "\n";
        text += Text(table.ByPosition(40, 5, keyOrder)) + "\n";
    }
    // Handles 1, 5 and 12 belong to seeds; 0, 13 and 99 do not. In the table that outgrew the
    // limits 13 was a filler since deleted, and it must read as absent just as in the other.
    for (int n : {0, 1, 5, 12, 13, 99}) {
        text += Text(table.ByHandle(n)) + " " + Text(table.ById(n)) + "\n";
    }
    return text;
}

// A table that outgrew the limits: it answers from its database.
void OutgrowAndShrink(BlockTable& table) {
    std::vector<std::int32_t> fillers;
    char key[16];
    // The loop runs to kMostRecords inclusive, so the fillers alone exceed the limit by one,
    // whatever the table held before. Their zz keys collide with no seed, and deleting them leaves
    // the seeds as the table's content.
    for (std::size_t i = 0; i <= RecordMirror::kMostRecords; ++i) {
        std::snprintf(key, sizeof key, "zz%06zu", i);
        fillers.push_back(table.Insert(key, "x", IdMode::None, 0).Handle);
    }
    for (auto handle : fillers)
        ASSERT_TRUE(table.Delete(handle));
}

TEST(RecordMirror, ReadsFromMemoryAnswerWhatTheDatabaseAnswers) {
    BlockTable inMemory("M", {}, "");
    Fill(inMemory);
    BlockTable fromDatabase("D", {}, "");
    Fill(fromDatabase);
    OutgrowAndShrink(fromDatabase);
    // Both tables must hold the same twelve records before their answers are worth comparing.
    ASSERT_EQ(inMemory.Count(), fromDatabase.Count());
    EXPECT_EQ(Answers(inMemory), Answers(fromDatabase));

    // The same after changes: keys moved, a record deleted, changes refused.
    for (BlockTable* table : {&inMemory, &fromDatabase}) {
        // B becomes AA, A is deleted, and the keyless record 2 gets a reading's key, which moves
        // it in key order. The refusals come after these and depend on them: AA is now taken, AB
        // belongs to handle 5, and handle 3 no longer exists. A refused change must leave no trace
        // in either table's answers.
        ASSERT_EQ(table->Write(1, 40, "AA", "era B"), WriteResult::Written);
        ASSERT_TRUE(table->Delete(3));
        ASSERT_EQ(table->Write(2, 41, "0000000003USR0001", "agora leitura"), WriteResult::Written);
        EXPECT_EQ(table->Insert("AA", "de novo", IdMode::Sequence, 0).Handle, -1);
        EXPECT_EQ(table->Write(4, 42, "AB", "tomada"), WriteResult::KeyTaken);
        EXPECT_EQ(table->Write(3, 43, "C", "apagada"), WriteResult::NoRecord);
    }
    EXPECT_EQ(Answers(inMemory), Answers(fromDatabase));
}

TEST(RecordMirror, ATableReopenedFromItsFileAnswersItsCommittedRecords) {
    char pattern[] = "/tmp/kovra-mirror-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    std::string before;
    {
        BlockTable table("T", folder / "t.dat", "t.dat");
        Fill(table);
        // The deletion leaves a gap at handle 2. The answers contain handles, so a reopened table
        // that numbered its records afresh would fail the comparison.
        table.Delete(2);
        before = Answers(table);
    }
    BlockTable again("T", folder / "t.dat", "t.dat");
    EXPECT_EQ(Answers(again), before);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kovra::server
