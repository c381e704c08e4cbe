#include "app/radio/hamlib_link.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <mutex>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <hamlib/rig.h>

namespace verevav {
namespace {

// Once, before the first model is looked at or opened: the library's
// messages off, every model registered (they are read from any thread later).
void setUpLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_load_all_backends();
    });
}

RigModelPort portOf(rig_port_t port) {
    switch (port) {
        case RIG_PORT_SERIAL: return RigModelPort::Serial;
        case RIG_PORT_NETWORK:
        case RIG_PORT_UDP_NETWORK: return RigModelPort::Network;
        case RIG_PORT_NONE: return RigModelPort::None;
        default: return RigModelPort::Other;
    }
}

int addModel(const struct rig_caps* caps, rig_ptr_t data) {
    auto& models = *static_cast<std::vector<RigModel>*>(data);
    RigModel model;
    model.number = static_cast<int>(caps->rig_model);
    model.manufacturer = caps->mfg_name ? caps->mfg_name : "";
    model.name = caps->model_name ? caps->model_name : "";
    model.port = portOf(caps->port_type);
    model.catPtt = caps->set_ptt != nullptr;
    model.slowestBaud = caps->serial_rate_min;
    model.fastestBaud = caps->serial_rate_max;
    models.push_back(std::move(model));
    return 1;  // on to the next
}

// The library's text for an error code, its first line only (rigerror
// itself puts the library's last messages before it).
std::string reasonOf(int code) {
    const char* text = rigerror2(code);
    std::string reason = text ? text : "";
    reason = reason.substr(0, reason.find('\n'));
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

RigAnswer answerOf(int code) {
    if (code == RIG_OK) return {};
    const int error = code < 0 ? -code : code;
    // Soft errors are the rig's "no"; the rest mean it was not reached.
    const bool refused = RIG_IS_SOFT_ERRCODE(error);
    return {refused ? RigAnswer::Kind::Refused : RigAnswer::Kind::Silent, reasonOf(code)};
}

const char* pttTypeName(HamlibPtt ptt) {
    switch (ptt) {
        case HamlibPtt::Cat: return "RIG";
        case HamlibPtt::Dtr: return "DTR";
        case HamlibPtt::Rts: return "RTS";
        case HamlibPtt::Cm108: return "CM108";
    }
    return "RIG";
}

class HamlibLink final : public RigLink {
public:
    HamlibLink() { setUpLibrary(); }
    ~HamlibLink() override { close(); }

    RigAnswer open(const HamlibSettings& settings) override {
        close();
        const RigModel* model = hamlibModel(settings.model);
        if (!model) return {RigAnswer::Kind::Refused, "Hamlib knows no rig model " + std::to_string(settings.model)};
        rig_ = rig_init(static_cast<rig_model_t>(settings.model));
        if (!rig_) return {RigAnswer::Kind::Refused, "Hamlib could not set up rig model " + std::to_string(settings.model)};
        settings_ = settings;
        const bool network = model->port == RigModelPort::Network;
        std::string refused;
        auto set = [&](const char* name, const std::string& value) {
            if (value.empty() || !refused.empty()) return;
            const int code = rig_set_conf(rig_, rig_token_lookup(rig_, name), value.c_str());
            if (code != RIG_OK) refused = std::string(name) + " " + value + ": " + reasonOf(code);
        };
        set("rig_pathname", network ? rigctldAddress(settings.port).value_or(settings.port) : settings.port);
        if (model->port == RigModelPort::Serial && settings.baudRate > 0)
            set("serial_speed", std::to_string(settings.baudRate));
        if (network) {
            // A rigctld that has gone is found out within a second and a half.
            set("timeout", "1500");
            set("retry", "0");
        } else {
            set("ptt_type", pttTypeName(settings.ptt));
            if (settings.ptt != HamlibPtt::Cat) set("ptt_pathname", settings.pttDevice);
        }
        if (!refused.empty()) {
            close();
            return {RigAnswer::Kind::Refused, refused};
        }
        const int code = rig_open(rig_);
        if (code != RIG_OK) {
            RigAnswer answer = answerOf(code);
            answer.kind = RigAnswer::Kind::Silent;  // not there (yet): tried again
            rig_cleanup(rig_);
            rig_ = nullptr;
            return answer;
        }
        // Every reading from the rig itself, never a remembered one: a rig
        // that stopped answering must be noticed.
        rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
        return {};
    }

    RigAnswer setPtt(bool transmit) override {
        if (!rig_) return {RigAnswer::Kind::Silent, "not open"};
        return answerOf(rig_set_ptt(rig_, RIG_VFO_CURR, transmit ? RIG_PTT_ON : RIG_PTT_OFF));
    }

    RigAnswer readDial(DialReading& dial) override {
        if (!rig_) return {RigAnswer::Kind::Silent, "not open"};
        freq_t hz = 0;
        const RigAnswer frequency = answerOf(rig_get_freq(rig_, RIG_VFO_CURR, &hz));
        if (!frequency.done()) return frequency;
        dial.hz = std::llround(hz);
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t width = 0;
        const RigAnswer modeAnswer = answerOf(rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width));
        if (modeAnswer.kind == RigAnswer::Kind::Silent) return modeAnswer;
        const char* name = modeAnswer.done() ? rig_strrmode(mode) : nullptr;
        dial.mode = name ? name : "";
        return {};
    }

    void close() override {
        if (!rig_) return;
        rig_close(rig_);
        rig_cleanup(rig_);
        rig_ = nullptr;
    }

    EmergencyLine emergencyLine() override {
        if (!rig_) return {};
        const RigModel* model = hamlibModel(settings_.model);
        if (model && model->port == RigModelPort::Network) {
            // rigctld's own command for "receive", on its socket.
            return duplicate(rig_->state.rigport.fd, "T 0\n", 0);
        }
        if (settings_.ptt == HamlibPtt::Dtr || settings_.ptt == HamlibPtt::Rts) {
            const int fd = rig_->state.pttport.fd >= 0 ? rig_->state.pttport.fd : rig_->state.rigport.fd;
            return duplicate(fd, "", settings_.ptt == HamlibPtt::Dtr ? TIOCM_DTR : TIOCM_RTS);
        }
        return {};
    }

private:
    static EmergencyLine duplicate(int fd, std::string bytes, int lines) {
        if (fd < 0) return {};
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (copy < 0) return {};
        return {copy, std::move(bytes), lines};
    }

    RIG* rig_ = nullptr;
    HamlibSettings settings_;
};

}  // namespace

const std::vector<RigModel>& hamlibModels() {
    static const std::vector<RigModel> models = [] {
        setUpLibrary();
        std::vector<RigModel> all;
        rig_list_foreach(addModel, &all);
        std::sort(all.begin(), all.end(), [](const RigModel& a, const RigModel& b) {
            return std::tie(a.manufacturer, a.name, a.number) < std::tie(b.manufacturer, b.name, b.number);
        });
        return all;
    }();
    return models;
}

const RigModel* hamlibModel(int number) {
    const std::vector<RigModel>& models = hamlibModels();
    const auto found = std::find_if(models.begin(), models.end(), [number](const RigModel& m) { return m.number == number; });
    return found == models.end() ? nullptr : &*found;
}

// Hamlib switches LC_NUMERIC to "C" around its calls and back, keeping the
// old locale's name in memory that the switch has already freed. With
// LC_NUMERIC "C" from the start nothing is freed, and numbers read and write
// alike on every thread. Called on the main thread, before the worker starts.
std::unique_ptr<RigLink> makeHamlibLink() {
    std::setlocale(LC_NUMERIC, "C");
    return std::make_unique<HamlibLink>();
}

}  // namespace verevav
