/*
 * Orders a frame's commands by layer and, within one, by their add() number.
 */
#include "engine/render/draw.h"

#include <algorithm>

namespace eng {

void DrawList::sort() {
  std::stable_sort(cmds_.begin(), cmds_.end(), [](const DrawCmd& a, const DrawCmd& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.seq < b.seq;
  });
}

}  // namespace eng
