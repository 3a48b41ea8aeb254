/*
 * Tests a recursive mutex in its two forms: unnamed, for the threads of one process, and named,
 * shared between processes through a lock file in the runtime folder. Ownership is tried from a
 * second thread, a second object or a forked child, because the owner itself would simply be let
 * in again. The named tests redirect XDG_RUNTIME_DIR to a folder of their own. Every successful
 * wait needs its own release before anyone else can get in.
 */
#include "foundation/qv_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

namespace kovra {
namespace {

// Reports whether a thread other than the caller can get the mutex within ms. A mutex it gets is
// released in that same thread, since a release from elsewhere has no effect.
bool WaitFromOtherThread(tQvMutex& mutex, uint32_t ms) {
    // The async policy is needed: with the default one the lambda might run inside get() on the
    // calling thread, which may own the mutex and would succeed.
    return std::async(std::launch::async,
                      [&] {
                          const bool got = mutex.Wait(ms);
                          if (got) mutex.Release();
                          return got;
                      })
        .get();
}

TEST(QvMutexTest, UnnamedIsRecursiveForItsOwner) {
    tQvMutex mutex;
    EXPECT_TRUE(mutex.HasHandle());
    ASSERT_TRUE(mutex.Wait(0));
    // Lock and Wait add to the same count, and Unlock and Release take from it, so the pairs can
    // be mixed.
    ASSERT_TRUE(mutex.Lock(0));
    EXPECT_FALSE(WaitFromOtherThread(mutex, 0));
    mutex.Release();
    EXPECT_FALSE(WaitFromOtherThread(mutex, 0));  // still held once
    mutex.Unlock();
    EXPECT_TRUE(WaitFromOtherThread(mutex, 0));
}

TEST(QvMutexTest, ReleaseByAnotherThreadDoesNothing) {
    tQvMutex mutex;
    ASSERT_TRUE(mutex.Wait());
    // Joined at once, so the foreign release has been tried before the next check.
    std::thread([&] { mutex.Release(); }).join();
    EXPECT_FALSE(WaitFromOtherThread(mutex, 10));
    mutex.Release();
    mutex.Release();  // one release too many is ignored
    EXPECT_TRUE(WaitFromOtherThread(mutex, 0));
}

TEST(QvMutexTest, DestroyingReleasesWhatTheThreadHolds) {
    auto mutex = std::make_unique<tQvMutex>();
    ASSERT_TRUE(mutex->Wait());
    ASSERT_TRUE(mutex->Wait());
    mutex.reset();  // no leak and no sanitizer report for a held mutex
}

class NamedMutexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "kovra_runtime_" + std::to_string(getpid());
        std::filesystem::create_directories(folder_);
        // The mode is set explicitly because create_directories is subject to the umask, and a
        // folder others can write to would be passed over.
        chmod(folder_.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) {
            setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        std::filesystem::remove_all(folder_);
    }
    std::string folder_;
    std::string old_;
    bool hadOld_ = false;
};

TEST_F(NamedMutexTest, TwoHandlesOfOneNameExcludeEachOther) {
    tQvMutex first("KovraExecutavelQvC");
    tQvMutex second("KovraExecutavelQvC");
    tQvMutex other("OutroNome");
    ASSERT_TRUE(first.HasHandle());
    ASSERT_TRUE(first.Wait(0));
    EXPECT_TRUE(first.Wait(0));  // recursive for the owner
    // Recursion belongs to the object, not to the name: this wait fails although the same thread
    // holds the mutex through first.
    EXPECT_FALSE(second.Wait(20));
    EXPECT_TRUE(other.Wait(0));
    first.Release();
    EXPECT_FALSE(second.Wait(0));
    first.Release();
    EXPECT_TRUE(second.Wait(0));
    second.Release();
    other.Release();
    // The lock file stays in place after the release.
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/KovraExecutavelQvC.lock"));
}

TEST_F(NamedMutexTest, IsSharedWithOtherProcessesAndFreedWhenTheOwnerDies) {
    // Two pipes put the processes in step without sleeping: the child reports on locked whether it
    // got the mutex, then blocks on finish until the parent has made its checks.
    int locked[2];
    int finish[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        tQvMutex mutex("KovraExecutavelQvC");
        char byte = mutex.Wait(0) ? 'y' : 'n';
        // The child leaves through _exit with its own codes, so it never returns into gtest and
        // runs the remaining tests a second time.
        if (write(locked[1], &byte, 1) != 1) _exit(2);
        if (read(finish[0], &byte, 1) != 1) _exit(3);
        // _exit runs no destructors, so only the end of the process can free the lock.
        _exit(0);  // ends without releasing
    }
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    tQvMutex mutex("KovraExecutavelQvC");
    EXPECT_FALSE(mutex.Wait(0));
    EXPECT_FALSE(mutex.Wait(30));
    ASSERT_EQ(write(finish[1], &byte, 1), 1);
    int status = 0;
    // Once this returns the owner is gone, so the 5000 below is an upper limit rather than an
    // expected delay.
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(mutex.Wait(5000));
    mutex.Release();
    for (int fd : {locked[0], locked[1], finish[0], finish[1]})
        close(fd);
}

TEST_F(NamedMutexTest, NameCannotLeaveTheRuntimeFolder) {
    tQvMutex mutex("../fora/x");
    ASSERT_TRUE(mutex.Wait(0));
    mutex.Release();
    // Dots and slashes each become an underscore: "../" gives three, and the slash before x gives
    // one.
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/___fora_x.lock"));
}

TEST_F(NamedMutexTest, AWritableRuntimeFolderIsNotTrusted) {
    chmod(folder_.c_str(), 0777);
    // With write access for everyone the folder is passed over for one in /tmp named after the
    // effective user id. The mode is looked at on each call, as the second check shows.
    EXPECT_EQ(tQvMutex::RuntimeFolder(), "/tmp/kovra-" + std::to_string(geteuid()));
    chmod(folder_.c_str(), 0700);
    EXPECT_EQ(tQvMutex::RuntimeFolder(), folder_);
}

}  // namespace
}  // namespace kovra
