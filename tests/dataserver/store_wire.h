// A wire client for the store's integration tests: connects to a real data
// server, authenticates, and reads the reply layouts of the store's commands,
// failing the test on error replies it did not expect.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "tests/support/data_server_process.h"
#include "tests/support/wire_client.h"

namespace kovra::testing_support {

// Puts typed helpers over one authenticated connection. Requests go out through Send; Block and
// File check the result code and parse their reply layout, Byte reads a single flag, and Enter,
// Download and Upload are built on these. Problems are reported with EXPECT, so a helper carries
// on and returns a default or partial value after a failure. Tests that expect a refusal therefore
// call Send and inspect the envelope themselves.
class StoreWire {
  public:
    explicit StoreWire(const DataServerProcess& server) {
        EXPECT_TRUE(client_.Connect(server.Port()));
        EXPECT_TRUE(client_.Authenticate(server.Token()));
    }

    // A missing reply fails the test and becomes a default envelope, so callers can read its
    // fields without checking.
    ReplyEnvelope Send(RequestEnvelope request) {
        auto reply = client_.Call(std::move(request));
        EXPECT_TRUE(reply.has_value()) << "no reply";
        return reply.value_or(ReplyEnvelope{});
    }

    RecordBlockReply Block(RequestEnvelope request) {
        auto reply = Send(std::move(request));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        RecordBlockReply parsed;
        EXPECT_EQ(ParseRecordBlockReply(reply.Data, parsed), CodecError::None);
        return parsed;
    }

    int Enter(std::string_view table, std::string_view file = {}) {
        auto reply = Block(requests::BCUserEnter(table, file, true, 0, true, true, true));
        EXPECT_TRUE(reply.Ok) << reply.Text;
        return reply.FirstValue;
    }

    // An empty reply counts as false, just like a first byte of zero.
    bool Byte(RequestEnvelope request) {
        auto reply = Send(std::move(request));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        return !reply.Data.empty() && reply.Data[0] != 0;
    }

    // The whole file, read in pieces as the data client does; empty when absent.
    std::string Download(std::string_view path) {
        auto opened = File(requests::AIOpen(path));
        if (opened.Result <= 0) return {};
        std::string bytes;
        for (;;) {
            // A Result of zero or less ends the loop; a positive one is the number of bytes to
            // take from the piece.
            auto piece = File(requests::AIRead(opened.Result, 524288));
            if (piece.Result <= 0) break;
            bytes += piece.Data.substr(0, static_cast<std::size_t>(piece.Result));
        }
        File(requests::AIClose(opened.Result));
        return bytes;
    }

    // Create, cut, write in pieces, close: the data client's upload.
    bool Upload(std::string_view path, std::string_view bytes, bool close = true) {
        auto created = File(requests::AICreateSingle(path));
        if (created.Result <= 0) return false;
        // Cutting first keeps the tail of a longer existing file from surviving a shorter upload.
        File(requests::AITruncate(created.Result));
        // For example, 600000 bytes go out as 524288 and then 75712; empty input writes nothing
        // and leaves an empty file.
        for (std::size_t at = 0; at < bytes.size(); at += 524288) {
            auto piece = bytes.substr(at, 524288);
            if (File(requests::AIWrite(created.Result, piece)).Result !=
                static_cast<int>(piece.size())) {
                return false;
            }
        }
        // With close false the handle stays open on the server and the upload counts as successful
        // once its pieces are written.
        return !close || File(requests::AIClose(created.Result)).Result == 1;
    }

    IndividualFileReply File(RequestEnvelope request) {
        auto reply = Send(std::move(request));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        // The reply bytes are kept in the object because the parsed reply may refer to them; the
        // next File call replaces them.
        storage_ = reply.Data;
        IndividualFileReply parsed;
        EXPECT_EQ(ParseIndividualFileReply(storage_, parsed), CodecError::None);
        return parsed;
    }

    WireClient& Client() { return client_; }

  private:
    WireClient client_;
    std::string storage_;
};

}  // namespace kovra::testing_support
