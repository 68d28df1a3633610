/*
 * Turns drags, wheel notches and page calls into a page index and a horizontal offset of the
 * content. update() follows the finger while a drag lasts, and every page change ends in snapTo(),
 * which clamps the index, recolours the dots and tweens the content. Offsets count from baseX_,
 * read in start(), and grow more negative with the page. A new drag or snap first kills the
 * running tween, so one writer moves the content at a time.
 */
#include "game/frontend/PagingScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game {

namespace {
constexpr float kTurnShare = 0.2f;  // of a page, to turn it
}

void PagingScrollView::describe(eng::Fields& f) {
  f.field("content", content);
  f.field("pageWidth", pageWidth);
  f.field("pageCount", pageCount);
  f.field("snapTime", snapTime);
  f.field("dots", dots);
  f.field("onColor", onColor);
  f.field("offColor", offColor);
  f.op("nextPage", [this] { nextPage(); });
  f.op("previousPage", [this] { previousPage(); });
  f.op("goToPage", std::function<void(int)>([this](int n) { goToPage(n); }));
}

// At least 1 even for empty content, which keeps the clamp range in snapTo() valid.
int PagingScrollView::pages() const {
  if (pageCount > 0) return pageCount;
  eng::RectTransform* c = content.get();
  return c ? std::max(1, c->go().childCount()) : 1;
}

float PagingScrollView::width() const {
  if (pageWidth > 0) return pageWidth;
  auto* own = get<eng::RectTransform>();
  return own ? std::max(1.f, own->rect().w) : 1.f;
}

void PagingScrollView::start() {
  if (eng::RectTransform* c = content.get()) baseX_ = c->anchoredPosition.x;
  started_ = true;
  showDots();
}

// Shown again: back on the first page.
void PagingScrollView::onEnable() {
  // Before start() baseX_ hasn't been read, and resetting would move the content to 0.
  if (!started_) return;
  dragging_ = false;
  page_ = 0;
  if (eng::RectTransform* c = content.get()) {
    eng::engine().tweens().kill(c);
    c->anchoredPosition.x = baseX_;
  }
  showDots();
}

// Walks up from the object that took the press, so a drag may begin on a button inside a page.
bool PagingScrollView::pressIsMine() const {
  for (eng::GameObject* g = eng::UiSystem::pressTaker(eng::engine()); g; g = g->parent())
    if (g == gameObject()) return true;
  return false;
}

bool PagingScrollView::pointerOver() const {
  auto* ui = eng::engine().findSubsystem<eng::UiSystem>();
  for (eng::GameObject* g = ui ? ui->raycast(eng::engine().input().pointerPosition()) : nullptr; g; g = g->parent())
    if (g == gameObject()) return true;
  return false;
}

void PagingScrollView::update() {
  eng::RectTransform* c = content.get();
  if (!c) return;
  eng::Engine& e = eng::engine();
  const eng::Input& in = e.input();
  // Converted to reference pixels, the unit of the content's anchored position.
  float x = e.display().screenToReference(in.pointerPosition()).x;
  if (in.wheel() != 0 && !dragging_ && pointerOver()) goToPage(page_ + (in.wheel() < 0 ? 1 : -1));
  if (in.pointerDown() && pressIsMine()) {
    dragging_ = true;
    e.tweens().kill(c);
    dragStartX_ = c->anchoredPosition.x;
    pointerStartX_ = x;
  }
  if (!dragging_) return;
  float dx = x - pointerStartX_;
  // Past either end the pages follow at a third of the finger's pace.
  float lo = offsetOf(pages() - 1), hi = baseX_;
  float to = dragStartX_ + dx;
  // With three pages 300 wide and baseX_ 0, hi is 0 and lo is -600; dragging page 0 right by 90
  // shows it at 30.
  if (to > hi) to = hi + (to - hi) / 3;
  if (to < lo) to = lo + (to - lo) / 3;
  c->anchoredPosition.x = to;
  if (in.pointerHeld()) return;
  dragging_ = false;
  int n = page_;
  // Measured from the current page's resting place: page 1 rests at -300, and a release at -370
  // gives -70, past the -60 threshold, so page 2 follows.
  float moved = c->anchoredPosition.x - offsetOf(page_);
  if (moved < -kTurnShare * width()) n = page_ + 1;
  else if (moved > kTurnShare * width()) n = page_ - 1;
  snapTo(n);
}

void PagingScrollView::goToPage(int n) {
  // Ends a drag in progress; otherwise the next update() would put the content back under the
  // finger.
  dragging_ = false;
  snapTo(n);
}

void PagingScrollView::snapTo(int n) {
  // Takes in requests past either end, such as previousPage() on page 0, which snaps back to 0.
  page_ = std::clamp(n, 0, pages() - 1);
  showDots();
  eng::RectTransform* c = content.get();
  if (!c) return;
  eng::Ref<eng::RectTransform> ref(c);
  eng::engine().tweens().kill(c);
  // Starts from where the content stands now, so a snap after a drag or a cut-off tween doesn't
  // jump.
  eng::engine().tweens().value(c, c->lifeToken(), c->anchoredPosition.x, offsetOf(page_), snapTime,
                               [ref](float v) {
                                 if (ref) ref->anchoredPosition.x = v;
                               });
}

void PagingScrollView::showDots() {
  // Runs over the dots, not the pages, so the two counts may differ; empty references are skipped.
  for (int i = 0; i < int(dots.size()); ++i)
    if (eng::Image* d = dots[i].get()) d->color = i == page_ ? onColor : offColor;
}

}  // namespace game
