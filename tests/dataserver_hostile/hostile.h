// What the hostile-client tests share: another client that must be served
// while a hostile one is refused or closed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/dataserver/store_wire.h"

namespace kovra::testing_support {

// A fresh client enters a table file, inserts a record and reads it back.
inline void ExpectOthersServed(const DataServerProcess& server) {
    StoreWire other(server);
    const std::string table = "HONESTA";
    const int entry = other.Enter(table, "Honesta\\honesta.dat");
    auto inserted = other.Block(requests::BCHandleNew(table, 1, false, true, "", "\"servido\""));
    ASSERT_TRUE(inserted.Ok) << inserted.Text;
    auto read = other.Block(requests::BCHandleRead(table, inserted.FirstValue));
    EXPECT_EQ(read.Body, "\"servido\"");
    other.Block(requests::BCUserLeave(table, entry));
}

}  // namespace kovra::testing_support
