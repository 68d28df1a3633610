/*
 * House adverts are drawn here as lists of draw commands, either full screen or as a banner. A
 * full-screen advert is laid out in a 720x1080 frame that is scaled and centred in the safe area,
 * and its button rectangles come from the same frame, so callers and drawing agree on them. A
 * banner is placed by bannerRect in pixels and then drawn by drawBanner as a strip or a card,
 * depending on its shape. Both kinds take their words and pictures from one theme table and add
 * commands from back to front. A missing picture becomes a plain coloured rectangle.
 */
#include "sdk/house/art.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets.h"
#include "engine/runtime.h"

namespace sdk::house::art {
namespace {

// The full-screen advert shows both items, the card banner only the first, and the egg appears
// only in the strip banner.
struct Theme {
  const char* machine;
  const char* background;
  const char* items[2];
  const char* egg;
  const char* tagline;
};
// Each advert promotes one of the game's machines with its own creatures.
const Theme kTheme[kThemes] = {
    {"Farm Machine", "machines/bg1.svg", {"items/farm1.svg", "items/farm3.svg"}, "eggs/regular1.svg",
     "Hatch a fluffy farm friend!"},
    {"Sea Machine", "machines/bg2.svg", {"items/sea1.svg", "items/sea2.svg"}, "eggs/rare2.svg",
     "Catch an ocean egg today!"},
    {"Dino Machine", "machines/bg3.svg", {"items/dino1.svg", "items/dino3.svg"}, "eggs/epic1.svg",
     "A baby T-rex is waiting!"},
    {"Space Machine", "machines/bg4.svg", {"items/space1.svg", "items/space3.svg"}, "eggs/golden.svg",
     "Hatch an astronaut cat!"},
};
// The same four eggs lie in the cabinet and in the card banner, whatever the theme.
const char* const kEggs[4] = {"eggs/regular2.svg", "eggs/rare1.svg", "eggs/epic2.svg", "eggs/golden.svg"};

// Channels are given as 0 to 255 and divided down to 0 to 1; alpha is already 0 to 1.
constexpr eng::Color rgb(int r, int g, int b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
const eng::Color kInk = rgb(0x2a, 0x14, 0x46);
const eng::Color kNight = rgb(0x1d, 0x0f, 0x3a);
const eng::Color kYellow = rgb(0xff, 0xd2, 0x3f);
const eng::Color kWhite = eng::Color::white();
const eng::Color kLilac = rgb(0xd9, 0xc8, 0xff);
const eng::Color kCream = rgb(0xff, 0xf6, 0xec);
const eng::Color kGreen = rgb(0x46, 0xc8, 0x5a);
const eng::Color kPink = rgb(0xff, 0x5f, 0xa2);
const eng::Color kGrey = rgb(0xb8, 0xb4, 0xc4);
const eng::Color kViolet = rgb(0x4b, 0x22, 0x9a);

// A copy of a UI sprite carrying its 9-slice border when the sprite manifest gives none.
eng::Sprite withBorder(const char* path, float border) {
  // A manifest border wins over the one asked for. Only its first side is tested.
  eng::Sprite s = eng::assets::sprite(path);
  if (!s->valid || s->border[0] > 0 || border <= 0) return s;
  struct Copies {
    std::map<std::string, eng::Sprite> byPath;  // drawing happens on the main thread only
  };
  // The asset itself is shared, so the border goes on a copy kept with the runtime. The path alone
  // is the key, so a given path must be used with one border everywhere, as ui/panel.svg is with
  // 64 in both banner shapes.
  auto& c = eng::runtime().get<Copies>().byPath[path];
  // A copy is remade when the asset's pixel width has changed, else it would go on showing the old
  // picture.
  if (!c || c->sizePx.x != s->sizePx.x) {
    auto copy = std::make_shared<eng::SpriteAsset>(*s);
    for (float& b : copy->border) b = border;
    c = copy;
  }
  return c;
}

// Draws in a 720x1080 reference frame placed at o with scale u.
struct Painter {
  // Only R applies the scale and origin. The drawing methods take pixels, so callers multiply font
  // sizes, outlines and slice scales by u themselves.
  eng::DrawList& list;
  int64_t layer;
  float u = 1;
  eng::Vec2 o;

  eng::Rect R(float x, float y, float w, float h) const { return {o.x + x * u, o.y + y * u, w * u, h * u}; }

  void fill(eng::Rect r, eng::Color c) {
    eng::DrawCmd cmd;
    cmd.kind = eng::DrawCmd::Kind::FillRect;
    cmd.layer = layer;
    cmd.dest = r;
    cmd.tint = c;
    list.add(std::move(cmd));
  }
  void sprite(const char* path, eng::Rect r, eng::Color fallback, float angle = 0, eng::Rect uv = {0, 0, 1, 1},
              const eng::Rect* extendTo = nullptr) {
    eng::Sprite s = eng::assets::sprite(path);
    // The fallback is an upright fill of r: angle, uv and extendTo do not apply to it.
    if (!s->valid) return fill(r, fallback);
    eng::DrawCmd cmd;
    cmd.layer = layer;
    cmd.dest = r;
    cmd.sprite = std::move(s);
    cmd.angle = angle;
    cmd.uv = uv;
    if (extendTo) eng::addExtended(list, cmd, *extendTo);
    else list.add(std::move(cmd));
  }
  // A 9-slice panel or button; sliceScale keeps the rounded corners in proportion.
  void sliced(const char* path, eng::Rect r, float border, float sliceScale, eng::Color fallback) {
    eng::Sprite s = withBorder(path, border);
    if (!s->valid) return fill(r, fallback);
    eng::DrawCmd cmd;
    cmd.layer = layer;
    cmd.dest = r;
    cmd.sprite = std::move(s);
    cmd.sliced = true;
    cmd.sliceScale = sliceScale;
    list.add(std::move(cmd));
  }
  void text(const std::string& s, eng::Rect r, float size, eng::Color c, eng::TextAlign a = eng::TextAlign::Center,
            float outline = 0) {
    eng::DrawCmd cmd;
    cmd.kind = eng::DrawCmd::Kind::Text;
    cmd.layer = layer;
    cmd.dest = r;
    cmd.text = s;
    cmd.fontSize = size;
    cmd.tint = c;
    cmd.align = a;
    if (outline > 0) {
      cmd.outline = outline;
      cmd.outlineColor = kInk;
    }
    list.add(std::move(cmd));
  }
  // Text that must stay inside r: the size shrinks until a line of average glyphs fits.
  void fitted(const std::string& s, eng::Rect r, float size, eng::Color c, eng::TextAlign a) {
    float perGlyph = 0.56f;  // average advance of the game's rounded bold face, in ems
    // Example: "Clawhatch" has 9 bytes, so in a width of 252 the size is at most 252 / (0.56 * 9)
    // = 50. Bytes are counted, not characters, so accented text shrinks more than it needs to. An
    // empty string would divide by zero and keeps its size.
    float fit = s.empty() ? size : r.w / (perGlyph * float(s.size()));
    text(s, r, std::min(size, fit), c, a);
  }
  // A round button with an icon centred on its face.
  void roundButton(const char* base, const char* icon, eng::Rect r, eng::Color fallback) {
    sprite(base, r, fallback);
    float s = r.w * 0.64f;
    // The icon's centre is at 46% of the height, a little above the middle. On a 100 px button it
    // is 64 px wide, 18 px from the left and 14 px from the top.
    sprite(icon, {r.x + (r.w - s) / 2, r.y + r.h * 0.46f - s / 2, s, s}, kWhite);
  }
};

// The advert's 720x1080 layout, centred in the safe area at the UI's scale.
Painter reference(eng::DrawList& list, const eng::Display& d, int64_t layer) {
  eng::Rect s = d.safeArea();
  // The smaller ratio lets the whole frame fit, and the spare room is split evenly. A 1080x1920
  // safe area gives u = min(1.5, 1.78) = 1.5 and an origin 150 px below its top, so R(612, 16, 88,
  // 88) becomes 918, 174, 132, 132.
  float u = std::min(s.w / 720.f, s.h / 1080.f);
  return Painter{list, layer, u, {s.x + (s.w - 720 * u) / 2, s.y + (s.h - 1080 * u) / 2}};
}

// The remainder of a negative number is negative in C++, so kThemes is added and the remainder
// taken again: theme -1 gives the last row, and any int is a valid index.
int themeOf(int theme) { return ((theme % kThemes) + kThemes) % kThemes; }

// The machine itself: interior, four eggs of every rarity, glass and the cabinet frame.
void drawCabinet(Painter& p, const Theme& th, float x, float y, float h, float t) {
  // Positions inside the cabinet are in units of an 800x1500 drawing, and k turns them into frame
  // units. The commands go in from back to front: interior, eggs, glass, frame.
  float w = h * 800.f / 1500.f, k = h / 1500.f;
  eng::Rect window = p.R(x + 50 * k, y + 120 * k, 700 * k, 1200 * k);
  p.sprite(th.background, window, kViolet);
  for (int i = 0; i < 4; ++i) {
    float ew = 150 * k, eh = ew * 110 / 90;
    // Each egg's swing is shifted by 1.7 radians from its neighbour's, so they do not rock in
    // step; odd eggs also lie 40 units higher.
    float wobble = std::sin(t * 3.f + float(i) * 1.7f) * 6.f;
    p.sprite(kEggs[i], p.R(x + (90 + 150 * float(i)) * k, y + 1300 * k - eh - (i % 2) * 40 * k, ew, eh), kYellow, wobble);
  }
  // The fallback is fully transparent, so missing glass does not hide the eggs behind it.
  p.sprite("machines/glass.svg", window, {1, 1, 1, 0});
  p.sprite("machines/cabinet.svg", p.R(x, y, w, h), kPink);
}

void drawTopBar(Painter& p, const FullScreenView& v, const FullScreenLayout& l) {
  p.sliced("ui/timer_panel.svg", p.R(24, 24, 300, 70), 44, 0.8f * p.u, kInk);
  p.text("Advertisement", p.R(24, 24, 300, 66), 32 * p.u, kWhite);
  eng::Rect close = l.close;
  if (v.rewarded) {
    bool earned = v.elapsed >= v.rewardAfter;
    // Rounded up, so 1.8 seconds left reads as 2, and the countdown never shows 0 before the
    // reward is earned.
    int left = int(std::ceil(std::max(0.f, v.rewardAfter - v.elapsed)));
    p.sliced("ui/timer_panel.svg", p.R(350, 24, 250, 70), 44, 0.8f * p.u, kInk);
    p.sprite(earned ? "ui/icon_check.svg" : "ui/icon_video.svg", p.R(362, 31, 56, 56), kWhite);
    p.text(earned ? "Earned!" : "Reward in " + std::to_string(left), p.R(416, 24, 178, 66), 30 * p.u, kYellow);
    // A rewarded advert has its close button from the start, grey until the reward is earned and
    // pink after that.
    p.roundButton(earned ? "ui/round_button.svg" : "ui/round_button_grey.svg", "ui/icon_close.svg", close,
                  earned ? kPink : kGrey);
  } else if (v.elapsed >= v.closableAfter) {
    p.roundButton("ui/round_button.svg", "ui/icon_close.svg", close, kPink);
  } else {
    // This branch runs only before closableAfter, so the number is at least 1. It stands where the
    // close button will appear.
    int left = int(std::ceil(v.closableAfter - v.elapsed));
    p.sprite("ui/round_button_grey.svg", close, kGrey);
    p.text(std::to_string(left), {close.x, close.y, close.w, close.h * 0.92f}, 44 * p.u, kWhite,
           eng::TextAlign::Center, 4 * p.u);
  }
}

}  // namespace

// The list only satisfies the painter, and nothing is drawn. The second rectangle is the close
// button grown by 12 units on each side. The last one is returned for rewarded adverts too,
// although drawFullScreen draws no button there.
FullScreenLayout layoutFullScreen(const eng::Display& d) {
  eng::DrawList unused;
  Painter p = reference(unused, d, 0);
  return {p.R(612, 16, 88, 88), p.R(600, 4, 112, 112), p.R(180, 916, 360, 120)};
}

void drawFullScreen(eng::DrawList& list, const eng::Display& d, const FullScreenView& v, int64_t layer) {
  const Theme& th = kTheme[themeOf(v.theme)];
  Painter p = reference(list, d, layer);
  FullScreenLayout l = layoutFullScreen(d);
  eng::Rect screen = d.screen();
  p.fill(screen, kNight);  // under the backdrop, should its picture be missing
  // The frame covers only part of most screens, so the backdrop is handed the whole screen to
  // extend to.
  p.sprite("ui/bg_violet.svg", p.R(0, 0, 720, 1080), kNight, 0, {0, 0, 1, 1}, &screen);
  drawTopBar(p, v, l);

  p.text("CLAWHATCH", p.R(0, 116, 720, 96), 80 * p.u, kYellow, eng::TextAlign::Center, 6 * p.u);
  p.text(std::string("The ") + th.machine + " is open!", p.R(0, 208, 720, 56), 40 * p.u, kWhite,
         eng::TextAlign::Center, 4 * p.u);

  // The two creatures move by up to 10 units in opposite directions, one down while the other goes
  // up.
  float bob = std::sin(v.elapsed * 2.2f) * 10.f;
  drawCabinet(p, th, 206, 284, 562, v.elapsed);
  p.sprite(th.items[0], p.R(18, 430 + bob, 190, 190), kPink, -8);
  p.sprite(th.items[1], p.R(512, 600 - bob, 190, 190), kPink, 8);

  p.text(th.tagline, p.R(0, 856, 720, 54), 36 * p.u, kWhite, eng::TextAlign::Center, 4 * p.u);
  if (v.rewarded) {
    // Example: 7.5 of 30 seconds gives 0.25, a fill 125 of the track's 500 units wide. The clamp
    // keeps the bar full once the time has passed, and the text below changes at the moment the
    // top bar says "Earned!".
    float f = std::clamp(v.elapsed / v.rewardAfter, 0.f, 1.f);
    eng::Rect track = p.R(110, 936, 500, 40);
    p.sliced("ui/slider_track.svg", track, 20, p.u, kInk);
    // Up to 2% the fill would be a sliver of at most 10 units, so it is left out.
    if (f > 0.02f) p.sliced("ui/slider_fill.svg", {track.x, track.y, track.w * f, track.h}, 20, p.u, kPink);
    p.text(f < 1 ? "Keep watching to earn your reward" : "Reward earned! Close to continue", p.R(0, 986, 720, 52),
           32 * p.u, f < 1 ? kLilac : kYellow, eng::TextAlign::Center, 3 * p.u);
  } else {
    p.sliced("ui/button_green.svg", l.cta, 48, p.u, kGreen);
    p.text("Play now", {l.cta.x, l.cta.y, l.cta.w, l.cta.h * 0.86f}, 48 * p.u, kWhite, eng::TextAlign::Center,
           4 * p.u);
  }
  p.text("House advert for Clawhatch" + (v.network.empty() ? std::string() : " - " + v.network),
         p.R(0, 1044, 720, 30), 22 * p.u, kLilac);
}

eng::Rect bannerRect(const eng::Display& d, AdSize size, AdPosition position) {
  // At the safe area's edges, where the scenes keep their top strip free for it.
  eng::Rect v = d.safeArea();
  // A banner keeps its size in density units whatever the orientation: the short side of the
  // reference size is 360 of them, as on a typical phone.
  eng::Vec2 ref = d.referenceSize();
  // Example: a reference size of 1080x1920 at UI scale 1 gives k = 3, so a 320x50 banner becomes
  // 960x150 pixels.
  float k = std::min(ref.x, ref.y) * d.uiScale() / 360.f;
  // Width and height are limited separately, so a banner too large for the safe area changes its
  // proportions instead of reaching past the edges.
  float w = std::min(v.w, float(size.width) * k), h = std::min(v.h, float(size.height) * k);
  float left = v.x, cx = v.x + (v.w - w) / 2, right = v.x + v.w - w;
  float top = v.y, cy = v.y + (v.h - h) / 2, bottom = v.y + v.h - h;
  switch (position) {
    case AdPosition::Top: return {cx, top, w, h};
    case AdPosition::Bottom: return {cx, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {cx, cy, w, h};
  }
  // A value outside the enumerators lands at the bottom centre.
  return {cx, bottom, w, h};
}

namespace {

// The small yellow "Ad" tag every banner carries in its top-left corner.
void adTag(Painter& p, eng::Rect r, float h) {
  // All measures are shares of h, which need not be the banner's height: the card passes a smaller
  // one to keep its tag small.
  eng::Rect tag{r.x + h * 0.12f, r.y + h * 0.1f, h * 0.46f, h * 0.26f};
  p.fill(tag, kYellow);
  p.text("Ad", tag, h * 0.21f, kInk);
}

void drawStrip(Painter& p, eng::Rect r, const Theme& th) {
  float h = r.h;
  p.sliced("ui/panel.svg", r, 64, std::min(1.f, h / 200.f), kCream);
  adTag(p, r, h);
  p.sprite(th.egg, {r.x + h * 0.62f, r.y + h * 0.12f, h * 0.62f, h * 0.76f}, kYellow, -6);
  // The text starts at 1.38 h, just past the egg, which ends at 1.24 h. The button takes 24% of
  // the width but at most 1.7 h, so it does not stretch on very wide strips.
  float tx = r.x + h * 1.38f, bw = std::min(r.w * 0.24f, h * 1.7f);
  // For 960x150 this is 960 - 230.4 - 30 - 207 = 492.6. drawBanner sends only shapes wider than
  // 2.2 h here, which keeps the width above zero, as fitted needs.
  float tw = r.x + r.w - bw - h * 0.2f - tx;
  p.fitted("Clawhatch", {tx, r.y + h * 0.1f, tw, h * 0.44f}, h * 0.32f, kInk, eng::TextAlign::Left);
  p.fitted(th.tagline, {tx, r.y + h * 0.5f, tw, h * 0.36f}, h * 0.22f, kViolet, eng::TextAlign::Left);
  eng::Rect b{r.x + r.w - bw - h * 0.14f, r.y + h * 0.16f, bw, h * 0.66f};
  p.sliced("ui/button_green.svg", b, 48, h / 260.f, kGreen);
  p.text("Play", {b.x, b.y, b.w, b.h * 0.86f}, h * 0.3f, kWhite, eng::TextAlign::Center, h * 0.03f);
}

void drawCard(Painter& p, eng::Rect r, const Theme& th) {
  float s = r.w / 600.f;  // designed at 600 px wide
  p.sliced("ui/panel.svg", r, 64, s * 0.7f, kCream);
  // A window on the machine's interior: its calm lower part, where the eggs lie.
  eng::Rect pic{r.x + 24 * s, r.y + 24 * s, r.w - 48 * s, r.h * 0.46f};
  // The interior picture is taken as 700x1200, and uvH is the share of its height that fills pic
  // without distortion. A 900x750 card has an 828x345 window, so uvH is about 0.24 and the view
  // runs from 0.56 to 0.80. For a taller window the start moves up, so the view ends at the
  // picture's lower edge.
  float uvH = std::min(1.f, (pic.h / pic.w) * (700.f / 1200.f));
  p.sprite(th.background, pic, kViolet, 0, {0, std::min(1 - uvH, 0.56f), 1, uvH});
  for (int i = 0; i < 4; ++i) {
    float ew = 78 * s, eh = ew * 110 / 90;
    p.sprite(kEggs[i], {pic.x + pic.w * (0.14f + 0.2f * float(i)), pic.y + pic.h - eh - 10 * s, ew, eh}, kYellow,
             (i % 2 ? 8.f : -8.f));
  }
  p.sprite(th.items[0], {pic.x + pic.w - 150 * s, pic.y + 6 * s, 140 * s, 140 * s}, kPink, 6);
  adTag(p, r, 110 * s);
  p.text("CLAWHATCH", {r.x, pic.y + pic.h + 6 * s, r.w, 56 * s}, 46 * s, kYellow, eng::TextAlign::Center, 4 * s);
  p.text(th.tagline, {r.x, pic.y + pic.h + 64 * s, r.w, 40 * s}, 28 * s, kInk);
  // The button is measured from the card's bottom, while the title and tagline follow the picture,
  // so spare height falls between them.
  eng::Rect b{r.x + r.w / 2 - 150 * s, r.y + r.h - 100 * s, 300 * s, 84 * s};
  p.sliced("ui/button_green.svg", b, 48, s * 0.7f, kGreen);
  p.text("Play now", {b.x, b.y, b.w, b.h * 0.86f}, 36 * s, kWhite, eng::TextAlign::Center, 3 * s);
}

}  // namespace

void drawBanner(eng::DrawList& list, eng::Rect r, int theme, int64_t layer) {
  // Scale 1 and origin 0 make this painter work in plain pixels, since r already is in pixels.
  Painter p{list, layer, 1, {0, 0}};
  const Theme& th = kTheme[themeOf(theme)];
  // Shapes wider than 2.2 times their height become strips: 320x50 and 320x100 do, while 300x250
  // becomes a card.
  if (r.h * 2.2f < r.w) drawStrip(p, r, th);
  else drawCard(p, r, th);
}

}  // namespace sdk::house::art
