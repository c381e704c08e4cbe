// The rig through Hamlib on its worker thread. First against a rig the test
// scripts: one that hangs holds up nothing but the worker, one that falls
// silent is told once and its return too, and keying asked for meanwhile is
// carried out once it answers. Then the library itself: its dummy rig in this
// process, and rigctld on the loopback as a shared rig, stopped mid-run and
// unkeyed by a program that dies.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/radio/emergency_unkey.h"
#include "app/radio/hamlib_link.h"
#include "app/radio/hamlib_rig.h"
#include "tests/app/rigctld.h"

namespace verevav {
namespace {

using namespace std::chrono_literals;

// What the scripted rig does, shared with the test (the worker may outlive it).
struct Script {
    std::mutex mutex;
    std::condition_variable changed;
    bool hang = false;    // calls wait while this holds
    bool silent = false;  // calls fail as a rig that does not answer
    DialReading dial{14074000, "USB"};
    std::vector<std::string> calls;

    void set(bool& flag, bool value) {
        {
            std::lock_guard lock(mutex);
            flag = value;
        }
        changed.notify_all();
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return calls;
    }
    std::size_t count(const std::string& call) {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

class ScriptedLink final : public RigLink {
public:
    explicit ScriptedLink(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    RigAnswer open(const HamlibSettings&) override { return act("open"); }
    RigAnswer setPtt(bool transmit) override { return act(transmit ? "ptt on" : "ptt off"); }
    RigAnswer readDial(DialReading& dial) override {
        const RigAnswer answer = act("read");
        std::lock_guard lock(script_->mutex);
        if (answer.done()) dial = script_->dial;
        return answer;
    }
    void close() override {
        std::lock_guard lock(script_->mutex);
        script_->calls.push_back("close");
    }

private:
    RigAnswer act(const std::string& call) {
        std::unique_lock lock(script_->mutex);
        script_->calls.push_back(call);
        script_->changed.wait(lock, [this] { return !script_->hang; });
        if (script_->silent) return {RigAnswer::Kind::Silent, "Communication timed out"};
        return {};
    }
    std::shared_ptr<Script> script_;
};

// Collects the worker's events until one satisfies done, for a generous while.
class Events {
public:
    explicit Events(HamlibRig& rig) : rig_(rig) {}
    bool until(const std::function<bool(const std::vector<RigEvent>&)>& done, std::chrono::seconds patience = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            take();
            if (done(all)) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
    }
    bool until(RigEvent::Kind kind, std::size_t times = 1) {
        return until([&](const std::vector<RigEvent>&) { return count(kind) >= times; });
    }
    std::size_t count(RigEvent::Kind kind) const {
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [kind](const RigEvent& e) { return e.kind == kind; }));
    }
    void take() {
        for (RigEvent& event : rig_.takeEvents()) {
            if (event.line.fd >= 0) lines.push_back(event.line);
            all.push_back(std::move(event));
        }
    }
    std::vector<RigEvent> all;
    std::vector<EmergencyLine> lines;

private:
    HamlibRig& rig_;
};

bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    return done();
}

const HamlibSettings kScripted{1, "", 0, HamlibPtt::Cat, ""};

TEST(HamlibWorker, ARigThatHangsHoldsUpNothingButTheWorker) {
    auto script = std::make_shared<Script>();
    script->hang = true;
    HamlibRig rig(std::make_unique<ScriptedLink>(script));
    rig.open(kScripted);
    ASSERT_TRUE(waitFor([&] { return script->count("open") == 1; }));
    // Were any of these to wait for the rig, the test would never get past them.
    for (int i = 0; i < 101; ++i) rig.key(i % 2 == 0);
    EXPECT_FALSE(rig.finish(50ms)) << "the worker is still held by the rig";
    script->set(script->hang, false);
    ASSERT_TRUE(rig.finish(10s));

    // The queue is bounded: the keyings that waited gave way to the newest,
    // which is the state the rig ends in before it is unkeyed and closed.
    const std::vector<std::string> calls = script->seen();
    const auto keyings = std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("ptt", 0) == 0; });
    EXPECT_LE(keyings, 18);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "ptt on");  // the 101st asked for transmit...
    EXPECT_EQ(calls[calls.size() - 2], "ptt off");  // ...and the end unkeys
    EXPECT_EQ(calls.back(), "close");
}

TEST(HamlibWorker, ASilentRigIsToldOnceItsReturnTooAndKeyingWaitsForIt) {
    auto script = std::make_shared<Script>();
    HamlibRig rig(std::make_unique<ScriptedLink>(script), 20ms);
    Events events(rig);
    rig.open(kScripted);
    ASSERT_TRUE(events.until(RigEvent::Kind::Dial));
    EXPECT_EQ(events.all.back().dial, (DialReading{14074000, "USB"}));
    rig.key(true);
    ASSERT_TRUE(waitFor([&] { return rig.counts().keyed == 1; }));

    script->set(script->silent, true);
    ASSERT_TRUE(events.until(RigEvent::Kind::Silent));
    EXPECT_EQ(events.all.back().reason, "Communication timed out");
    const std::size_t opens = script->count("open");
    ASSERT_TRUE(waitFor([&] { return script->count("open") >= opens + 5; })) << "tried again at every reading";
    rig.key(false);  // the transmission ends while the rig is away
    ASSERT_TRUE(waitFor([&] { return script->count("open") >= opens + 8; }));
    events.take();
    EXPECT_EQ(events.count(RigEvent::Kind::Silent), 1u) << "told once";
    EXPECT_EQ(script->count("ptt off"), 0u) << "nothing but opening is tried while the rig is silent";

    script->set(script->silent, false);
    ASSERT_TRUE(events.until(RigEvent::Kind::Answering));
    ASSERT_TRUE(waitFor([&] { return rig.counts().unkeyed == 1; })) << "unkeyed as soon as it answers";
    {
        std::lock_guard lock(script->mutex);
        script->dial = {7074000, "PKTUSB"};
    }
    ASSERT_TRUE(events.until([](const std::vector<RigEvent>& all) {
        return std::any_of(all.begin(), all.end(), [](const RigEvent& e) { return e.dial.hz == 7074000; });
    }));
    events.until([](const std::vector<RigEvent>&) { return false; }, 0s);  // a last look
    EXPECT_EQ(events.count(RigEvent::Kind::Silent), 1u);
    EXPECT_EQ(events.count(RigEvent::Kind::Answering), 1u);
    EXPECT_EQ(events.count(RigEvent::Kind::Dial), 2u) << "a dial that stays the same is not told again";
    EXPECT_EQ(rig.counts().keyed, 1);
}

TEST(HamlibWorker, TheTestKeysForASecondAndSaysWhatHappened) {
    auto script = std::make_shared<Script>();
    HamlibRig rig(std::make_unique<ScriptedLink>(script));
    Events events(rig);
    rig.test(kScripted);
    ASSERT_TRUE(events.until(RigEvent::Kind::Tested));
    const RigEvent& tested = events.all.back();
    EXPECT_EQ(tested.reason, "Keyed for one second and back to receive. The dial reads 14.074000 MHz USB.");
    EXPECT_EQ(rig.counts().keyed, 1);
    EXPECT_EQ(rig.counts().unkeyed, 1);

    script->set(script->silent, true);
    rig.test({2, "localhost:4532", 0, HamlibPtt::Cat, ""});  // other settings: opened anew, and silent
    ASSERT_TRUE(events.until(RigEvent::Kind::Tested, 2));
    EXPECT_EQ(events.all.back().reason, "The rig does not answer: Communication timed out.");
    EXPECT_EQ(rig.counts().keyed, 1);
}

// The library's dummy rig, in this process.
TEST(HamlibLibrary, TheDummyRigIsKeyedOnceForEachAskAndItsDialRead) {
    const std::vector<RigModel>& models = hamlibModels();
    ASSERT_GT(models.size(), 100u);
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end(), [](const RigModel& a, const RigModel& b) {
        return std::tie(a.manufacturer, a.name) < std::tie(b.manufacturer, b.name);
    }));
    ASSERT_NE(hamlibModel(kHamlibDummyModel), nullptr);
    ASSERT_NE(hamlibModel(kHamlibNetworkModel), nullptr);
    EXPECT_EQ(hamlibModel(kHamlibNetworkModel)->port, RigModelPort::Network);
    EXPECT_TRUE(hamlibModel(kHamlibDummyModel)->catPtt);
    EXPECT_EQ(hamlibModel(999999), nullptr);

    HamlibRig rig(makeHamlibLink(), 100ms);
    Events events(rig);
    rig.open({kHamlibDummyModel, "", 0, HamlibPtt::Cat, ""});
    ASSERT_TRUE(events.until(RigEvent::Kind::Dial));
    EXPECT_GT(events.all.back().dial.hz, 0);
    for (int transmission = 1; transmission <= 2; ++transmission) {
        rig.key(true);
        rig.key(false);
        ASSERT_TRUE(waitFor([&] { return rig.counts().unkeyed == transmission; }));
    }
    ASSERT_TRUE(rig.finish(10s));
    EXPECT_EQ(rig.counts().keyed, 2);
    EXPECT_EQ(rig.counts().unkeyed, 2) << "the end does not unkey a rig that is not keyed";
    EXPECT_EQ(events.count(RigEvent::Kind::Silent), 0u);

    // A model the library does not know is refused, and said so.
    HamlibRig unknown(makeHamlibLink(), 100ms);
    Events told(unknown);
    unknown.open({999999, "", 0, HamlibPtt::Cat, ""});
    ASSERT_TRUE(told.until(RigEvent::Kind::Silent));
    EXPECT_EQ(told.all.back().reason, "Hamlib knows no rig model 999999");
}

class SharedRig : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::Rigctld::installed()) GTEST_SKIP() << "rigctld and rigctl are needed (libhamlib-utils)";
        ASSERT_TRUE(daemon.start());
    }
    HamlibSettings settings() const { return {kHamlibNetworkModel, daemon.address(), 0, HamlibPtt::Cat, ""}; }
    testing::Rigctld daemon;
};

TEST_F(SharedRig, KeyedAndReadThroughRigctldWhichAnotherProgramSeesToo) {
    ASSERT_EQ(daemon.ask("F 7074000"), "");
    ASSERT_EQ(daemon.ask("M USB 2400"), "");
    HamlibRig rig(makeHamlibLink(), 100ms);
    Events events(rig);
    rig.open(settings());
    ASSERT_TRUE(events.until(RigEvent::Kind::Dial));
    EXPECT_EQ(events.all.back().dial, (DialReading{7074000, "USB"}));

    for (int transmission = 1; transmission <= 2; ++transmission) {
        rig.key(true);
        ASSERT_TRUE(waitFor([&] { return rig.counts().keyed == transmission; }));
        EXPECT_EQ(daemon.ask("t"), "1");
        rig.key(false);
        ASSERT_TRUE(waitFor([&] { return rig.counts().unkeyed == transmission; }));
        EXPECT_EQ(daemon.ask("t"), "0");
    }
    // The logbook program tunes the rig: the station's dial follows.
    ASSERT_EQ(daemon.ask("F 10138700"), "");
    ASSERT_TRUE(events.until([](const std::vector<RigEvent>& all) {
        return std::any_of(all.begin(), all.end(), [](const RigEvent& e) { return e.dial.hz == 10138700; });
    }));
}

TEST_F(SharedRig, ARigctldThatStopsIsToldOnceAndItsReturnToo) {
    HamlibRig rig(makeHamlibLink(), 100ms);
    Events events(rig);
    rig.open(settings());
    ASSERT_TRUE(events.until(RigEvent::Kind::Dial));

    daemon.stop();
    ASSERT_TRUE(events.until(RigEvent::Kind::Silent));
    rig.key(true);  // asked while it is away: carried out once it is back
    std::this_thread::sleep_for(1500ms);  // many readings, each trying to reach it
    events.take();
    EXPECT_EQ(events.count(RigEvent::Kind::Silent), 1u);

    ASSERT_TRUE(daemon.start());
    ASSERT_TRUE(events.until(RigEvent::Kind::Answering));
    ASSERT_TRUE(waitFor([&] { return rig.counts().keyed == 1; }));
    EXPECT_EQ(daemon.ask("t"), "1");
    rig.key(false);
    ASSERT_TRUE(waitFor([&] { return rig.counts().unkeyed == 1; }));
    EXPECT_EQ(daemon.ask("t"), "0");
    EXPECT_EQ(events.count(RigEvent::Kind::Silent), 1u);
}

// A program that dies keyed: rigctld keeps the PTT of a client that went
// away, unless the emergency line gave it the receive command first.
void keyedThroughRigctldThenDies(const HamlibSettings& settings, bool armed) {
    installEmergencyUnkey();
    HamlibRig rig(makeHamlibLink());
    Events events(rig);
    rig.open(settings);
    rig.key(true);
    if (!waitFor([&] { return rig.counts().keyed == 1; })) std::exit(4);
    events.take();
    if (events.lines.empty()) std::exit(5);
    if (armed) armEmergencyUnkeyLines(events.lines.back().fd, events.lines.back().bytes, events.lines.back().lines);
    std::raise(SIGSEGV);
}

TEST_F(SharedRig, ADyingProgramStillUnkeysTheRigBehindRigctld) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(keyedThroughRigctldThenDies(settings(), false), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(daemon.ask("t"), "1") << "rigctld does not unkey by itself";
    ASSERT_EQ(daemon.ask("T 0"), "");
    EXPECT_EXIT(keyedThroughRigctldThenDies(settings(), true), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(waitFor([&] { return daemon.ask("t") == "0"; })) << "the receive command reached rigctld";
}

}  // namespace
}  // namespace verevav
