#include "engine/notice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/render/draw.h"
#include "engine/runtime.h"
#include "engine/threads.h"
#include "engine/ui/ui_system.h"

namespace eng::notice {
namespace {

constexpr int64_t kNoticeLayer = kOverlayLayer + 5000;  // above adverts too
constexpr float kFade = 0.5f;
// In reference pixels (720 wide in portrait).
constexpr float kWidth = 640, kTop = 128, kFontSize = 30, kPadX = 34, kPadY = 20, kLine = 1.25f;
// Tried from kTop down in steps, keeping a gap above the bottom edge.
constexpr float kStep = 8, kBottomGap = 24;
constexpr float kGlyph = 0.56f;  // average advance of the rounded bold face, in ems

constexpr Color rgb(int r, int g, int b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
const Color kCream = rgb(0xff, 0xf6, 0xec);
const Color kDarkViolet = rgb(0x34, 0x12, 0x7a);

struct State {
  std::string text;
  std::optional<double> shownAt;
  bool drawn = false;  // on screen at least once
};
State& state() { return runtime().get<State>(); }

float overlap(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The highest place from at down (to bottom) where the panel covers no control and no coin
// counter; none while the screen has no such place (a panel full of buttons).
std::optional<Rect> place(Engine& e, Rect at, float bottom, float step) {
  UiSystem* ui = e.findSubsystem<UiSystem>();
  if (!ui) return at;
  std::vector<Rect> clear = ui->keepClear();
  for (Rect r = at; r.y == at.y || r.y + r.h <= bottom; r.y += step) {
    bool free = true;
    for (const Rect& c : clear) free = free && overlap(r, c) <= 0;
    if (free) return r;
  }
  return std::nullopt;
}

// How visible the notice is at time now: 1 while shown, falling to 0 over the fade.
float opacity(double shownAt, double now) {
  double left = shownAt + kSeconds - now;
  // A clock reading earlier than the start, as after a restart of time, also hides the notice.
  if (left <= 0 || now < shownAt) return 0;
  // Shown at 10 s, the notice has 0.25 s left at 13.75 s, so its opacity is 0.25 / 0.5 = 0.5.
  return float(std::min(1.0, left / kFade));
}

}  // namespace

void draw(Engine& e, DrawList& list) {
  State& s = state();
  std::string text;
  float alpha;
  {
    eng::assertMainThread("notice::draw");
    if (s.text.empty()) return;
    // Earlier than its start: a new engine (a new run) draws it now, from its own start.
    if (!s.shownAt || e.time().realTime < *s.shownAt) s.shownAt = e.time().realTime;
    alpha = opacity(*s.shownAt, e.time().realTime);
    if (alpha <= 0) return;
    text = s.text;
  }
  const Display& d = e.display();
  Rect v = d.viewport();
  Vec2 ref = d.referenceSize();
  float u = std::min(v.w / ref.x, v.h / ref.y);
  float inner = kWidth - 2 * kPadX;
  int lines = std::max(1, int(std::ceil(float(text.size()) * kGlyph * kFontSize / inner)));
  float h = float(lines) * kFontSize * kLine + 2 * kPadY;
  std::optional<Rect> free = place(e, {v.x + (v.w - kWidth * u) / 2, v.y + kTop * u, kWidth * u, h * u},
                                   v.y + v.h - kBottomGap * u, kStep * u);
  // Nowhere to go: it waits (its time starting when it first shows) or, shown already, is
  // hidden while the screen is full.
  if (!free) {
    if (!s.drawn) s.shownAt = e.time().realTime;
    return;
  }
  s.drawn = true;
  Rect panel = *free;

  DrawCmd back;
  back.layer = kNoticeLayer;
  back.dest = panel;
  back.tint = {1, 1, 1, alpha};
  Sprite sprite = assets::sprite("ui/notice.svg");
  if (sprite && sprite->valid) {
    back.sprite = std::move(sprite);
    back.sliced = true;
    back.sliceScale = u;
  } else {
    back.kind = DrawCmd::Kind::FillRect;
    back.tint = {kDarkViolet.r, kDarkViolet.g, kDarkViolet.b, alpha * 0.95f};
  }
  list.add(std::move(back));

  DrawCmd label;
  label.kind = DrawCmd::Kind::Text;
  label.layer = kNoticeLayer;
  label.dest = {panel.x + kPadX * u, panel.y + kPadY * u, inner * u, (h - 2 * kPadY) * u};
  label.text = std::move(text);
  label.fontSize = kFontSize * u;
  label.tint = {kCream.r, kCream.g, kCream.b, alpha};
  label.wrap = true;
  list.add(std::move(label));
}

void show(std::string text) {
  std::optional<double> at;
  if (Engine* e = Engine::currentOrNull()) at = e->time().realTime;
  State& s = state();
  eng::assertMainThread("notice::show");
  s.text = std::move(text);
  s.shownAt = at;
  s.drawn = false;
}

std::string current(const Engine& e) {
  State& s = state();
  eng::assertMainThread("notice::current");
  if (s.text.empty()) return {};
  // Earlier than its start: a new engine, which shows it from its first frame drawn.
  if (s.shownAt && e.time().realTime >= *s.shownAt && opacity(*s.shownAt, e.time().realTime) <= 0) return {};
  return s.text;
}

void clear() {
  State& s = state();
  eng::assertMainThread("notice::clear");
  s.text.clear();
  s.shownAt.reset();
  s.drawn = false;
}

}  // namespace eng::notice
