#pragma once
// The receiver and transmitter settings that the menus and remote commands change.
// Only the audio device numbers are stored in the setup file; everything else
// starts at these defaults on every run.

namespace verevav {

enum class AgcMode { Off, Fast, Slow };

// Which receiver decodes: the standard one, which follows the strongest bin,
// or the deep one, which integrates whole symbols (modem/deep_receiver.h).
enum class ReceiverKind { Standard, Deep };

struct ModemConfig {
    int sampleRate = 8000;
    int toneSpacing = 3;              // FFT bins between adjacent tones: 3 or 4
    float symbolLengthFactor = 2.0f;  // 1.0, 2.0, 4.0 = 1, 0.5, 0.25 baud
    AgcMode agcMode = AgcMode::Fast;
    bool averagingFast = true;
    int hitParadeCount = 3;           // 3 or 6
    int squelchThreshold = 440;       // row of the squelch bar; smaller = stronger
    int inputDevice = 0;
    int outputDevice = 0;
    ReceiverKind receiver = ReceiverKind::Standard;  // not stored in the setup file
    // The deep receiver weighs its decisions by how likely operators are to
    // type each character (modem/deep_character_prior.h). Not stored either.
    bool characterPrior = true;
    // Through fading that changes a tone within a symbol, the deep receiver
    // gathers each tone's energy wider, as far as the coherence it measures
    // asks for (modem/deep_tone_bank.h, Gathering). Off, it always hears the
    // whole symbol. Not stored either.
    bool spreadGathering = true;
};

}  // namespace verevav
