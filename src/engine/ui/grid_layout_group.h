// Places the active children's RectTransforms on a grid of equal cells, filled row by row
// from the top left. Children are pinned to the top left corner (anchors (0, 0)) and sized to
// the cell; their own pivots are kept. Runs in the UI layout pass (UiSystem::updateLayout).
#pragma once
#include "engine/component.h"
#include "engine/enum_names.h"

namespace eng {

class GridLayoutGroup : public Component {
  ENG_COMPONENT(GridLayoutGroup)
 public:
  enum class Constraint { Flexible, FixedColumnCount };  // Flexible: as many columns as fit
  ENG_ENUM_NAMES_MEMBER(Constraint, FixedColumnCount, "Flexible", "FixedColumnCount")
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
  };
  ENG_ENUM_NAMES_MEMBER(Alignment, LowerRight, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    void describe(Fields& f);
  };

  Padding padding;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;  // scene files: "Flexible", "FixedColumnCount"
  int constraintCount = 2;                        // columns, with FixedColumnCount
  Alignment childAlignment = Alignment::UpperLeft;  // where the block of cells sits
  bool fitContentHeight = false;  // grow or shrink this rectangle's height to the rows
  bool centerLastRow = false;     // a last row short of cells sits in the middle of the block

  void describe(Fields& f) override;

  int columns(float width, int children) const;
  // Positions the children now.
  void arrange();

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
