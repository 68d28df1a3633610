#include "engine/render/draw.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {
std::map<int, DrawPass>& passes() {
  static std::map<int, DrawPass> p;
  return p;
}
int g_next = 1;
}  // namespace

void DrawList::sort() {
  std::stable_sort(cmds_.begin(), cmds_.end(), [](const DrawCmd& a, const DrawCmd& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.seq < b.seq;
  });
}

int addDrawPass(DrawPass pass) {
  int id = g_next++;
  passes().emplace(id, std::move(pass));
  return id;
}

void removeDrawPass(int id) { passes().erase(id); }

void collectDrawList(Engine& e, DrawList& list) {
  list.clear();
  for (auto& [id, p] : passes()) p(e, list);
  list.sort();
}

}  // namespace eng
