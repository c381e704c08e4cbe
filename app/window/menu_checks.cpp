/*
 * Collects the numbers of the menu items that should carry a check mark, read from the station's
 * flags, its modem settings and its waterfall interval. It also lists every item that can carry
 * one, and each number the first function can return is in that list. Each group of settings maps
 * to its own block of item numbers.
 */
#include "app/window/menu_checks.h"

#include "station/commands.h"
#include "station/station.h"

namespace verevav {

std::set<int> checkedMenuItems(const Station& station) {
    const ShellFlags& f = station.flags;
    const ModemConfig& m = station.modem;
    std::set<int> on;
    // For an on/off setting, exactly one item of the pair is checked: the first item when the flag
    // is true, the second when it is false.
    auto pick = [&on](bool first, int ifFirst, int otherwise) { on.insert(first ? ifFirst : otherwise); };
    if (f.suppressCallsign) on.insert(230);
    if (f.soundingTextOn) on.insert(220);
    if (f.txInhibit) on.insert(229);
    // These are exact equality tests, so an interval other than 60000, 600000 or 1800000 ms checks
    // no item of the group; the retry counts below work the same way.
    if (f.soundingIntervalMs == 60000) on.insert(325);
    if (f.soundingIntervalMs == 600000) on.insert(326);
    if (f.soundingIntervalMs == 1800000) on.insert(327);
    if (f.replyRetries == 10) on.insert(480);
    if (f.replyRetries == 20) on.insert(481);
    if (f.replyRetries == 100) on.insert(482);
    // Exactly one of 409 to 411 is always checked. Any mode other than Off and Fast checks 411.
    on.insert(m.agcMode == AgcMode::Off ? 409 : m.agcMode == AgcMode::Fast ? 410 : 411);
    pick(m.averagingFast, 4100, 4101);
    if (m.toneSpacing == 3) on.insert(449);
    if (m.toneSpacing == 4) on.insert(450);
    if (m.hitParadeCount == 3) on.insert(440);
    if (m.hitParadeCount == 6) on.insert(441);
    pick(f.symbolMarker, 418, 419);
    if (station.waterfallIntervalMs == 50) on.insert(412);
    if (station.waterfallIntervalMs == 100) on.insert(413);
    pick(f.waterfallBlue, 451, 452);
    pick(f.textColourOn, 453, 454);
    pick(f.timestampOn, 460, 461);
    // The factor is compared exactly as a float, so a value such as 1.5f checks none of 445 to
    // 447.
    if (m.symbolLengthFactor == 1.0f) on.insert(445);
    if (m.symbolLengthFactor == 2.0f) on.insert(446);
    if (m.symbolLengthFactor == 4.0f) on.insert(447);
    // Any receiver kind other than Deep checks the standard item, so exactly one of the two is
    // checked.
    on.insert(m.receiver == ReceiverKind::Deep ? kDeepReceiverItem : kStandardReceiverItem);
    return on;
}

const std::set<int>& checkableMenuItems() {
    // Built once on the first call; the reference returned stays valid until the program ends.
    static const std::set<int> items{230, 220, 229, 325, 326, 327, 480, 481, 482, 409, 410, 411, 4100, 4101, 449, 450,
                                     440, 441, 418, 419, 412, 413, 451, 452, 453, 454, 460, 461, 445, 446, 447,
                                     kStandardReceiverItem, kDeepReceiverItem};
    return items;
}

}  // namespace verevav
