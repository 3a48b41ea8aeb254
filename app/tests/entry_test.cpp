// Kovra's entry: the switches, the refusal without "-OPEN", one copy per
// machine (a second process holds the lock), and "-ATALHO".

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "app/kovra_switches.h"
#include "foundation/qv_mutex.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

// The expected texts carry the message kind and a colon in front, as KindsAndTexts returns them,
// and their accented letters are single bytes, not UTF-8.
const std::string kRefusal =
    "I:Esta Aplica\xE7\xE3o N\xE3o Pode Ser Executada Diretamente. Utilize \"KovraLaucher.Exe\"";
const std::string kRunning = "I:O Aplicativo \"Kovra\" j\xE1 est\xE1 rodando nesta m\xE1quina.";

class Folder {
  public:
    Folder() {
        std::random_device random;
        path_ =
            std::filesystem::temp_directory_path() / ("kovra-entry-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Another process holding the single-instance lock until told to end.
class OtherCopy {
  public:
    // Forks a child that takes the lock and reports over the first pipe whether it got it. The
    // parent's read blocks until that byte arrives, so once the constructor returns the lock is
    // held and a test can rely on it.
    OtherCopy() {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(stop_), 0);
        pid_ = fork();
        if (pid_ == 0) {
            tQvMutex lock(kKovraMutexName);
            const char held = lock.Wait(0) ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            // Blocks until the destructor writes its byte, which keeps the lock held for the
            // object's whole life.
            char ignored;
            (void)!read(stop_[0], &ignored, 1);
            // The child must not return into the test runner, or it would go on running tests as a
            // second copy. _exit also skips destructors and exit handlers, so the lock is given up
            // by the end of the process itself.
            _exit(0);
        }
        char held = 'n';
        EXPECT_EQ(read(ready[0], &held, 1), 1);
        EXPECT_EQ(held, 'y');
        close(ready[0]);
        close(ready[1]);
    }
    // The byte is needed to wake the child: it has its own copy of the pipe's write end, so
    // closing this one would not end its read. Waiting for the process to finish ensures that the
    // lock is free before the next statement of the test.
    ~OtherCopy() {
        (void)!write(stop_[1], "x", 1);
        int status = 0;
        waitpid(pid_, &status, 0);
        close(stop_[0]);
        close(stop_[1]);
    }

  private:
    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
};

TEST(KovraEntryTest, SwitchesAreWholeArgumentsInAnyCase) {
    const KovraSwitches on =
        ReadKovraSwitches({"-open", "-Mi", "-atalho", "-NaoMostrarMensagensHttp", "-noconexprop"});
    EXPECT_TRUE(on.Open && on.MultipleInstances && on.Shortcut && on.NoWebNotices &&
                on.NoConnectionProperties);
    // Near misses: a longer word, a missing dash, a trailing digit and an unrelated argument with
    // a space. None may set a switch.
    const KovraSwitches off = ReadKovraSwitches({"-OPENX", "MI", "-ATALHO2", "X Y"});
    EXPECT_FALSE(off.Open || off.MultipleInstances || off.Shortcut || off.NoWebNotices ||
                 off.NoConnectionProperties);
}

// "-MI" alone does not stand in for "-OPEN": the refusal comes before any lock is created, so the
// pointer stays null.
TEST(KovraEntryTest, WithoutOpenNothingStarts) {
    RecordingMessagePort messages;
    ScopedMessagePort use(messages);
    std::unique_ptr<tQvMutex> lock;
    const EntryDecision decision = CheckEntry(ReadKovraSwitches({"-MI"}), lock, "/opt/kovra");
    EXPECT_FALSE(decision.Run);
    EXPECT_EQ(lock, nullptr);
    EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{kRefusal});
}

// The inner block sets how long the other process lives. Inside it the lock is taken, and only
// "-MI" gets past that; after it the same call without "-MI" succeeds.
TEST(KovraEntryTest, OneCopyPerMachineUnlessMI) {
    RecordingMessagePort messages;
    ScopedMessagePort use(messages);
    Folder desktop;
    {
        OtherCopy other;
        std::unique_ptr<tQvMutex> lock;
        // The second copy says so and creates no shortcut.
        EntryDecision decision = CheckEntry(ReadKovraSwitches({"-OPEN", "-ATALHO"}), lock,
                                            "/opt/kovra", desktop.Path().string());
        EXPECT_FALSE(decision.Run);
        EXPECT_EQ(lock, nullptr);
        EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{kRunning});
        EXPECT_TRUE(std::filesystem::is_empty(desktop.Path()));

        // With "-MI" the shortcut is made and the program ends with 0.
        messages.Clear();
        decision = CheckEntry(ReadKovraSwitches({"-OPEN", "-MI", "-ATALHO"}), lock, "/opt/kovra",
                              desktop.Path().string());
        // Run is false here too, but as a normal end: the one message is about the shortcut, not
        // about a running copy.
        EXPECT_FALSE(decision.Run);
        EXPECT_EQ(decision.ExitCode, 0);
        EXPECT_TRUE(std::filesystem::exists(desktop.Path() / "Kovra.desktop"));
        ASSERT_EQ(messages.Entries().size(), 1u);
        EXPECT_EQ(
            messages.Texts()[0],
            "Atalho criado com sucesso :\r\rNome : Kovra\r\rDestino : /opt/kovra/KovraLauncher");

        decision = CheckEntry(ReadKovraSwitches({"-OPEN", "-MI"}), lock, "/opt/kovra");
        EXPECT_TRUE(decision.Run);
        // With "-MI" the program runs without taking the lock at all.
        EXPECT_EQ(lock, nullptr);
    }
    // The other copy ended: this one holds the lock for its life.
    messages.Clear();
    std::unique_ptr<tQvMutex> lock;
    EXPECT_TRUE(CheckEntry(ReadKovraSwitches({"-OPEN"}), lock, "/opt/kovra").Run);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(messages.Entries().empty());
    // A second object with the same name cannot get the lock, which proves that CheckEntry left it
    // held and did not merely test it.
    tQvMutex another(kKovraMutexName);
    EXPECT_FALSE(another.Wait(0));
}

}  // namespace
}  // namespace kovra
