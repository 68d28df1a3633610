/*
 * Holds at most one full-screen advert in current_ and draws it over the banners. open() fills
 * current_ and freezes the engine, update() runs the countdown and reads presses, and close()
 * clears it and unfreezes the engine. Banners are not stored here: the source is asked again for
 * each draw, and for a hit test when no full-screen advert is up.
 */
#include "sdk/house/screen.h"

#include "engine/engine.h"
#include "engine/render/draw.h"

namespace sdk::house {

namespace {
constexpr int64_t kBannerLayer = eng::kOverlayLayer;
constexpr int64_t kFullScreenLayer = eng::kOverlayLayer + 1000;
}  // namespace

AdScreen::AdScreen(eng::Engine& engine) : engine_(engine) {
  // Touches on an advert are the advert's, as on a phone: the whole screen while a
  // full-screen advert is up, a banner's rectangle otherwise.
  overlayHit_ = engine_.input().addOverlayHit([this](eng::Vec2 p) {
    if (current_) return true;
    for (const eng::Rect& r : bannerRects())
      if (r.contains(p)) return true;
    return false;
  });
}

// The hit test captures this, so it has to go first; an advert still up would otherwise leave the
// engine frozen.
AdScreen::~AdScreen() {
  engine_.input().removeOverlayHit(overlayHit_);
  if (current_) engine_.setFrozen(false);
}

bool AdScreen::open(FullScreenAd ad) {
  if (current_) return false;
  // Themes go round 0, 1, 2, 3, 0; a refused advert does not use one up.
  current_ = Showing{std::move(ad), 0, false, nextTheme_++ % art::kThemes, std::nullopt};
  engine_.input().cancelPointer();  // a press held on the game ends for it here
  engine_.setFrozen(true);
  if (current_->ad.onOpened) current_->ad.onOpened();
  return true;
}

// A rewarded video can be closed before its countdown ends, and then no reward is granted.
bool AdScreen::closable() const {
  return current_ && (current_->ad.rewarded || current_->elapsed >= kClosableAfter);
}

void AdScreen::update() {
  if (!current_) return;
  Showing& s = *current_;
  // The video stops while the application is in the background, and so does its countdown.
  if (!engine_.applicationPaused()) s.elapsed += engine_.time().unscaledDeltaTime;
  // Checked before the input, so a close in the very frame that reaches kRewardAfter still earns
  // the reward.
  if (s.ad.rewarded && !s.granted && s.elapsed >= kRewardAfter) {
    s.granted = true;
    if (s.ad.onRewardEarned) s.ad.onRewardEarned();
  }
  const eng::Input& in = engine_.input();
  art::FullScreenLayout l = layout();
  if (in.rawPointerDown()) s.press = in.pointerPosition();
  // A tap needs its press and release inside the same rectangle. A release without a press
  // recorded by this advert is ignored.
  if (in.rawPointerUp() && s.press) {
    eng::Vec2 a = *s.press, b = in.pointerPosition();
    s.press.reset();
    // Returns straight away because close() destroys the object s refers to.
    if (closable() && l.closeHit.contains(a) && l.closeHit.contains(b)) return close();
    if (!s.ad.rewarded && l.cta.contains(a) && l.cta.contains(b) && s.ad.onClicked) s.ad.onClicked();
  }
  if (in.rawBackPressed() && closable()) close();
}

void AdScreen::close() {
  // Moved out before the reset destroys it, and called last, so the handler may open another
  // advert.
  std::function<void()> closed = std::move(current_->ad.onClosed);
  current_.reset();
  engine_.setFrozen(false);
  if (closed) closed();
}

art::FullScreenLayout AdScreen::layout() const { return art::layoutFullScreen(engine_.display()); }

std::vector<eng::Rect> AdScreen::bannerRects() const {
  std::vector<eng::Rect> out;
  if (banners_)
    for (const BannerSnapshot& b : banners_()) out.push_back(art::bannerRect(engine_.display(), b.size, b.position));
  return out;
}

void AdScreen::draw(eng::DrawList& list) {
  const eng::Display& d = engine_.display();
  if (banners_)
    for (const BannerSnapshot& b : banners_())
      art::drawBanner(list, art::bannerRect(d, b.size, b.position), b.theme, kBannerLayer);
  if (current_) {
    art::FullScreenView v;
    v.rewarded = current_->ad.rewarded;
    v.elapsed = current_->elapsed;
    v.closableAfter = kClosableAfter;
    v.rewardAfter = kRewardAfter;
    v.theme = current_->theme;
    v.network = current_->ad.network;
    art::drawFullScreen(list, d, v, kFullScreenLayer);
  }
}

}  // namespace sdk::house
