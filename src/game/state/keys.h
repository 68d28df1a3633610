// Saved keys of the preferences store. Composed keys are a literal prefix followed by
// decimal numbers with no separator and no leading zeros.
#pragma once
#include <string>

namespace game::keys {

inline constexpr const char* CoinsTotalAmount = "CoinsTotalAmount";
inline constexpr const char* Claw1 = "Claw1";
inline constexpr const char* Claw2 = "Claw2";
inline constexpr const char* Claw3 = "Claw3";
inline constexpr const char* eggdon1 = "eggdon1";  // egg slot 2 unlocked
inline constexpr const char* eggdon2 = "eggdon2";  // egg slot 3 unlocked
inline constexpr const char* eggdon3 = "eggdon3";  // egg slot 4 unlocked
inline constexpr const char* Slot3Locker = "Slot3Locker";
// Player settings: text size in percent (100, 125 or 150; missing: assets/config/app.json's
// "textScale"), and 1 for reduced motion.
inline constexpr const char* TextScale = "TextScale";
inline constexpr const char* ReducedMotion = "ReducedMotion";

// "Slot" + machine + item: item revealed.
inline std::string slot(int machine, int item) { return "Slot" + std::to_string(machine) + std::to_string(item); }
// "Hat" + n: hat bought.
inline std::string hat(int n) { return "Hat" + std::to_string(n); }
// "button" + n: machine n - 1 completed.
inline std::string button(int n) { return "button" + std::to_string(n); }
// "button" + n + "_Video_Icon": machine n unlocked by a rewarded video.
inline std::string buttonVideoIcon(int n) { return "button" + std::to_string(n) + "_Video_Icon"; }

}  // namespace game::keys
