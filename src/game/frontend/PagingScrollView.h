// A horizontal pager: the content's pages sit side by side, pageWidth reference pixels
// apart; a drag moves them with the finger and on release they snap to a whole page (the
// next one when the drag went further than a fifth of a page). Buttons may call nextPage,
// previousPage and goToPage; the mouse wheel over the view turns one page a notch. Put a
// ScrollRect on the same object (content the same) so the pages are drawn cut to the view.
// The current page's dot takes onColor, the rest offColor.
#pragma once
#include <vector>

#include "engine/component.h"

namespace eng {
class Image;
class RectTransform;
}  // namespace eng

namespace game {

class PagingScrollView : public eng::Component {
  ENG_COMPONENT(PagingScrollView)
 public:
  eng::Ref<eng::RectTransform> content;
  float pageWidth = 0;  // 0: this view's width
  int pageCount = 0;    // 0: the content's child count
  float snapTime = 0.25f;
  std::vector<eng::Ref<eng::Image>> dots;
  eng::Color onColor{1, 0.37f, 0.64f, 1};
  eng::Color offColor{0.85f, 0.78f, 1, 1};

  void describe(eng::Fields& f) override;
  int page() const { return page_; }
  int pages() const;
  bool dragging() const { return dragging_; }
  void goToPage(int n);
  void nextPage() { goToPage(page_ + 1); }
  void previousPage() { goToPage(page_ - 1); }

 protected:
  void start() override;
  void update() override;
  void onEnable() override;

 private:
  float width() const;
  float offsetOf(int n) const { return baseX_ - float(n) * width(); }
  bool pressIsMine() const;
  bool pointerOver() const;
  void snapTo(int n);
  void showDots();

  int page_ = 0;
  bool dragging_ = false;
  bool started_ = false;
  float baseX_ = 0;      // the content's x on page 0
  float dragStartX_ = 0;  // the content's x when the drag began
  float pointerStartX_ = 0;
};

}  // namespace game
