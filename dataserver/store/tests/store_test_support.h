// Helpers of the store's unit tests: a temporary office folder and a client
// that hands request envelopes straight to the service (no network), with
// readers of the reply layouts.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataserver/store/office_service.h"

namespace kovra::server::testing {

// Owns a new directory and deletes it with its content on destruction. It cannot be copied, since
// the first copy destroyed would delete the folder under the other.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp writes the final name over the X characters, so it needs a writable string and
        // not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "kovra-store-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal, as an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Plays one client session: the constructor opens it, and Close or the destructor ends it. The
// service is held by reference and must outlive the client, so declare it first.
class DirectClient {
  public:
    DirectClient(OfficeService& service, int session) : service_(service), session_(session) {
        service_.OpenSession(session_);
    }
    // A client from that address; protectedWay: over TLS or loopback.
    DirectClient(OfficeService& service, int session, const std::string& address, bool protectedWay)
        : service_(service), session_(session) {
        service_.OpenSession(session_, address, protectedWay);
    }
    ~DirectClient() { Close(); }
    DirectClient(const DirectClient&) = delete;
    DirectClient& operator=(const DirectClient&) = delete;

    // The flag makes a second call harmless: a test may close early, and the destructor then does
    // not close the session again.
    void Close() {
        if (open_) service_.CloseSession(session_);
        open_ = false;
    }

    // Takes the request by value so that it can be stamped with the next number, starting at 1.
    // The reply must carry the same number. The callback counts the keep-alives the service sends
    // while handling the request.
    ReplyEnvelope Send(RequestEnvelope request) {
        request.RequestNumber = ++number_;
        auto reply = service_.Handle(session_, request, [this] { ++keepAlives_; });
        EXPECT_EQ(reply.RequestNumber, request.RequestNumber);
        return reply;
    }

    // A record-block reply; fails the test on an error reply or a bad layout.
    RecordBlockReply Block(RequestEnvelope request) {
        auto reply = Send(std::move(request));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        RecordBlockReply parsed;
        EXPECT_EQ(ParseRecordBlockReply(reply.Data, parsed), CodecError::None);
        return parsed;
    }

    // Like Block, but for file commands. The reply's bytes are kept in storage so that they
    // outlive this call; using the same string again replaces them.
    IndividualFileReply File(RequestEnvelope request, std::string& storage) {
        auto reply = Send(std::move(request));
        EXPECT_EQ(reply.ResultCode, 0) << reply.Message;
        storage = reply.Data;
        IndividualFileReply parsed;
        EXPECT_EQ(ParseIndividualFileReply(storage, parsed), CodecError::None);
        return parsed;
    }

    // Enters the table and returns the entry number, which BCUserLeave needs to leave it again.
    int Enter(std::string_view table, std::string_view file = {}) {
        auto reply = Block(requests::BCUserEnter(table, file, true, 0, true, true, false));
        EXPECT_TRUE(reply.Ok) << reply.Text;
        return reply.FirstValue;
    }

    int keepAlives() const { return keepAlives_; }
    int Session() const { return session_; }

  private:
    OfficeService& service_;
    int session_;
    int number_ = 0;
    int keepAlives_ = 0;
    bool open_ = true;
};

}  // namespace kovra::server::testing
