// The house advert presenter: one full-screen advert at a time over the whole screen, and
// the banner views under it. While a full-screen advert is up the engine is frozen (the
// game's scenes do not advance), as on a phone where the advert covers the game.
// Main thread only.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "sdk/house/art.h"
#include "sdk/secondary_ads.h"

namespace eng {
class Engine;
class DrawList;
}

namespace sdk::house {

struct FullScreenAd {
  bool rewarded = false;
  std::string network;
  std::function<void()> onOpened;        // at once, inside open()
  std::function<void()> onClicked;       // the call to action was tapped
  std::function<void()> onRewardEarned;  // rewarded: the countdown ran out
  std::function<void()> onClosed;        // the player closed it
};

struct BannerSnapshot {
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  int theme = 0;
};

class AdScreen {
 public:
  static constexpr float kClosableAfter = 3;  // interstitials
  static constexpr float kRewardAfter = 5;    // rewarded videos

  explicit AdScreen(eng::Engine& engine);
  ~AdScreen();
  AdScreen(const AdScreen&) = delete;
  AdScreen& operator=(const AdScreen&) = delete;

  bool busy() const { return current_.has_value(); }
  // False when another full-screen advert is up.
  bool open(FullScreenAd ad);
  // Every frame, frozen or not: timers on real time, then the close button and taps.
  void update();

  using BannerSource = std::function<std::vector<BannerSnapshot>()>;
  void setBannerSource(BannerSource source) { banners_ = std::move(source); }

  // The advert on screen and the banners (StandIns::draw).
  void draw(eng::DrawList& list);
  // What is on screen, for tests and scripts.
  float elapsed() const { return current_ ? current_->elapsed : 0; }
  bool rewardGranted() const { return current_ && current_->granted; }
  art::FullScreenLayout layout() const;
  std::vector<eng::Rect> bannerRects() const;

 private:
  struct Showing {
    FullScreenAd ad;
    float elapsed = 0;
    bool granted = false;
    int theme = 0;
    std::optional<eng::Vec2> press;
  };
  bool closable() const;
  void close();

  eng::Engine& engine_;
  std::optional<Showing> current_;
  int nextTheme_ = 0;
  int overlayHit_ = 0;
  BannerSource banners_;
};

}  // namespace sdk::house
