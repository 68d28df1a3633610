/*
 * Lays out a grid in one pass: arrange() collects the active children, gets the column count from
 * columns(), sizes the block of cells, aligns it inside the padding and writes each child's
 * anchors, size and position. It reads the group's own rectangle first, so that must be settled
 * before the children are placed.
 */
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/enum_field.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void GridLayoutGroup::Padding::describe(Fields& f) {
  f.field("left", left);
  f.field("right", right);
  f.field("top", top);
  f.field("bottom", bottom);
}

void GridLayoutGroup::describe(Fields& f) {
  f.field("padding", padding);
  f.field("cellSize", cellSize);
  f.field("spacing", spacing);
  ui::enumField(f, "constraint", constraint, *this);
  f.field("constraintCount", constraintCount);
  ui::enumField(f, "childAlignment", childAlignment, *this);
  f.field("fitContentHeight", fitContentHeight);
  f.field("centerLastRow", centerLastRow);
}

int GridLayoutGroup::columns(float width, int children) const {
  int cols;
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
  } else {
    float step = cellSize.x + spacing.x;
    // n cells need only n - 1 gaps, so one spacing is added to the width: 430 wide with cells of
    // 100 and gaps of 10 gives 440 / 110 = 4. The small term keeps an exact fit from rounding down
    // to 3.
    cols = step > 0 ? int(std::floor((width + spacing.x) / step + 1e-4f)) : 1;
    cols = std::max(1, cols);
  }
  // Never more columns than children, so a short single row is aligned by its real width.
  return std::clamp(cols, 1, std::max(1, children));
}

void GridLayoutGroup::arrange() {
  auto* self = get<RectTransform>();
  if (!self) return;
  std::vector<RectTransform*> cells;
  for (auto& ch : go().children())
    if (ch->activeSelf())
      if (auto* rt = ch->get<RectTransform>()) cells.push_back(rt);

  int n = int(cells.size());
  Rect r = self->rect();
  int cols = columns(r.w - padding.left - padding.right, n);
  // Rounds up: 7 children in 3 columns take 9 / 3 = 3 rows.
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  float blockW = cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
  float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  if (fitContentHeight) {
    self->setHeight(padding.top + padding.bottom + blockH);
    // The height has changed, and the vertical alignment below needs the new one.
    r = self->rect();
  }

  // Relies on the enum's order, three to a row: LowerCenter is 7, so 7 % 3 = 1 gives 0.5 across
  // and 7 / 3 = 2 gives 1 down.
  int a = int(childAlignment);
  float alignX = (a % 3) * 0.5f, alignY = (a / 3) * 0.5f;
  float x0 = padding.left + (r.w - padding.left - padding.right - blockW) * alignX;
  float y0 = padding.top + (r.h - padding.top - padding.bottom - blockH) * alignY;
  int lastRowStart = (rows - 1) * cols;
  // Half the width of the missing cells: 7 children in 3 columns leave 2 missing, a shift of one
  // whole step. A full last row shifts by 0.
  float lastRowShift = centerLastRow ? (cols - (n - lastRowStart)) * (cellSize.x + spacing.x) / 2 : 0;
  for (int i = 0; i < n; ++i) {
    RectTransform& c = *cells[i];
    float x = x0 + (i % cols) * (cellSize.x + spacing.x) + (i >= lastRowStart ? lastRowShift : 0);
    float y = y0 + (i / cols) * (cellSize.y + spacing.y);
    c.anchorMin = c.anchorMax = {0, 0};
    c.sizeDelta = cellSize;
    // The position is that of the pivot, so the pivot's offset is added to put the cell's top left
    // corner at (x, y).
    c.anchoredPosition = {x + c.pivot.x * cellSize.x, y + c.pivot.y * cellSize.y};
  }
}

void GridLayoutGroup::onEnable() { uiElementEnabled(*this, UiRole::Grid); }
void GridLayoutGroup::onDisable() { uiElementDisabled(*this); }

}  // namespace eng
