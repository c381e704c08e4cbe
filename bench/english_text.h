/*
 * Builds benchmark text by appending six fixed paragraphs in turn, cycling through them until the
 * requested length is reached.
 */
#pragma once
// Mixed English text for the benchmarks: lower and upper case, digits and
// punctuation, as operators type it.

#include <string>

namespace verevav::bench {

inline std::string mixedEnglish(std::size_t atLeast) {
    static const char* const kParagraphs[] = {
        ("Good morning from the hill station. Conditions on 30m are poor today, but the signal is still "
         "readable here at 0930 UTC. "),
        "Antenna: a 20 m long wire, fed through a 9:1 unun; power 5 W. Did you copy the last report? ",
        "QSL via the bureau, or direct to PO Box 1234. Weather: rain, 12 C, wind from the north-west. ",
        "We will try again tomorrow at the same time (if the band opens). Many thanks & 73! ",
        "The quick brown fox jumps over the lazy dog; THE QUICK BROWN FOX, 1234567890. ",
        "Please send your locator and power, e.g. JO01ab 10W. Is anyone else on frequency? ",
    };
    std::string text;
    // Whole paragraphs are added, so the result can exceed atLeast by up to one paragraph's
    // length; an atLeast of 0 gives an empty string.
    for (std::size_t i = 0; text.size() < atLeast; ++i) text += kParagraphs[i % std::size(kParagraphs)];
    return text;
}

}  // namespace verevav::bench
