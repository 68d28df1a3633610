// Enum names written next to each enum: every value has one, names read back, and values
// out of range do not index past the list.
#include <gtest/gtest.h>

#include "engine/enum_names.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/draw.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "sdk/analytics.h"
#include "sdk/secondary_ads.h"

namespace {

// Casts every index below the count to the enum, so it suits enums whose values run from 0 without
// gaps.
template <class E>
void roundTrips() {
  for (size_t i = 0; i < eng::enumCount<E>(); ++i) {
    E back{};
    // A failed ASSERT returns from this helper only, so the enums after it are still tried.
    ASSERT_TRUE(eng::enumFromName(eng::enumName(E(i)), back)) << eng::enumName(E(i));
    EXPECT_EQ(size_t(back), i);
  }
  E untouched = E(0);
  EXPECT_FALSE(eng::enumFromName("no such value", untouched));
  // The count itself is the first value past the list; -1 below tries the other side.
  EXPECT_STREQ(eng::enumName(E(eng::enumCount<E>()), "out"), "out");
  EXPECT_STREQ(eng::enumName(E(-1), "out"), "out");
}

TEST(EnumNames, EveryNamedEnumRoundTrips) {
  roundTrips<eng::BodyType2D>();
  roundTrips<eng::Image::Type>();
  roundTrips<eng::Button::Transition>();
  roundTrips<eng::GridLayoutGroup::Alignment>();
  roundTrips<eng::TextAlign>();
  roundTrips<sdk::AdPosition>();
  roundTrips<sdk::DependencyStatus>();
}

// Fixed spellings are needed besides the round trip, which would still pass if a name changed in
// both directions at once.
TEST(EnumNames, NamesAreTheOnesScenesAndConfigurationUse) {
  EXPECT_EQ(eng::enumNameList<eng::Image::Type>(), "Simple, Sliced, Filled, Mirrored");
  EXPECT_STREQ(sdk::positionName(sdk::AdPosition::BottomRight), "BottomRight");
  EXPECT_STREQ(sdk::statusName(sdk::DependencyStatus::UnavailableMissing), "unavailable-missing");
  sdk::AdPosition p = sdk::AdPosition::Top;
  EXPECT_TRUE(sdk::parsePosition("Center", p));
  EXPECT_EQ(p, sdk::AdPosition::Center);
}

}  // namespace
