/*
 * Runs every rig call on a detached thread so the UI thread only queues requests and collects
 * results. HamlibRig forwards each call to a Worker that it shares with that thread. Only the
 * queue, the event list, the counts and the stop flags sit under the worker's one mutex; all other
 * worker state belongs to the worker thread. run() carries out queued requests first and reads the
 * dial only when the queue is empty and the poll time has come, with the mutex released around
 * each RigLink call. What happened piles up as events until takeEvents() swaps them out; Line
 * events carry descriptors, and any that are never taken are closed by the destructors.
 */
#include "app/radio/hamlib_rig.h"

#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace verevav {
namespace {

// The most requests that can wait; ask() makes room by dropping waiting keyings first, then the
// oldest request.
constexpr std::size_t kQueueLimit = 16;
// How long test() holds the rig keyed before it unkeys.
constexpr auto kTestKeyed = std::chrono::seconds(1);

struct Request {
    enum class Kind { Open, Close, Key, Test } kind;
    HamlibSettings settings;  // Open, Test
    bool transmit = false;    // Key
};

// Closes the descriptor a Line event hands over and sets it to -1, so a second call on the same
// line does nothing.
void closeLine(EmergencyLine& line) {
    if (line.fd >= 0) ::close(line.fd);
    line.fd = -1;
}

}  // namespace

class HamlibRig::Worker {
public:
    Worker(std::unique_ptr<RigLink> link, std::chrono::milliseconds pollEvery)
        : link_(std::move(link)), pollEvery_(pollEvery) {}

    // UI thread.
    void ask(Request request) {
        {
            std::lock_guard lock(mutex_);
            // When the queue is full, all waiting keyings go at once, because the one being added
            // is the state the rig should end in. For example, 16 waiting with 10 keyings leaves
            // 6, plus the new request, which makes 7.
            if (queue_.size() >= kQueueLimit)
                std::erase_if(queue_, [](const Request& r) { return r.kind == Request::Kind::Key; });
            // The queue is still full only when every request in it is an Open, Close or Test; the
            // oldest of them is dropped.
            if (queue_.size() >= kQueueLimit) queue_.pop_front();
            queue_.push_back(std::move(request));
        }
        wake_.notify_all();
    }
    std::vector<RigEvent> takeEvents() {
        std::lock_guard lock(mutex_);
        std::vector<RigEvent> taken;
        taken.swap(events_);
        return taken;
    }
    RigCounts counts() {
        std::lock_guard lock(mutex_);
        return counts_;
    }
    bool finish(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        // run() checks stopping_ only when the queue is empty, so everything queued is carried out
        // before the rig is shut. The return value is false when done_ is not set within the wait.
        return ended_.wait_for(lock, wait, [this] { return done_; });
    }
    // This runs when the last of the two owners lets go, which may be the detached thread long
    // after ~HamlibRig. It closes the descriptors of Line events that nobody took.
    ~Worker() {
        for (RigEvent& event : events_) closeLine(event.line);
    }

    // The worker thread.
    void run() {
        // A rigctld that went away closes the socket under a write: that is
        // an error to this thread, not a signal that ends the program.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // Blocks SIGPIPE for this thread only, so a failed write comes back as an error from the
        // link.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

        std::unique_lock lock(mutex_);
        auto nextReading = std::chrono::steady_clock::now() + pollEvery_;
        for (;;) {
            // Wakes on a request, on stop, or when the next reading is due.
            wake_.wait_until(lock, nextReading, [this] { return !queue_.empty() || stopping_; });
            if (!queue_.empty()) {
                Request request = std::move(queue_.front());
                queue_.pop_front();
                // The rig may hang inside carryOut, so the mutex is released while it runs, and
                // ask(), takeEvents() and counts() never wait on the rig.
                lock.unlock();
                carryOut(request);
                lock.lock();
                continue;
            }
            if (stopping_) break;
            // Nothing to do and the reading is not due yet: wait again.
            if (std::chrono::steady_clock::now() < nextReading) continue;
            lock.unlock();
            readDial();
            lock.lock();
            // The next reading is counted from the end of this one, so a slow rig spaces readings
            // by pollEvery plus the time the reading took. Requests do not move the deadline.
            nextReading = std::chrono::steady_clock::now() + pollEvery_;
        }
        lock.unlock();
        shut();
        lock.lock();
        done_ = true;
        ended_.notify_all();
    }

private:
    // Only the worker thread touches these.
    void carryOut(const Request& request) {
        switch (request.kind) {
            case Request::Kind::Open:
                shut();
                start(request.settings);
                // A first reading straight away, so a Dial event follows the open without waiting
                // a whole poll.
                if (open_) readDial();
                break;
            case Request::Kind::Close: shut(); break;
            case Request::Kind::Key:
                // wanted_ is stored first so connect() can apply it. With no rig asked for, the
                // keying is only stored, and the next Open's shut() clears it.
                wanted_ = request.transmit;
                if (settings_ && !open_) connect();
                if (open_) setPtt(request.transmit);
                break;
            case Request::Kind::Test: test(request.settings); break;
        }
    }

    void start(const HamlibSettings& settings) {
        settings_ = settings;
        // answering_ starts true, so a rig that fails to open gives one Silent event, and a rig
        // that opens gives no Answering event.
        answering_ = true;
        // Refusals are reported once for each rig opened.
        refusalTold_ = false;
        acked_.reset();
        lastDial_.reset();
        connect();
    }

    // Opens the rig; a rig that answers is set to the keying last asked for.
    bool connect() {
        const RigAnswer answer = link_->open(*settings_);
        if (!answer.done()) {
            lost(answer.reason);
            return false;
        }
        open_ = true;
        // Hands the new link's emergency line to the UI thread, which then owns its fd.
        post({RigEvent::Kind::Line, "", {}, link_->emergencyLine()});
        // Answering is posted only after a Silent event.
        if (!answering_) {
            answering_ = true;
            post({RigEvent::Kind::Answering, "", {}, {}});
        }
        // The rig is keyed again only when its confirmed state differs from the last one asked
        // for.
        if (wanted_ && acked_ != wanted_) setPtt(*wanted_);
        return true;
    }

    // The rig's keying is not known any more: once it answers, it is set again.
    void lost(const std::string& reason) {
        // acked_ is forgotten, so the next connect() sends the wanted keying again.
        acked_.reset();
        if (open_) {
            link_->close();
            open_ = false;
            post({RigEvent::Kind::Line, "", {}, {}});
        }
        // One Silent event for each stretch of silence, however many calls fail during it.
        if (!answering_) return;
        answering_ = false;
        post({RigEvent::Kind::Silent, reason, {}, {}});
    }

    bool setPtt(bool transmit) {
        const RigAnswer answer = link_->setPtt(transmit);
        if (answer.done()) {
            acked_ = transmit;
            // The counts are read by the UI thread, so they change only under the mutex.
            std::lock_guard lock(mutex_);
            ++(transmit ? counts_.keyed : counts_.unkeyed);
            return true;
        }
        // A rig that is silent loses its link. A refusal leaves the link open and is reported only
        // once until the next start().
        if (answer.kind == RigAnswer::Kind::Silent) {
            lost(answer.reason);
        } else if (!refusalTold_) {
            refusalTold_ = true;
            post({RigEvent::Kind::Refused, answer.reason, {}, {}});
        }
        return false;
    }

    std::optional<DialReading> readDial() {
        if (!settings_) return std::nullopt;
        // While a rig is asked for but not open, each reading is also an attempt to reconnect.
        if (!open_ && !connect()) return std::nullopt;
        DialReading dial;
        const RigAnswer answer = link_->readDial(dial);
        if (answer.kind == RigAnswer::Kind::Silent) lost(answer.reason);
        // A refused reading keeps the link open but returns nothing.
        if (!answer.done()) return std::nullopt;
        // A Dial event is posted only on a change; start() and shut() reset lastDial_, so the
        // first reading always posts.
        if (dial != lastDial_) post({RigEvent::Kind::Dial, "", dial, {}});
        lastDial_ = dial;
        return dial;
    }

    // Unkeys a keyed rig, then closes it.
    void shut() {
        // The rig is unkeyed only when it confirmed transmit; an unconfirmed keying is not undone
        // here.
        if (open_ && acked_ == true) setPtt(false);
        if (open_) {
            link_->close();
            open_ = false;
            post({RigEvent::Kind::Line, "", {}, {}});
        }
        // A Closed event only when a rig had been asked for, so a Close with nothing open posts
        // nothing.
        if (settings_) post({RigEvent::Kind::Closed, "", {}, {}});
        settings_.reset();
        wanted_.reset();
        acked_.reset();
        lastDial_.reset();
    }

    void test(const HamlibSettings& settings) {
        // The open rig is reused when it has the same settings and is open; otherwise it is shut
        // and opened on these settings.
        if (!settings_ || !(*settings_ == settings) || !open_) {
            shut();
            start(settings);
        }
        std::string said;
        if (!open_) {
            said = "The rig does not answer";
        } else if (!setPtt(true)) {
            said = "The rig would not switch to transmit";
        } else {
            std::this_thread::sleep_for(kTestKeyed);
            said = setPtt(false) ? "Keyed for one second and back to receive"
                                 : "Keyed, but the rig would not switch back to receive";
        }
        // The last Silent or Refused reason, added to the sentence only when the rig ends up not
        // open.
        std::string reason = lastReason_;
        // The dial is read only while open, since readDial() on a closed link would try to
        // reconnect.
        const std::optional<DialReading> dial = open_ ? readDial() : std::nullopt;
        if (dial) said += ". The dial reads " + dialText(*dial);
        else if (!open_ && !reason.empty()) said += ": " + reason;
        // When no dial was read, the event carries a default DialReading.
        post({RigEvent::Kind::Tested, said + ".", dial.value_or(DialReading{}), {}});
    }

    void post(RigEvent event) {
        // lastReason_ belongs to the worker thread, so it is set outside the lock.
        if (event.kind == RigEvent::Kind::Silent || event.kind == RigEvent::Kind::Refused) lastReason_ = event.reason;
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

    // Keying, reading and closing all go through this link.
    std::unique_ptr<RigLink> link_;
    const std::chrono::milliseconds pollEvery_;
    std::optional<HamlibSettings> settings_;  // the rig asked for; none when closed
    bool open_ = false;                       // the link is open
    // Whether the rig has answered since the last Silent event.
    bool answering_ = true;                   // no silence reported since the last answer
    bool refusalTold_ = false;
    std::optional<bool> wanted_;              // the keying last asked for
    std::optional<bool> acked_;               // the keying the rig last confirmed
    // The dial last posted, so an unchanged reading posts nothing.
    std::optional<DialReading> lastDial_;
    std::string lastReason_;

    // Shared with the UI thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<Request> queue_;
    std::vector<RigEvent> events_;
    RigCounts counts_;
    bool stopping_ = false;
    bool done_ = false;
};

HamlibRig::HamlibRig(std::unique_ptr<RigLink> link, std::chrono::milliseconds pollEvery)
    : worker_(std::make_shared<Worker>(std::move(link), pollEvery)) {
    // The thread holds the worker too: one that a hung rig keeps past
    // finish() still has everything it uses.
    std::thread([worker = worker_] { worker->run(); }).detach();
}

// Waits up to two seconds for the worker, then closes the descriptors of events not taken. Events
// posted after that by a worker that is still busy are closed by ~Worker.
HamlibRig::~HamlibRig() {
    finish(std::chrono::seconds(2));
    for (RigEvent& event : takeEvents()) closeLine(event.line);
}

void HamlibRig::open(const HamlibSettings& settings) {
    // opened_ changes at once on the UI side, before the worker carries out the request.
    opened_ = true;
    worker_->ask({Request::Kind::Open, settings, false});
}

void HamlibRig::close() {
    opened_ = false;
    worker_->ask({Request::Kind::Close, {}, false});
}

void HamlibRig::key(bool transmit) { worker_->ask({Request::Kind::Key, {}, transmit}); }

// A test leaves the rig open on these settings, so it counts as opened.
void HamlibRig::test(const HamlibSettings& settings) {
    opened_ = true;
    worker_->ask({Request::Kind::Test, settings, false});
}

bool HamlibRig::finish(std::chrono::milliseconds wait) {
    // Once the worker has ended, later calls return at once. After a false result, a later call
    // waits again; stopping_ is already set.
    if (finished_) return true;
    finished_ = worker_->finish(wait);
    return finished_;
}

std::vector<RigEvent> HamlibRig::takeEvents() { return worker_->takeEvents(); }

RigCounts HamlibRig::counts() const { return worker_->counts(); }

}  // namespace verevav
