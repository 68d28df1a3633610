// Every field of app::Options in one line, to compare two parses in a failure message.
#pragma once
#include <sstream>
#include <string>

#include "app/options.h"

namespace testing_support {

inline std::string optionsText(const app::Options& o) {
  std::ostringstream s;
  s << "dataDir=" << o.dataDir << " headless=" << o.headless << " autoplay=" << o.autoplay
    << " fixedDt=" << (o.fixedDt ? std::to_string(*o.fixedDt) : "-") << " seed=" << (o.seed ? std::to_string(*o.seed) : "-")
    << " scene=" << o.scene << " script=" << o.script
    << " quitAfter=" << (o.quitAfter ? std::to_string(*o.quitAfter) : "-") << " clock=" << o.clock
    << " logLevel=" << o.logLevel << " ads=" << o.ads << " offline=" << o.offline << " endScreen=" << o.endScreen
    << " help=" << o.help << " version=" << o.version << " prefs=" << o.prefsCommand << " [";
  for (const std::string& a : o.prefsArgs) s << a << ";";
  return s.str() + "]";
}

}  // namespace testing_support
