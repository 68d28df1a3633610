// Fills a component's described fields from the advert configuration: each field from the
// top-level key of its name ("/width"). Keys the configuration lacks leave the field as it
// is; a wrong type or an unknown enum name is one error line and keeps the value.
#pragma once
#include "engine/fields.h"
#include "sdk/sdk.h"

namespace sdk {

class ConfigFields final : public eng::Fields {
 public:
  explicit ConfigFields(const Config& config) : c_(config) {}

  void prop(const char* n, bool& v) override { v = c_.flag(key(n), v); }
  void prop(const char* n, int& v) override { v = c_.integer(key(n), v); }
  void prop(const char* n, float& v) override;
  void prop(const char* n, std::string& v) override { v = c_.text(key(n), v); }
  // Nothing in the configuration has these shapes.
  void prop(const char*, eng::Vec2&) override {}
  void prop(const char*, eng::Vec3&) override {}
  void prop(const char*, eng::Color&) override {}
  void prop(const char*, eng::Ref<eng::GameObject>&) override {}
  void prop(const char*, eng::ComponentSlot&) override {}
  void prop(const char*, eng::Sprite&) override {}
  void prop(const char*, eng::AudioClip&) override {}
  void prop(const char*, eng::OpBinding&) override {}
  void list(const char*, eng::ListAccess&) override {}
  void group(const char*, const std::function<void(Fields&)>&) override {}
  void badEnumName(const eng::Component& owner, const char* field, const std::string& given, const char* kept,
                   const std::string& known) override;

 private:
  static std::string key(const char* n) { return std::string("/") + (n ? n : ""); }
  const Config& c_;
};

}  // namespace sdk
