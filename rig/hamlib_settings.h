#pragma once
// A rig driven through the Hamlib library, as the operator chose it: which
// model, where it is reached (a serial port and its speed, or the address of
// a rigctld that shares the rig with other programs) and how it is keyed.
// Kept in the program's own settings file; the setup file knows nothing of it.

#include <string>
#include <string_view>

namespace verevav {

// How the rig is switched to transmit.
enum class HamlibPtt {
    Cat,    // a command over the rig's own control line (through rigctld: whatever rigctld does)
    Dtr,    // the DTR line of a serial port
    Rts,    // the RTS line of a serial port
    Cm108,  // a GPIO pin of a CM108-style USB sound card, through its hidraw device
};

// Hamlib's model for "a rigctld on the network"; its port is host:port.
inline constexpr int kHamlibNetworkModel = 2;
// Hamlib's dummy rig, which answers in memory.
inline constexpr int kHamlibDummyModel = 1;
// The port rigctld listens on when none is given.
inline constexpr int kRigctldDefaultPort = 4532;

struct HamlibSettings {
    int model = 0;          // Hamlib's model number; 0 for none chosen
    std::string port;       // serial device path, or host:port for the network model
    int baudRate = 0;       // 0: the model's own default speed
    HamlibPtt ptt = HamlibPtt::Cat;
    // DTR or RTS: the serial port whose line keys (empty: the rig's port);
    // CM108: the sound card's hidraw device (empty: Hamlib's default device).
    std::string pttDevice;
    friend bool operator==(const HamlibSettings&, const HamlibSettings&) = default;
};

// The words for the PTT methods, in the settings file and the dialog.
std::string_view pttMethodName(HamlibPtt ptt);  // "cat", "dtr", "rts", "cm108"
bool pttMethodFromName(std::string_view name, HamlibPtt& ptt);

}  // namespace verevav
