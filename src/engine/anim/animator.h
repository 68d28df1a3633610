// Animator: named keyframed states that drive the transform, tint or sprite of its own object
// and of objects below it.
//
// Scene form:
//   {"type": "Animator", "defaultState": "idle", "states": [STATE, ...]}
//   STATE: {"name": "idle", "loop": true, "duration": 2, "tracks": [TRACK, ...]}
//          duration 0 (the default) lasts until the last key of any track.
//   TRACK: {"path": "left-part", "property": "localPosition", "keys": [KEY, ...]}
//          path "" is the animator's own object, "body/eye" a descendant.
//   KEY:   {"t": 0.5, "v": [...], "sprite": "eggs/rare1.svg", "ease": "smooth"}
//          "v" by property:  localPosition [x, y] or [x, y, z] (z is animated only when every
//                            key gives it), localRotation [degrees], localScale [s] or [sx, sy],
//                            tint [r, g, b] or [r, g, b, a] (on the target's Graphic).
//          "sprite" is used by sprite tracks only; they step (each key holds until the next).
//          "ease" shapes the curve from this key to the next: "linear" (default), "smooth",
//          "step", "inQuad", "outQuad", "inOutQuad", "outCubic", "outBack".
//
// Playing: defaultState starts when the component starts. play() restarts a state from its
// first key; the first frame of a state shows its keys at time 0. Looping states wrap; a
// finished non-looping state writes its last values once and then leaves the object alone,
// so code may move it afterwards. A state only writes the properties it has tracks for.
//
// On and off: switching the component off freezes everything where it stands (nothing is
// written); switching it on resumes the current state from the same time. play() while off
// selects the state and rewinds it, to run once the component is on again. Deactivating the
// object is a reset instead: when it is shown again the default state starts afresh.
//
// Bad data (unknown property, a key with the wrong number of values, a path that finds
// nothing, a tint track without a Graphic) logs one error line per track and skips the track.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"

namespace eng {

class AnimSystem;
class Graphic;

struct AnimKey {
  float t = 0;
  float v[4] = {0, 0, 0, 0};
  int count = 0;  // how many numbers "v" gave
  Sprite sprite;
  std::string ease;
  void describe(Fields& f);

  uint8_t curve = 0;  // ease resolved when a state is entered
};

struct AnimTrack {
  std::string path;
  std::string property;
  std::vector<AnimKey> keys;
  void describe(Fields& f);

  bool reported = false;  // its data error was logged already
};

struct AnimState {
  std::string name;
  bool loop = false;
  float duration = 0;
  std::vector<AnimTrack> tracks;
  void describe(Fields& f);
  // duration, or the time of the last key when it is 0
  float length() const;
};

class Animator : public Component {
  ENG_COMPONENT(Animator)
 public:
  std::string defaultState;
  std::vector<AnimState> states;

  void describe(Fields& f) override;

  // Restarts the named state from time 0. An unknown name logs an error and changes nothing.
  void play(std::string_view state);
  // Empty while no state is selected.
  const std::string& currentState() const { return current_; }
  // Progress through the current state: 0..1 (a looping state: through its current cycle).
  float normalizedTime() const;
  float stateTime() const { return time_; }
  // A non-looping state that reached its end.
  bool finished() const { return done_; }
  const AnimState* findState(std::string_view name) const;

  // The animation system calls this once a frame, after updates, routines and tweens.
  void advance(float dt);

 protected:
  void onEnable() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  enum class Prop : uint8_t { Position, Rotation, Scale, Tint, SpriteFrame };
  struct Binding {
    bool ok = false;
    Prop prop = Prop::Position;
    bool animZ = false;
    size_t segment = 0;  // the key segment sampled last
    Ref<GameObject> target;
    Ref<Graphic> graphic;
  };

  AnimState* currentStateData();
  void select(int index);
  void bind(AnimState& s);
  bool bindTrack(AnimTrack& track, Binding& b);
  bool prepareKeys(AnimTrack& track, Binding& b);
  void reportTrack(AnimTrack& track, const std::string& what);
  void apply(AnimState& s, float t);

  std::string current_;
  int index_ = -1;
  float time_ = 0;
  bool fresh_ = false;         // the next advance shows time 0 without moving on
  bool done_ = false;
  bool bound_ = false;
  bool selected_ = false;      // a state was chosen (start leaves it alone)
  bool resetOnEnable_ = false;  // the object was hidden: start over when shown
  std::vector<Binding> bindings_;
  AnimSystem* system_ = nullptr;
};

}  // namespace eng
