#include "game/state/keys.h"

#include "engine/notice.h"

namespace game::keys {
namespace {

// name + one or more digits without a leading zero + suffix.
bool matchesComposed(std::string_view key, const KeyRange& r) {
  std::string_view prefix = r.name, suffix = r.suffix;
  if (key.size() <= prefix.size() + suffix.size() || !key.starts_with(prefix) || !key.ends_with(suffix)) return false;
  std::string_view digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  if (digits.front() == '0') return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The store the game plays from checks every read against the table, and a refused write
// tells the player once per run.
void hookSave() {
  eng::prefs().setRanges(&range);
  eng::prefs().setRefusalListener(
      [](const std::string& reason) { eng::notice::show("Progress can't be saved: " + reason); });
}

const KeyRange* savedKey(std::string_view key) {
  for (const KeyRange& r : kRanges)
    if (r.composed ? matchesComposed(key, r) : key == r.name) return &r;
  return nullptr;
}

std::optional<eng::IntRange> range(std::string_view key) {
  const KeyRange* r = savedKey(key);
  if (!r || r->stored != Stored::Ranged) return std::nullopt;
  return r->flag ? eng::IntRange{0, 1, 0} : eng::IntRange{0, INT_MAX};
}

}  // namespace game::keys
