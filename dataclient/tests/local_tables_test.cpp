// The client-side bookkeeping that needs no server: record headers, the handle
// list, the data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dataclient/data_folder.h"
#include "dataclient/handle_list.h"
#include "dataclient/record_header.h"
#include "dataclient/tcd.h"

namespace kovra {
namespace {

namespace rh = record_header;

// Writes a header one byte into the buffer and reads it back. The handle must keep its sign, and
// the identifier needs more than 16 bits, since 70000 is above 65535.
TEST(RecordHeader, FieldsLiveAtAnyOffsetAndKeysAreCutTo255) {
    // Records of odd sizes sit at odd offsets: nothing may assume alignment.
    std::string bytes(1 + rh::kSize, '\x7f');
    char* record = bytes.data() + 1;
    rh::SetHandle(record, -12);
    rh::SetId(record, 70000);
    rh::SetKey(record, std::string(300, 'k'));
    EXPECT_EQ(rh::Handle(record), -12);
    EXPECT_EQ(rh::Id(record), 70000);
    EXPECT_EQ(rh::Key(record), std::string(255, 'k'));
    rh::SetKey(record, "abc");
    EXPECT_EQ(rh::Key(record), "abc");
    // This position held a 'k' from the 255-character key, so a zero here shows that the shorter
    // key overwrote more than its own three characters.
    EXPECT_EQ(bytes[1 + rh::kKeyOffset + 4], '\0');  // the rest of the old key is cleared
}

// Adding a handle number twice must give back the same entry, so the count stays at 1 and
// references to it still hold.
TEST(HandleList, NewHandlesStartWithTheFileEntryAndNamesMatchAnyCase) {
    tMovListaCdHandles handles;
    tRegCdHandle& entry = handles.Add(7);
    ASSERT_NE(entry.FileInfo, nullptr);
    EXPECT_NE(entry.FileInfo->Find("#"), nullptr);
    entry.FileInfo->Entry("\xEDndice").RecordCount = 3;
    // \xED and \xCD are the small and capital accented i in Latin-1. Case is ignored for such
    // letters too, but the accent counts: the plain INDICE below finds nothing.
    EXPECT_EQ(entry.FileInfo->Find("\xCDNDICE")->RecordCount, 3);
    EXPECT_EQ(entry.FileInfo->Find("INDICE"), nullptr);
    EXPECT_EQ(&handles.Add(7), &entry);
    EXPECT_EQ(handles.Count(), 1);
    EXPECT_EQ(handles.Find(8), nullptr);
}

TEST(ClientDataFolder, FollowsTheVariablesInOrder) {
    const char* keepOwn = std::getenv("KOVRA_DATA_DIR");
    const char* keepXdg = std::getenv("XDG_DATA_HOME");
    // The values are copied before the first setenv, because changing the environment may
    // invalidate what getenv returned. Later the old pointers are only tested for null.
    const std::string own = keepOwn ? keepOwn : "";
    const std::string xdg = keepXdg ? keepXdg : "";
    setenv("KOVRA_DATA_DIR", "/own", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(ClientDataFolder(), std::filesystem::path("/own"));
    // An empty variable counts as unset, so the choice falls to XDG_DATA_HOME with kovra appended.
    setenv("KOVRA_DATA_DIR", "", 1);
    EXPECT_EQ(ClientDataFolder(), std::filesystem::path("/xdg/kovra"));
    unsetenv("XDG_DATA_HOME");
    // HOME gets a value if it had none; otherwise the getenv below would hand a null pointer to
    // path.
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/home/u", 1);
    EXPECT_EQ(ClientDataFolder(),
              std::filesystem::path(std::getenv("HOME")) / ".local/share/kovra");
    // The test left this variable set to an empty text, so it must be removed if it was absent
    // before. XDG_DATA_HOME is already unset by now and only needs putting back.
    keepOwn ? setenv("KOVRA_DATA_DIR", own.c_str(), 1) : unsetenv("KOVRA_DATA_DIR");
    if (keepXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

// The status text is appended: the line already in the list must stay first.
TEST(TCDStatus, WhileNotConnectedOnlyTheClientLine) {
    TCD client;
    std::vector<std::string> lines{"kept"};
    client.StatusLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "Cliente INATIVO"}));
    EXPECT_FALSE(client.IsActive());
}

}  // namespace
}  // namespace kovra
