/*
 * Runs a component's operations by name, now or later, and ties its routines to the engine. The
 * first lookup passes a collector through describe() and caches the resulting table; call() then
 * picks the function matching the argument type, while invoke() checks the name and leaves the
 * timing to the current Engine. Waiting routines record in their promise when they may go on.
 */
#include "engine/component.h"

#include <cassert>

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {
namespace {
// Collects the operations a component describes; ignores its fields.
class OpCollector final : public Fields {
 public:
  explicit OpCollector(OpTable& t) : t_(t) {}
  void prop(const char*, bool&) override {}
  void prop(const char*, int&) override {}
  void prop(const char*, float&) override {}
  void prop(const char*, std::string&) override {}
  void prop(const char*, Vec2&) override {}
  void prop(const char*, Vec3&) override {}
  void prop(const char*, Color&) override {}
  void prop(const char*, Ref<GameObject>&) override {}
  void prop(const char*, ComponentSlot&) override {}
  void prop(const char*, Sprite&) override {}
  void prop(const char*, AudioClip&) override {}
  void prop(const char*, OpBinding&) override {}
  void list(const char*, ListAccess&) override {}
  void group(const char*, const std::function<void(Fields&)>&) override {}
  void op(const char* n, std::function<void()> f) override { entry(n).none = std::move(f); }
  void op(const char* n, std::function<void(int)> f) override { entry(n).withInt = std::move(f); }
  void op(const char* n, std::function<void(float)> f) override { entry(n).withFloat = std::move(f); }
  void op(const char* n, std::function<void(const std::string&)> f) override {
    entry(n).withString = std::move(f);
  }

 private:
  // Finds or adds the entry for a name, so overloads described under one name share it. The
  // reference holds until the next entry is added, as the vector may then move; callers assign
  // through it at once.
  OpTable::Entry& entry(const char* n) {
    for (auto& [name, e] : t_.entries)
      if (name == n) return e;
    t_.entries.emplace_back(n, OpTable::Entry{});
    return t_.entries.back().second;
  }
  OpTable& t_;
};
}  // namespace

Component::Component() = default;
Component::~Component() = default;

const OpTable& Component::ops() const {
  if (!ops_) {
    // Stored before describe() runs, so a lookup made from inside describe() sees the partly
    // filled table instead of recursing.
    ops_ = std::make_unique<OpTable>();
    OpCollector c(*ops_);
    const_cast<Component*>(this)->describe(c);
  }
  return *ops_;
}

bool Component::hasOp(std::string_view op) const { return ops().find(op) != nullptr; }

void Component::setEnabled(bool on) {
  // Setting the present value again is no change, so the engine gets no second notification.
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_ && object_->engine()) object_->engine()->componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_;
}

void Component::invoke(std::string_view op, float delay) {
  // An unknown name is reported here, at the faulty call, rather than once the delay has passed.
  if (!hasOp(op)) {
    log::error(std::string(typeName()) + " has no operation \"" + std::string(op) + "\" to invoke");
    return;
  }
  Engine::current().scheduleInvoke(*this, std::string(op), delay);
}

void Component::cancelInvoke() { Engine::current().cancelInvokes(*this); }
void Component::cancelInvoke(std::string_view op) { Engine::current().cancelInvokes(*this, op); }
bool Component::isInvoking(std::string_view op) const { return Engine::current().isInvoking(*this, op); }

namespace {
template <class Pick, class... A>
bool callOp(const Component& c, std::string_view op, Pick pick, A&&... args) {
  const OpTable::Entry* e = c.ops().find(op);
  // A name that exists without this argument form counts as missing: call("x", 3) fails when "x"
  // was described without an int version, and int and float do not stand in for one another.
  auto* fn = e ? pick(*e) : nullptr;
  if (!fn || !*fn) {
    log::error(std::string(c.typeName()) + " has no operation \"" + std::string(op) + "\"");
    return false;
  }
  (*fn)(std::forward<A>(args)...);
  return true;
}
}  // namespace

bool Component::call(std::string_view op) {
  return callOp(*this, op, [](const OpTable::Entry& e) { return &e.none; });
}
bool Component::call(std::string_view op, int arg) {
  return callOp(*this, op, [](const OpTable::Entry& e) { return &e.withInt; }, arg);
}
bool Component::call(std::string_view op, float arg) {
  return callOp(*this, op, [](const OpTable::Entry& e) { return &e.withFloat; }, arg);
}
bool Component::call(std::string_view op, const std::string& arg) {
  return callOp(*this, op, [](const OpTable::Entry& e) { return &e.withString; }, arg);
}

void Component::startRoutine(Routine r) { Engine::current().addRoutine(*this, std::move(r)); }
void Component::stopAllRoutines() { Engine::current().stopRoutines(*this); }
int Component::runningRoutines() const { return Engine::current().routineCount(*this); }

void Routine::promise_type::unhandled_exception() {
  // Not rethrown, so the exception stays out of whoever resumed the routine, and the coroutine
  // goes to its final suspend point.
  log::error("a routine threw; it is stopped");
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
  // Game time, not real time: at time 2.0 a wait of 0.5 gives resumeAt 2.5.
  h.promise().resumeAt = Engine::current().time().time + seconds;
  h.promise().waitFrame = Engine::current().time().frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  // The current time is already reached, so the recorded frame is what tells this wait from a
  // finished one.
  h.promise().resumeAt = Engine::current().time().time;
  h.promise().waitFrame = Engine::current().time().frameCount;
}

}  // namespace eng
