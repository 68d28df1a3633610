#include "app/options.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/parse_number.h"

namespace app {

const char* const kUsage =
    "usage: clawhatch [--data-dir DIR] [--headless] [--fixed-dt SECONDS] [--seed N]\n"
    "                 [--scene NAME|INDEX] [--script FILE] [--quit-after SECONDS]\n"
    "                 [--clock ISO-8601] [--log-level info|error] [--ads FILE]\n"
    "                 [--offline] [--autoplay]\n"
    "       clawhatch prefs [--data-dir DIR] list | get KEY | set KEY INT | set-string KEY TEXT | delete KEY\n"
    "                                         | export FILE | import FILE\n";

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
    } else if (a == "--end-screen") {
      o.endScreen = true;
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

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes, and '+' for a space as forms and URLSearchParams write it. A NUL is refused:
// it would cut the text short further on.
bool percentDecode(std::string_view in, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out += ' ';
      continue;
    }
    if (c != '%') {
      out += c;
      continue;
    }
    int hi = i + 1 < in.size() ? hexValue(in[i + 1]) : -1;
    int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
      error = "the address has a bad escape: " + std::string(in.substr(i, 3));
      return false;
    }
    out += char(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// A file of the page's own site, as a path relative to the page: no scheme, host or
// absolute path, no "." or ".." step, no empty step, no backslash, query or fragment, no
// control character. The page fetches exactly that file and writes it at the same path.
bool sitePath(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.back() == '/') return false;
  for (char c : p)
    if (c == '\\' || c == ':' || c == '?' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return false;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string_view step(p.data() + start, (slash == std::string::npos ? p.size() : slash) - start);
    if (step.empty() || step == "." || step == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool isOneOf(const std::string& key, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (key == n) return true;
  return false;
}
}  // namespace

bool parseQuery(std::string_view query, Options& o, std::string& error) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    size_t eq = part.find('=');
    bool hasValue = eq != std::string_view::npos;
    std::string key, value;
    if (!percentDecode(part.substr(0, eq), key, error)) return false;
    if (hasValue && !percentDecode(part.substr(eq + 1), value, error)) return false;
    std::string flag = "--" + key;
    std::vector<std::string> args{flag};
    if (isOneOf(key, {"offline", "autoplay"})) {
      if (!value.empty()) return error = flag + " takes no value", false;
    } else if (isOneOf(key, {"seed", "clock", "scene", "script", "fixed-dt", "quit-after", "log-level"})) {
      if (hasValue) args.push_back(value);
    } else {
      error = "unknown option " + key;
      return false;
    }
    // Each pair through the command line's own checks, in the order given.
    if (!parseOptions(args, o, error)) return false;
    if (key == "script" && !sitePath(o.script))
      return error = "script names a file of this site by a relative path, such as journeys/a.txt", false;
  }
  return true;
}

}  // namespace app
