#include "app/options.h"

#include <charconv>
#include <cmath>

#include "engine/parse_number.h"

namespace app {

const char* const kUsage =
    "usage: clawhatch [--data-dir DIR] [--headless] [--fixed-dt SECONDS] [--seed N]\n"
    "                 [--scene NAME|INDEX] [--script FILE] [--quit-after SECONDS]\n"
    "                 [--clock ISO-8601] [--log-level info|error] [--ads FILE]\n"
    "                 [--offline] [--autoplay]\n"
    "       clawhatch prefs [--data-dir DIR] list | get KEY | set KEY INT | set-string KEY TEXT | delete KEY\n";

namespace {
bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = eng::fromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) &&
         std::fpclassify(out) != FP_SUBNORMAL;
}
bool toU64(const std::string& s, unsigned long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  size_t i = 0;
  auto value = [&](const std::string& flag, std::string& out) {
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    if (out.empty()) {
      error = flag + " needs a value (it was empty)";
      return false;
    }
    return true;
  };
  if (!args.empty() && args[0] == "prefs") {
    o.prefsCommand = true;
    // --data-dir only before the command word: a value may itself read "--data-dir".
    for (i = 1; i < args.size(); ++i) {
      if (o.prefsArgs.empty() && args[i] == "--data-dir") {
        if (!value("--data-dir", o.dataDir)) return false;
      } else {
        o.prefsArgs.push_back(args[i]);
      }
    }
    return true;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--data-dir") {
      if (!value(a, o.dataDir)) return false;
    } else if (a == "--fixed-dt") {
      double d;
      if (!value(a, v)) return false;
      if (!toDouble(v, d) || d < kMinFixedDt || d > kMaxFixedDt)
        return error = "--fixed-dt takes seconds from 0.0001 to 1", false;
      o.fixedDt = d;
    } else if (a == "--seed") {
      unsigned long long s;
      if (!value(a, v)) return false;
      if (!toU64(v, s)) return error = "--seed takes a non-negative integer", false;
      o.seed = s;
    } else if (a == "--scene") {
      if (!value(a, o.scene)) return false;
    } else if (a == "--script") {
      if (!value(a, o.script)) return false;
    } else if (a == "--quit-after") {
      double d;
      if (!value(a, v)) return false;
      if (!toDouble(v, d) || d < 0 || d > 1e9) return error = "--quit-after takes seconds from 0 to 1e9", false;
      o.quitAfter = d;
    } else if (a == "--clock") {
      if (!value(a, o.clock)) return false;
    } else if (a == "--log-level") {
      if (!value(a, o.logLevel)) return false;
      if (o.logLevel != "info" && o.logLevel != "error") return error = "--log-level is info or error", false;
    } else if (a == "--ads") {
      if (!value(a, o.ads)) return false;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
      return true;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

}  // namespace app
