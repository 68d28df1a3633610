/*
 * Plays keyframed states by writing sampled values into transforms, tints and sprites. play() only
 * selects and rewinds a state; the next advance() binds its tracks, moves the clock and passes the
 * time to apply(). Bindings run parallel to the state's tracks, so the two must keep the same
 * length and order. A track that fails to bind is logged once and skipped while the others go on
 * playing.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/log.h"
#include "engine/motion.h"
#include "engine/render/graphic.h"
#include "engine/tween.h"

namespace eng {

namespace {

// Stored in AnimKey::curve as a plain byte. kLinear is 0, the same as that field's default.
enum Curve : uint8_t { kLinear, kSmooth, kStep, kInQuad, kOutQuad, kInOutQuad, kOutCubic, kOutBack };

struct CurveName {
  const char* name;
  Curve curve;
};
constexpr CurveName kCurves[] = {{"linear", kLinear},     {"smooth", kSmooth},       {"step", kStep},
                                 {"inQuad", kInQuad},     {"outQuad", kOutQuad},     {"inOutQuad", kInOutQuad},
                                 {"outCubic", kOutCubic}, {"outBack", kOutBack}};

bool parseCurve(const std::string& s, uint8_t& out) {
  // The comma assigns first and then returns true, so a key without an ease is linear and causes
  // no error.
  if (s.empty()) return out = kLinear, true;
  for (auto& c : kCurves)
    if (s == c.name) return out = c.curve, true;
  // out is set even on failure, so prepareKeys can log the bad name and still use the track.
  out = kLinear;
  return false;
}

float shape(uint8_t curve, float u) {
  switch (curve) {
    case kSmooth: return u * u * (3 - 2 * u);
    // Holding 0 keeps the start key's value for the whole segment; the jump comes when t reaches
    // the next key and the segment changes.
    case kStep: return 0;
    case kInQuad: return applyEase(Ease::InQuad, u);
    case kOutQuad: return applyEase(Ease::OutQuad, u);
    case kInOutQuad: return applyEase(Ease::InOutQuad, u);
    case kOutCubic: return applyEase(Ease::OutCubic, u);
    case kOutBack: return applyEase(Ease::OutBack, u);
    default: return u;
  }
}

// Index of the key that starts the segment holding t (keys are sorted by time).
size_t segmentAt(const std::vector<AnimKey>& keys, float t) {
  // Finds the first key later than t; the one before it starts the segment. With keys at 0, 1 and
  // 2, t = 1 gives index 1 and t = 5 gives 2. Of several keys at the same time the last one wins.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.t; });
  return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// segmentAt, starting from the segment found last time (time mostly moves on within one).
size_t segmentFrom(const std::vector<AnimKey>& keys, float t, size_t& last) {
  size_t i = last;
  // Searches again only if the cached index is out of range, time went back (a loop wrapped) or
  // the next key was reached. Index 0 has no lower check because segment 0 also covers times
  // before the first key.
  if (i >= keys.size() || (i > 0 && t < keys[i].t) || (i + 1 < keys.size() && !(t < keys[i + 1].t)))
    i = last = segmentAt(keys, t);
  return i;
}

// The track's numbers at time t: held before the first and after the last key.
void sampleNumbers(const std::vector<AnimKey>& keys, float t, size_t& segment, float out[4]) {
  // keys must not be empty, since keys[i] is read right away; bindTrack turns such tracks down.
  size_t i = segmentFrom(keys, t, segment);
  const AnimKey& a = keys[i];
  if (i + 1 >= keys.size() || t <= a.t) {
    std::copy(a.v, a.v + 4, out);
    return;
  }
  const AnimKey& b = keys[i + 1];
  float span = b.t - a.t;
  // The curve belongs to the key being left. From 0 at t = 1 to 10 at t = 3 with "smooth", t = 1.5
  // gives u = 0.25, e = 0.15625 and the value 1.5625. Only u is clamped, so a curve may carry the
  // value past the next key.
  float e = span > 0 ? shape(a.curve, std::clamp((t - a.t) / span, 0.f, 1.f)) : 1.f;
  for (int k = 0; k < 4; ++k) out[k] = a.v[k] + (b.v[k] - a.v[k]) * e;
}

struct PropInfo {
  const char* name;
  int minValues, maxValues;  // accepted lengths of "v" (0: sprite keys)
};
// The order must match Animator::Prop: bindTrack casts the index found here to a Prop, and
// prepareKeys uses the Prop as an index again.
constexpr PropInfo kProps[] = {
    {"localPosition", 2, 3}, {"localRotation", 1, 1}, {"localScale", 1, 2}, {"tint", 3, 4}, {"sprite", 0, 0}};

std::string where(const Component& c) { return c.gameObject() ? c.gameObject()->path() : std::string("?"); }

}  // namespace

// ------------------------------------------------------------------ description

void AnimKey::describe(Fields& f) {
  f.field("t", t);
  // A fixed array seen as a list; numbers past the fourth are read and dropped (count keeps
  // the true length so the track can report it).
  ListAccess values{[this] { return size_t(std::clamp(count, 0, 4)); },
                    [this](size_t n) { count = int(n); },
                    [this](size_t i, Fields& e) {
                      float spare = 0;
                      e.field(nullptr, i < 4 ? v[i] : spare);
                    }};
  f.list("v", values);
  f.field("sprite", sprite);
  f.field("ease", ease);
}

void AnimTrack::describe(Fields& f) {
  f.field("path", path);
  f.field("property", property);
  f.field("keys", keys);
}

void AnimState::describe(Fields& f) {
  f.field("name", name);
  f.field("loop", loop);
  f.field("duration", duration);
  f.field("tracks", tracks);
}

float AnimState::length() const {
  if (duration > 0) return duration;
  // Starting at 0 means a state without keys has length 0, which the callers handle apart to avoid
  // dividing by it.
  float end = 0;
  for (auto& tr : tracks)
    for (auto& k : tr.keys) end = std::max(end, k.t);
  return end;
}

void Animator::describe(Fields& f) {
  f.field("defaultState", defaultState);
  f.field("states", states);
  f.op("Play", std::function<void(const std::string&)>([this](const std::string& s) { play(s); }));
}

// ------------------------------------------------------------------ playing

const AnimState* Animator::findState(std::string_view name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::play(std::string_view name) {
  // The first state wins if two share a name. An unknown name never reaches select(), so the
  // current state keeps its time.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return select(int(i));
  log::error("Animator on " + where(*this) + ": no state \"" + std::string(name) + "\"; keeps \"" + current_ +
             "\"");
}

// Writes nothing to the scene, so it also works while the component is off. index must be valid
// for states.
void Animator::select(int index) {
  index_ = index;
  current_ = states[index].name;
  time_ = 0;
  fresh_ = true;
  done_ = false;
  bound_ = false;  // targets are found on the first frame the state runs
  // Keeps start() from replacing a choice made before the component started.
  selected_ = true;
  // A state chosen while the object is hidden survives the next onEnable, which would otherwise go
  // back to defaultState.
  resetOnEnable_ = false;
}

float Animator::normalizedTime() const {
  // states is public and may have shrunk since the selection, so the index is checked before use.
  const AnimState* s = index_ >= 0 && index_ < int(states.size()) ? &states[index_] : nullptr;
  if (!s) return 0;
  float len = s->length();
  // A state of no length has no progress to divide: it reads 0 until it is done, then 1.
  if (len <= 0) return done_ ? 1.f : 0.f;
  return std::clamp(time_ / len, 0.f, 1.f);
}

// The selected state, found again by name if the list was edited since it was chosen.
AnimState* Animator::currentStateData() {
  // The index alone is not enough: after an insertion or removal it may point to another state, so
  // the name must match too.
  if (index_ >= 0 && index_ < int(states.size()) && states[index_].name == current_) return &states[index_];
  if (current_.empty()) return nullptr;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == current_) {
      index_ = int(i);
      // The bindings were made for the old entry, so the targets have to be looked up again.
      bound_ = false;
      return &states[i];
    }
  // The state is gone. Clearing the name makes advance() idle until another state is played.
  index_ = -1;
  current_.clear();
  return nullptr;
}

void Animator::advance(float dt) {
  AnimState* s = currentStateData();
  // Leaving before apply() is what hands the object back to other code once a state has finished.
  if (!s || done_) return;
  // apply() uses one index for both tracks and bindings, so a changed track count forces a new
  // binding.
  if (!bound_ || bindings_.size() != s->tracks.size()) bind(*s);
  // The first frame drops its dt so that the keys at time 0 are really shown.
  if (fresh_) fresh_ = false;
  else time_ += dt;
  float len = s->length();
  float t;
  if (s->loop && motion::reduced()) {
    time_ = t = 0;  // a looping flourish holds still
  } else if (s->loop) {
    // fmod keeps the overshoot so that loops do not drift: length 2 and time 2.1 continue at 0.1.
    // A zero length is kept away from fmod, which would give NaN.
    time_ = len > 0 ? std::fmod(time_, len) : 0;
    t = time_;
  } else {
    // Clamping makes the last write land exactly on the end: with length 1 and time 1.03, t is 1.
    // done_ is set before apply() below, so that write still happens and the next advance() stops
    // early.
    t = std::min(time_, len);
    done_ = time_ >= len;
  }
  apply(*s, t);
}

// ------------------------------------------------------------------ lifecycle

void Animator::onEnable() {
  system_ = &engine().subsystem<AnimSystem>();
  system_->add(*this);
  if (resetOnEnable_) {
    resetOnEnable_ = false;
    // The old selection is dropped first, so a missing or unknown defaultState leaves the animator
    // idle instead of resuming the old state.
    index_ = -1;
    current_.clear();
    done_ = false;
    if (!defaultState.empty()) play(defaultState);
  }
}

void Animator::start() {
  if (!selected_ && !defaultState.empty()) play(defaultState);
}

void Animator::onDisable() {
  // system_ is set to null after leaving, so a later onDestroy does not remove the animator twice.
  if (system_) system_->remove(*this);
  system_ = nullptr;
  // The component switched off keeps its place; a hidden object starts over when shown.
  if (gameObject() && !go().activeInHierarchy()) resetOnEnable_ = true;
}

void Animator::onDestroy() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

// ------------------------------------------------------------------ binding and writing

void Animator::reportTrack(AnimTrack& track, const std::string& what) {
  if (track.reported) return;
  // The flag sits on the track, not the binding, so it outlives rebinding: a state entered many
  // times logs its first problem only.
  track.reported = true;
  log::error("Animator on " + where(*this) + ": state \"" + current_ + "\", track \"" + track.path + "\" " +
             track.property + ": " + what);
}

void Animator::bind(AnimState& s) {
  // Fresh bindings also drop old targets and cached segments, which belong to the previous state's
  // keys.
  bindings_.assign(s.tracks.size(), Binding{});
  for (size_t i = 0; i < s.tracks.size(); ++i) bindings_[i].ok = bindTrack(s.tracks[i], bindings_[i]);
  bound_ = true;
}

bool Animator::bindTrack(AnimTrack& track, Binding& b) {
  int p = -1;
  for (int i = 0; i < int(std::size(kProps)); ++i)
    if (track.property == kProps[i].name) p = i;
  if (p < 0) {
    reportTrack(track, "unknown property (localPosition, localRotation, localScale, tint, sprite)");
    return false;
  }
  b.prop = Prop(p);
  if (track.keys.empty()) return reportTrack(track, "has no keys"), false;
  // An empty path means the animator's own object; other paths are searched from it.
  GameObject* target = track.path.empty() ? gameObject() : go().find(track.path);
  if (!target) return reportTrack(track, "no object at that path"), false;
  b.target.reset(target);
  if (b.prop == Prop::Tint || b.prop == Prop::SpriteFrame) {
    Graphic* g = target->get<Graphic>();
    if (!g) return reportTrack(track, "the target has no sprite renderer or image"), false;
    b.graphic.reset(g);
  }
  auto byTime = [](const AnimKey& x, const AnimKey& y) { return x.t < y.t; };
  // segmentAt does a binary search, which needs sorted keys. They are sorted in place, and the
  // stable sort keeps keys of equal time in their written order. The track stays usable after the
  // report.
  if (!std::is_sorted(track.keys.begin(), track.keys.end(), byTime)) {
    reportTrack(track, "keys out of time order (sorted)");
    std::stable_sort(track.keys.begin(), track.keys.end(), byTime);
  }
  return prepareKeys(track, b);
}

// Checks each key's value against the property and fills in the implied numbers.
bool Animator::prepareKeys(AnimTrack& track, Binding& b) {
  const PropInfo& info = kProps[int(b.prop)];
  // Starts true for positions, and one key with fewer than three numbers turns it off for the
  // whole track; apply() then keeps the object's own z.
  b.animZ = b.prop == Prop::Position;
  for (AnimKey& k : track.keys) {
    if (b.prop == Prop::SpriteFrame) {
      if (!k.sprite) return reportTrack(track, "a key has no \"sprite\""), false;
      continue;
    }
    if (k.count < info.minValues || k.count > info.maxValues) {
      std::string rule = info.maxValues > info.minValues
                             ? std::to_string(info.minValues) + " to " + std::to_string(info.maxValues) + " numbers"
                             : std::to_string(info.minValues) + " number";
      return reportTrack(track, "a key's \"v\" must hold " + rule), false;
    }
    if (!parseCurve(k.ease, k.curve)) reportTrack(track, "unknown ease \"" + k.ease + "\" (linear used)");
    // One number scales both axes: [1.5] becomes 1.5, 1.5. count is left alone, so preparing the
    // same key again gives the same result.
    if (b.prop == Prop::Scale && k.count == 1) k.v[1] = k.v[0];
    // A tint without alpha is opaque.
    if (b.prop == Prop::Tint && k.count == 3) k.v[3] = 1;
    if (k.count < 3) b.animZ = false;
  }
  return true;
}

void Animator::apply(AnimState& s, float t) {
  for (size_t i = 0; i < s.tracks.size(); ++i) {
    Binding& b = bindings_[i];
    // The target is asked for again on each pass, so a null one only skips its own track.
    GameObject* o = b.ok ? b.target.get() : nullptr;
    if (!o) continue;
    const std::vector<AnimKey>& keys = s.tracks[i].keys;
    if (b.prop == Prop::SpriteFrame) {
      Graphic* g = b.graphic.get();
      // Sprites cannot be blended, so the segment's start key is shown until the next key's time.
      const Sprite& frame = keys[segmentFrom(keys, t, b.segment)].sprite;
      if (g && g->sprite != frame) g->sprite = frame;
      continue;
    }
    float v[4];
    sampleNumbers(keys, t, b.segment, v);
    // Unchanged values are not written, so a resting object keeps its transform version.
    switch (b.prop) {
      case Prop::Position: {
        Vec3 p = o->localPosition(), q{v[0], v[1], b.animZ ? v[2] : p.z};
        if (!(p == q)) o->setLocalPosition(q);
        break;
      }
      case Prop::Rotation:
        if (o->localRotation() != v[0]) o->setLocalRotation(v[0]);
        break;
      case Prop::Scale:
        if (!(o->localScale() == Vec2{v[0], v[1]})) o->setLocalScale({v[0], v[1]});
        break;
      case Prop::Tint:
        if (Graphic* g = b.graphic.get()) g->color = {v[0], v[1], v[2], v[3]};
        break;
      case Prop::SpriteFrame: break;
    }
  }
}

}  // namespace eng
