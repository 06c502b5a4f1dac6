// SPDX-License-Identifier: MIT
// A side stopped as a machine stops (SIGSTOP: a laptop's lid, a debugger, a
// starved scheduler) while the game is played over a relay: each side is
// a process of its own (linkside). Stopped for 5 seconds the game waits and
// goes on; stopped for longer than the session's limit of silence both say
// the connection was lost. Either way both end on one frame with the same
// keys, and the toy game played offline from them agrees with both.
#include "net/session.h"
#include "tests/net/toygame.h"
#include "tests/net/udpproxy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace net;
using TClock = std::chrono::steady_clock;

// A linkside process, its standard input and output piped to the test.
class TChild {
public:
    explicit TChild(std::vector<std::string> args)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), LINKSIDE_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, LINKSIDE_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("linkside would not start");
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = out[0];
        fcntl(fromChild, F_SETFL, O_NONBLOCK);
    }
    ~TChild()
    {
        if (!gone) {
            kill(pid, SIGCONT);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(toChild);
        close(fromChild);
    }
    // Lines said so far, read without waiting.
    const std::vector<std::string>& Lines()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fromChild, buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '\n')
                    lines.push_back(std::exchange(partial, {}));
                else
                    partial += buffer[i];
        return lines;
    }
    // The last line that begins with `word `, without it.
    std::optional<std::string> Said(const std::string& word)
    {
        const auto& all = Lines();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->starts_with(word + " "))
                return it->substr(word.size() + 1);
        return std::nullopt;
    }
    std::uint32_t Frame()
    {
        const auto f = Said("frame");
        return f ? std::uint32_t(std::stoul(*f)) : 0;
    }
    // The last few lines said and the process's state as the kernel has
    // it (R running, S sleeping, T stopped), for a failure's message.
    std::string Last()
    {
        const auto& all = Lines();
        std::string said;
        for (std::size_t i = all.size() > 4 ? all.size() - 4 : 0; i < all.size(); ++i)
            said += " | " + all[i].substr(0, 40);
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        said += " | state " + (close != std::string::npos && close + 2 < line.size() ? line.substr(close + 2, 1) : "?");
        // A side gone without its last line: how it went.
        int status = 0;
        if (!gone && waitpid(pid, &status, WNOHANG) == pid) {
            gone = true;
            said += WIFSIGNALED(status) ? ", killed by signal " + std::to_string(WTERMSIG(status))
                                        : ", exited with " + std::to_string(WEXITSTATUS(status));
        }
        return said;
    }
    void Tell(const std::string& line) { (void)!write(toChild, (line + "\n").data(), line.size() + 1); }
    void Signal(int s)
    {
        if (!gone)
            kill(pid, s);
    }

    pid_t pid = -1;

private:
    int toChild = -1, fromChild = -1;
    bool gone = false; // reaped: its pid may be another process's by now
    std::vector<std::string> lines;
    std::string partial;
};

bool Until(const std::function<bool()>& done, int seconds = 90)
{
    const auto end = TClock::now() + std::chrono::seconds(seconds);
    while (TClock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct TEndLine {
    int kind = 0;
    std::uint32_t frame = 0;
    std::string keys;
    std::uint32_t check = 0;
    int stoppedHere = 0;
};

TEndLine EndOf(TChild& c)
{
    std::istringstream in(*c.Said("end"));
    TEndLine e;
    in >> e.kind >> e.frame >> e.keys >> e.check >> e.stoppedHere;
    return e;
}

// The toy game played offline from a side's keys: its checksum after the
// last check frame before the end.
std::uint32_t Offline(const TEndLine& e)
{
    TToyGame game;
    std::uint32_t check = 0;
    for (std::uint32_t f = 0; f < e.frame; ++f) {
        TFrameKeys k;
        k.Bits = std::uint16_t(std::stoul(e.keys.substr(f * 4, 4), nullptr, 16));
        game.Advance(k, false);
        if ((f + 1) % CheckEvery == 0)
            check = game.State;
    }
    return check;
}

TEST(Stopped, ASideStoppedForAWhileWaitsOrLosesTheConnectionAlike)
{
    struct Case {
        const char* what;
        bool stopHost;
        bool long_; // past the session's limit of silence
    } const cases[] = {
        {"the host for 5 s", true, false},
        {"the joiner for 5 s", false, false},
        {"the host for 15 s", true, true},
        {"the joiner for 15 s", false, true},
    };
    for (const auto& c : cases) {
        TChild host({"host"});
        ASSERT_TRUE(Until([&] { return host.Said("port").has_value(); })) << c.what;
        TUdpProxy relay(std::uint16_t(std::stoi(*host.Said("port"))), {25, 35, 0, 0}, 5);
        TChild joiner({"join", std::to_string(relay.Port())});
        // Stopped half way between two check frames: where a lost
        // connection's two cuts fall on the same frame (the tests of a line
        // down at random moments show the rest).
        ASSERT_TRUE(Until([&] { return host.Frame() >= 175 && joiner.Frame() >= 175; })) << c.what;
        TChild& stopped = c.stopHost ? host : joiner;
        TChild& other = c.stopHost ? joiner : host;
        stopped.Signal(SIGSTOP);
        const auto stoppedAt = TClock::now();
        const std::uint32_t before = other.Frame();
        if (c.long_) {
            // Stopped until the other side has given up on it, and at
            // least the 15 seconds.
            ASSERT_TRUE(Until([&] { return other.Said("end").has_value(); })) << c.what;
            std::this_thread::sleep_until(stoppedAt + std::chrono::seconds(15));
        } else {
            // The stop itself is what is tested: five seconds of it.
            std::this_thread::sleep_until(stoppedAt + std::chrono::seconds(5));
        }
        stopped.Signal(SIGCONT);
        if (!c.long_) {
            // The game goes on, then the joiner leaves.
            ASSERT_TRUE(Until([&] { return host.Frame() >= before + 150 && joiner.Frame() >= before + 150; }))
                << c.what << "; the host said" << host.Last() << "; the joiner said" << joiner.Last();
            joiner.Tell("quit");
        }
        ASSERT_TRUE(Until([&] { return host.Said("end") && joiner.Said("end"); }))
            << c.what << "; the host said" << host.Last() << "; the joiner said" << joiner.Last();
        const TEndLine a = EndOf(host), b = EndOf(joiner);
        if (c.long_) {
            EXPECT_EQ(a.kind, int(TSessionEnd::ConnectionLost)) << c.what;
            EXPECT_EQ(b.kind, int(TSessionEnd::ConnectionLost)) << c.what;
            // The stopped side knows the silence was its own; the other
            // side only that nothing came.
            EXPECT_EQ((c.stopHost ? a : b).stoppedHere, 1) << c.what;
            EXPECT_EQ((c.stopHost ? b : a).stoppedHere, 0) << c.what;
        } else {
            EXPECT_EQ(a.kind, int(TSessionEnd::OtherLeft)) << c.what;
            EXPECT_EQ(b.kind, int(TSessionEnd::LeftHere)) << c.what;
            EXPECT_GT(a.frame, before + 100) << c.what;
        }
        EXPECT_EQ(a.frame, b.frame) << c.what;
        EXPECT_EQ(a.keys, b.keys) << c.what;
        EXPECT_GT(a.frame, 100u) << c.what;
        EXPECT_EQ(Offline(a), a.check) << c.what;
        EXPECT_EQ(a.check, b.check) << c.what;
        testing::Test::RecordProperty(c.what, std::to_string(a.frame) + "/" + std::to_string(b.frame));
    }
}

} // namespace
