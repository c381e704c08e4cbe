#pragma once
// The built-in list of rigs and the two ways the CAT commands are set: from a
// rig of the list, or from the two command lines of the setup file.

#include <array>
#include <string_view>

#include "rig/rig_settings.h"
#include "rig/rig_state.h"

namespace verevav {

// The rig box of the PTT/CAT dialog, in order: two hexadecimal digits (the
// code: a CI-V address above 50 hex, a rig family below), a comma, the name.
inline constexpr std::array<std::string_view, 17> kRigTable = {
    "66,ICOM 746PRO",
    "56,ICOM 746",
    "5C,ICOM 756PRO",
    "64,ICOM 756PRO II",
    "6E,ICOM 756PRO III",
    "88,ICOM 7100",
    "76,ICOM 7200",
    "6A,ICOM 7800",
    "70,ICOM 7000",
    "7A,ICOM 7600",
    "74,ICOM 770",
    "80,ICOM 7410",
    "00,Kenwood (older models)",
    "01,Kenwood (newer models)",
    "02,Yaesu (FTDX3000 etc)",
    "03,Yaesu (FT1000 etc)",
    "04,Yaesu (FT847 etc)",
};

// Sets both commands and the form from a rig entry's code. A code above 50
// hex gives the ICOM CI-V frames FE FE code E0 1C 00 01|00 FD. A code that
// names no rig (05 to 50 hex) changes nothing and gives false.
bool selectRig(RigState& rig, std::string_view entry);

// In CatFromFile only: sets the commands from the file's lines, transmit
// first. A line without any of "0123456789ABCDEF" is a text command;
// any other is read as hexadecimal, two characters a byte. The receive line,
// read last, decides the form of both.
void loadFileCommands(RigState& rig, const RigSettings& settings);

}  // namespace verevav
