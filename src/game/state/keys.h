// Saved keys of the preferences store. Composed keys are a literal prefix followed by
// decimal numbers with no separator and no leading zeros.
#pragma once
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs.h"

namespace game::keys {

inline constexpr const char* CoinsTotalAmount = "CoinsTotalAmount";
inline constexpr const char* Claw1 = "Claw1";
inline constexpr const char* Claw2 = "Claw2";
inline constexpr const char* Claw3 = "Claw3";
inline constexpr const char* eggdon1 = "eggdon1";  // egg slot 2 unlocked
inline constexpr const char* eggdon2 = "eggdon2";  // egg slot 3 unlocked
inline constexpr const char* eggdon3 = "eggdon3";  // egg slot 4 unlocked
inline constexpr const char* Slot3Locker = "Slot3Locker";
// Daily reward calendar.
inline constexpr const char* LastRewardTime = "LastRewardTime";  // round-trip date text of the last claim
inline constexpr const char* LastReward = "LastReward";          // the day last claimed
inline constexpr const char* DebugTime = "DebugTime";            // test clock offset, whole hours
// Round-trip date text: the clock first seen behind "LastRewardTime" (set back, or ahead at
// the claim); while it stays behind, the wait for the next claim counts from here.
inline constexpr const char* RewardWaitFrom = "RewardWaitFrom";
inline constexpr const char* MY_REWARD_KEY = "MY_REWARD_KEY";    // running total of claimed amounts
// Player settings: text size in percent (100, 125 or 150; missing: assets/config/app.json's
// "textScale"), 1 for reduced motion, and 1 for no vibration (vibration is on by default).
inline constexpr const char* TextScale = "TextScale";
inline constexpr const char* ReducedMotion = "ReducedMotion";
inline constexpr const char* VibrationOff = "VibrationOff";

// "Slot" + machine + item: item revealed.
inline std::string slot(int machine, int item) { return "Slot" + std::to_string(machine) + std::to_string(item); }
// "Hat" + n: hat bought.
inline std::string hat(int n) { return "Hat" + std::to_string(n); }
// "button" + n: machine n - 1 completed.
inline std::string button(int n) { return "button" + std::to_string(n); }
// "button" + n + "_Video_Icon": machine n unlocked by a rewarded video.
inline std::string buttonVideoIcon(int n) { return "button" + std::to_string(n) + "_Video_Icon"; }

// The saved keys and their valid values. The store reads a count outside its range as the
// nearest end (0 coins for a negative balance) and a flag that is neither 0 nor 1 as 0, since
// flags are tested for exactly 1; either is logged once per key. Keys of the other kinds read
// as stored and are checked by their readers. A backup holds only these keys.
enum class Stored {
  Ranged,  // an int: 0 or 1 for a flag, else a count from 0 up
  AnyInt,  // any 32-bit int
  Date,    // round-trip date text (eng::device::formatRoundTrip)
};
struct KeyRange {
  const char* name;    // the whole key, or the literal prefix of a composed one
  bool composed;       // name + decimal numbers + suffix
  const char* suffix;  // after the numbers of a composed key
  bool flag;           // Ranged: 0 or 1; otherwise a count from 0 up
  Stored stored = Stored::Ranged;
};
inline constexpr KeyRange kRanges[] = {
    {CoinsTotalAmount, false, "", false},
    {Claw1, false, "", true},
    {Claw2, false, "", true},
    {Claw3, false, "", true},
    {eggdon1, false, "", true},
    {eggdon2, false, "", true},
    {eggdon3, false, "", true},
    {Slot3Locker, false, "", true},
    {VibrationOff, false, "", true},
    {"Slot", true, "", true},                // slot(machine, item)
    {"Hat", true, "", true},                 // hat(n)
    {"button", true, "", true},              // button(n)
    {"button", true, "_Video_Icon", true},   // buttonVideoIcon(n)
    {"LastReward", false, "", false},        // the day last claimed
    {"MY_REWARD_KEY", false, "", false},     // running total of claimed rewards
    {ReducedMotion, false, "", true},
    {TextScale, false, "", false, Stored::AnyInt},
    {DebugTime, false, "", false, Stored::AnyInt},
    {LastRewardTime, false, "", false, Stored::Date},
    {RewardWaitFrom, false, "", false, Stored::Date},
};

// The row of kRanges key matches; null for a key the game does not save.
const KeyRange* savedKey(std::string_view key);
// The range of a Ranged key in kRanges; nullopt for the others.
std::optional<eng::IntRange> range(std::string_view key);

// The current runtime's save checks reads against kRanges and shows a refused write.
void hookSave();

}  // namespace game::keys
