#pragma once
// The sound libraries' own messages on the terminal. While PortAudio probes
// every device at initialisation, ALSA and JACK print some eighty lines of
// cards and servers that are not there, and more at every try while a sound
// server is away. Their hooks send them nowhere; what matters reaches the
// operator as PortAudio's error codes, in the program's own messages.
//
// JACK is silenced through its own hooks rather than the environment: no
// variable of its quiets the client library's "cannot connect" messages
// (JACK_NO_START_SERVER only keeps it from starting a server, which PortAudio
// already asks for).

namespace verevav {

// Before the audio library is first initialised; harmless to repeat.
void silenceSoundLibraries();

// PortAudio itself prints three lines of its own for every stream it fails
// to open, with no hook to quiet them. While a sound server is away the
// streams are tried again every two seconds: for those tries only, the
// process's standard error goes nowhere (a few milliseconds on the UI
// thread). The first failure's lines stay on the terminal.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace verevav
