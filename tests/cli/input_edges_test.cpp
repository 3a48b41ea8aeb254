// kovra-cli at its edges: texts a stored field cannot hold are refused before
// anything is stored (file names excepted, which are made storable and
// shown); message texts come from files and standard input; a post whose
// attachments fail is taken back, or names what stands when the connection
// is gone (cut by a relay in the middle of the upload); a peer that is no
// data server is told as such.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/cutting_proxy.h"

namespace kovra::testing_support {
namespace {

// Each helper runs the program itself as Ana with --json, so what is stored is checked through a
// separate run and not by what the command under test claims.
class CliInputEdgesTest : public CliTest {
  protected:
    // A fresh conversation of Ana's about company 1's payroll of a month.
    std::string NewTopic(const std::string& period) const {
        const json topic = Parsed(Run(kAna, {"--json", "--company", "1", "new-topic", "1",
                                             "--subject", "1000", "--period", period, "--yes"}));
        return topic["key"];
    }

    json Read(const std::string& key) const {
        return Parsed(Run(kAna, {"--json", "--company", "1", "read", "1", key}));
    }

    // Compared before and after a group of refusals, so a topic created by one of them shows as a
    // difference.
    int TopicCount() const {
        return static_cast<int>(
            Parsed(Run(kAna, {"--json", "--company", "1", "topics", "1"}))["topics"].size());
    }
};

struct RefusedInput {
    std::vector<std::string> Args;  // after "--company 1"
    std::string Message;            // cp1252, a part of stderr
};

TEST_F(CliInputEdgesTest, TextsAFieldCannotHoldAreRefusedBeforeAnythingIsStored) {
    const std::string key = NewTopic("2025-09");
    // Taken after NewTopic, so the topic made for the post and change-subject cases is already in
    // the count.
    const int topics = TopicCount();
    const std::string guide = WriteFile("guia.pdf", "%PDF-1.4").string();
    const std::string complement = "Descri\xE7\xE3o Complementar do Assunto : ";
    // Positions count characters from 1, not bytes: "Folha " has six, so the emoji, four bytes in
    // UTF-8, is at 7, and the quotation mark after "dito " is at 6. The text of 129 is one over
    // the limit of 128. Where two characters cannot be held, as in the "Oi" case, the message
    // names the first.
    const RefusedInput cases[] = {
        {{"new-topic", "1", "--subject", "1000", "--period", "2025-10", "--complement",
          "Folha \xF0\x9F\x98\x80"},
         complement + "caractere U+1F600 n\xE3o permitido (posi\xE7\xE3o 7)."},
        {{"new-topic", "1", "--subject", "1000", "--period", "2025-10", "--complement",
          "dito \"assim\""},
         complement + "caractere '\"' n\xE3o permitido (posi\xE7\xE3o 6)."},
        {{"new-topic", "1", "--subject", "1000", "--period", "2025-10", "--complement",
          "duas\nlinhas"},
         complement + "caractere U+000A (quebra de linha) n\xE3o permitido"},
        {{"new-topic", "1", "--subject", "1000", "--period", "2025-10", "--complement",
          std::string(129, 'x')},
         complement + "no m\xE1ximo 128 caracteres (o texto tem 129)."},
        {{"post", "1", key, "Oi \xE4\xBD\xA0\xE5\xA5\xBD"},
         "Mensagem : caractere U+4F60 n\xE3o permitido (posi\xE7\xE3o 4)."},
        {{"post", "1", key, "um%m%j!@#$%KOVRAMENSIDVANEXOS%$#@!=\"9\""},
         "Mensagem : a sequ\xEAncia \"%m%j\""},
        {{"change-subject", "1", key, "--complement", "a|b"},
         complement + "caractere \"|\" n\xE3o permitido"},
        {{"post-document", guide, "--identifier", "1000", "--period", "2025-10", "--description",
          "m\xC3\xAAs \"10\""},
         "Descri\xE7\xE3o Auxiliar : caractere '\"' n\xE3o permitido"},
    };
    for (const RefusedInput& c : cases) {
        std::vector<std::string> args = {"--company", "1"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult result = Run(kAna, args);
        EXPECT_EQ(result.Exit, 1) << c.Args.front() << "\n" << result.Err;
        EXPECT_NE(result.Err.find(Shown(c.Message)), std::string::npos) << result.Err;
        // A refused command prints nothing on stdout; the explanation goes to stderr alone.
        EXPECT_EQ(result.Out, "");
    }
    EXPECT_EQ(TopicCount(), topics);
    // The post and change-subject cases aimed at this topic, so it must still have no messages and
    // an empty complement.
    const json read = Read(key);
    EXPECT_TRUE(read["messages"].empty()) << read.dump();
    EXPECT_EQ(read["topic"]["complement"], "");
    const json library =
        Parsed(Run(kAna, {"--json", "--company", "1", "library", "--identifier", "1000"}));
    // The refused document was for period 2025-10, so a file with the reference 10/2025 would mean
    // that it was stored after all.
    for (const json& file : library["files"])
        EXPECT_NE(file["reference"], "10/2025");
}

TEST_F(CliInputEdgesTest, AttachmentNamesAreMadeStorableAndTheStoredNameIsShown) {
    const std::string key = NewTopic("2025-09");
    const auto photo = WriteFile("f\xC3\xA9rias \xF0\x9F\x8C\xB4 \"2025\".jpg", "JPEG");
    const CliResult posted =
        Run(kAna, {"--company", "1", "post", "1", key, "Fotos", "--attach", photo.string()});
    ASSERT_EQ(posted.Exit, 0) << posted.Err;
    // The two UTF-8 bytes of the accented letter become the one cp1252 byte E9. The emoji, four
    // bytes but one character, becomes one underscore, and so does each quotation mark; spaces and
    // extension stay.
    const std::string stored = "f\xE9rias _ _2025_.jpg";
    EXPECT_NE(posted.Out.find("Anexo 1: " + Shown(stored)), std::string::npos) << posted.Out;
    EXPECT_NE(posted.Err.find(Shown("Nome gravado (Anexo) : " + stored)), std::string::npos)
        << posted.Err;
    const json read = Read(key);
    EXPECT_EQ(read["messages"][0]["attachments"][0]["name"], Shown(stored));
}

TEST_F(CliInputEdgesTest, MessageTextsComeFromAFileOrStandardInput) {
    const std::string key = NewTopic("2025-09");
    // The checks at the end expect the inner \n as \r\n and the final newline gone. Quotation
    // marks are kept in a message, though a complement refuses them.
    const auto file = WriteFile("texto.txt", "Primeira linha\nSegunda \xC3\xA9 \"citada\"\n");
    ASSERT_EQ(Run(kAna, {"--company", "1", "post", "1", key, "--text-file", file.string()}).Exit,
              0);
    // The lone "-" selects standard input. This text already has \r\n inside, which must be stored
    // as it is and not gain a second \r.
    const CliResult piped =
        cli.RunWithInput({"--company", "1", "post", "1", key, "-"},
                         {{"KOVRA_USER", "1"}, {"KOVRA_PASSWORD", "ana123"}}, "de\r\nentrada\n");
    ASSERT_EQ(piped.Exit, 0) << piped.Err;
    // In UTF-8 the byte E9 opens a three-byte sequence, but a space follows here, so the file is
    // refused instead of being taken for cp1252.
    const auto broken = WriteFile("quebrado.txt", "caf\xE9 em cp1252");
    const CliResult refused =
        Run(kAna, {"--company", "1", "post", "1", key, "--text-file", broken.string()});
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_NE(refused.Err.find("UTF-8"), std::string::npos) << refused.Err;
    const CliResult missing = Run(kAna, {"--company", "1", "post", "1", key, "--text-file",
                                         (files.Path() / "nada.txt").string()});
    EXPECT_EQ(missing.Exit, 1);

    const json read = Read(key);
    // Four posts were tried and two stand: the badly encoded file and the absent one stored
    // nothing. ASSERT, because the lines below index both messages.
    ASSERT_EQ(read["messages"].size(), 2u) << read.dump();
    EXPECT_EQ(read["messages"][0]["text"], "Primeira linha\r\nSegunda \xC3\xA9 \"citada\"");
    EXPECT_EQ(read["messages"][1]["text"], "de\r\nentrada");
}

TEST_F(CliInputEdgesTest, APostWhoseAttachmentCannotBeStoredIsTakenBack) {
    const std::string key = NewTopic("2025-09");
    // An earlier message that succeeds lets the checks tell taking back the failed post from
    // emptying the whole topic.
    ASSERT_EQ(Run(kAna, {"--company", "1", "post", "1", key, "antes"}).Exit, 0);
    // The attachments' folder cannot be made: a file stands in its place.
    const auto attachments = server.OfficeDir() / "Kovra" / "Anexos";
    // Anything at this path has to go first: a file cannot be opened for writing where a directory
    // stands.
    std::filesystem::remove_all(attachments);
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the program runs.
    std::ofstream(attachments) << "no folder";
    const auto file = WriteFile("guia.pdf", "%PDF-1.4 guia");

    const CliResult failed = Run(kAna, {"--json", "--company", "1", "post", "1", key, "com anexo",
                                        "--attach", file.string()});
    EXPECT_NE(failed.Exit, 0);
    // With --json a failure still puts a parsable report on stdout, next to the explanation on
    // stderr.
    const json report = json::parse(failed.Out);
    EXPECT_EQ(report["ok"], false);
    EXPECT_NE(failed.Err.find(Shown("A mensagem n\xE3o foi inclu\xED"
                                    "da.")),
              std::string::npos)
        << failed.Err;

    const json read = Read(key);
    ASSERT_EQ(read["messages"].size(), 1u) << read.dump();
    EXPECT_EQ(read["messages"][0]["text"], "antes");
    // The count kept with the topic must agree with the list, so the failed post may not leave it
    // at 2.
    EXPECT_EQ(read["topic"]["messages"], 1);
}

TEST_F(CliInputEdgesTest, APostCutOffDuringItsUploadNamesTheMessageThatMayStand) {
    const std::string key = NewTopic("2025-09");
    // 3 << 20 is 3145728 bytes and the cut comes after 1 << 20, 1048576, so about a third of the
    // way through.
    const auto file = WriteFile("grande.bin", RandomBytes(3 << 20));
    // Everything before the upload is a few kilobytes; the cut falls inside it.
    CuttingProxy proxy(server.Port(), 1 << 20);
    // Only this run names the proxy's port; creating the topic and reading it back do not pass
    // through the relay.
    const CliResult cut =
        Run(kAna, {"--server", "127.0.0.1", "--port", std::to_string(proxy.Port()), "--company",
                   "1", "post", "1", key, "grande", "--attach", file.string()});
    EXPECT_EQ(proxy.Cuts(), 1);
    // A lost connection ends with exit code 2, where the refused texts above end with 1.
    EXPECT_EQ(cut.Exit, 2) << cut.Err;
    EXPECT_EQ(cut.Out, "");
    EXPECT_NE(cut.Err.find(Shown("A mensagem 1 pode ter ficado no t\xF3pico sem os seus anexos.")),
              std::string::npos)
        << cut.Err;
    const json read = Read(key);
    ASSERT_EQ(read["messages"].size(), 1u);
    // The number that stderr named is the one that stands, so the user can find the message.
    EXPECT_EQ(read["messages"][0]["number"], 1);
}

// A peer on a loopback port that takes the connection and, with reply, sends
// what another service would send, then closes; without, stays silent.
class ForeignPeer {
  public:
    // The address keeps port 0, so the system picks a free port and getsockname reads it back.
    // Listening starts before the thread does, so a client that connects at once is queued even if
    // accept has not been reached.
    explicit ForeignPeer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            client_ = ::accept(listener_, nullptr, nullptr);
            // With an empty reply the connection stays open until the destructor, so the client
            // meets silence and not a close.
            if (client_ < 0 || reply_.empty()) return;
            char request[256];
            // Waits for the client to speak before answering. Closing a socket with unread bytes
            // can reset the connection, which the client would see in place of the reply.
            [[maybe_unused]] const ssize_t n = ::recv(client_, request, sizeof request, 0);
            [[maybe_unused]] const ssize_t k = ::send(client_, reply_.data(), reply_.size(), 0);
            ::close(client_);
            // Marks the socket as closed, so the destructor does not close the same descriptor
            // again.
            client_ = -1;
        });
    }
    ~ForeignPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        // The shutdown above wakes an accept that is still blocked, without which this join would
        // wait forever. client_ is written by the thread, so it is read only after the join.
        thread_.join();
        if (client_ >= 0) ::close(client_);
        ::close(listener_);
    }
    // The thread holds this object's address, so a copy or a move must not be possible.
    ForeignPeer(const ForeignPeer&) = delete;
    ForeignPeer& operator=(const ForeignPeer&) = delete;

    int Port() const { return port_; }

  private:
    std::string reply_;
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(CliInputEdgesTest, APeerThatIsNoDataServerIsToldAsSuch) {
    // The one-second limit keeps the silent case short and is the "1 segundo" its message states.
    cli.WriteInstallation(server.Token(), "KOVRA SERVIDOR DE DADOS OFICINA",
                          "AUTHENTICATION_SECONDS=1\n");
    struct Case {
        std::string Reply;
        std::string Message;
    } cases[] = {
        {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n",
         "n\xE3o respondeu como Servidor de Dados (os dados recebidos n\xE3o s\xE3o do "
         "protocolo)."},
        {"", "n\xE3o respondeu como Servidor de Dados em 1 segundo."},
    };
    for (const Case& c : cases) {
        // A new peer for each case, since one accepts a single connection.
        ForeignPeer peer(c.Reply);
        const CliResult result = Run(
            kAna, {"--server", "127.0.0.1", "--port", std::to_string(peer.Port()), "companies"});
        EXPECT_EQ(result.Exit, 2);
        EXPECT_NE(result.Err.find(Shown(c.Message)), std::string::npos) << result.Err;
        // The error must blame neither the access token nor a connection reset, as both would send
        // the user after the wrong cause.
        EXPECT_EQ(result.Err.find("ACCESS_TOKEN"), std::string::npos) << result.Err;
        EXPECT_EQ(result.Err.find("resetada"), std::string::npos) << result.Err;
    }
}

}  // namespace
}  // namespace kovra::testing_support
