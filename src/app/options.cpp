/*
 * Turns a command line or a page's query string into an Options, and writes the help text. One
 * table of OptionSpec drives both: parseOptions() finds a word's entry there and calls its apply,
 * while helpText() prints the same entries. parseQuery() admits a shorter list of keys and passes
 * each pair to parseOptions(), so values meet the same checks on both routes. The parsers return
 * false with the reason in error, and by then o may already hold the options read before the bad
 * one.
 */
#include "app/options.h"

#include <algorithm>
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
    "                 [--offline] [--autoplay] [--help] [--version]\n"
    "       clawhatch prefs [--data-dir DIR] list | get KEY | set KEY INT | set-string KEY TEXT | delete KEY\n"
    "                                         | export FILE | import FILE\n";

namespace {
// Accepts only text that is a number to its last character, so "1.5s" fails on the end check. NaN
// must be refused here: it compares false with both bounds, so the callers' range checks would let
// it through.
bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = eng::fromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) &&
         std::fpclassify(out) != FP_SUBNORMAL;
}
// std::from_chars takes no sign or leading space for an unsigned type, so "-1" and " 1" fail; a
// number too large for 64 bits fails through ec.
bool toU64(const std::string& s, unsigned long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

using Apply = std::function<bool(Options&, const std::string&, std::string&)>;
// Makes an apply that stores the text unchecked; the comma expression assigns first and then
// yields true for success.
Apply into(std::string Options::*field) {
  return [field](Options& o, const std::string& v, std::string&) { return (o.*field) = v, true; };
}
Apply set(bool Options::*flag) {
  return [flag](Options& o, const std::string&, std::string&) { return (o.*flag) = true, true; };
}

// Each entry is name, short name, argument name, help and apply. A null argument name marks a
// flag, which parseOptions() relies on to decide whether to read a value. An apply that refuses
// sets error and returns false in one comma expression.
std::vector<OptionSpec> makeSpecs() {
  return {
      {"--data-dir", nullptr, "DIR", "the folder of the save, the log and analytics (default: DATA_DIR)",
       into(&Options::dataDir)},
      {"--headless", nullptr, nullptr, "no window and no sound; frames run as fast as they can (default: a window)",
       set(&Options::headless)},
      {"--fixed-dt", nullptr, "SECONDS", "every frame advances SECONDS, 0.0001 to 1 (default: 1/60 headless, else real time)",
       [](Options& o, const std::string& v, std::string& error) {
         double d;
         if (!toDouble(v, d) || d < kMinFixedDt || d > kMaxFixedDt)
           return error = "--fixed-dt takes seconds from 0.0001 to 1", false;
         return o.fixedDt = d, true;
       }},
      {"--seed", nullptr, "N", "the random seed, a non-negative integer (default: from the clock)",
       [](Options& o, const std::string& v, std::string& error) {
         unsigned long long s;
         if (!toU64(v, s)) return error = "--seed takes a non-negative integer", false;
         return o.seed = s, true;
       }},
      {"--scene", nullptr, "NAME|INDEX", "the first scene, by name or build index (default: the start-up scene)",
       into(&Options::scene)},
      {"--script", nullptr, "FILE", "play the timed steps of FILE (default: none)", into(&Options::script)},
      {"--quit-after", nullptr, "SECONDS", "quit after SECONDS of game time, 0 to 1e9 (default: never)",
       [](Options& o, const std::string& v, std::string& error) {
         double d;
         if (!toDouble(v, d) || d < 0 || d > 1e9) return error = "--quit-after takes seconds from 0 to 1e9", false;
         return o.quitAfter = d, true;
       }},
      {"--clock", nullptr, "ISO-8601", "start the local clock at that time, years 1678 to 2261 (default: the system clock)",
       into(&Options::clock)},
      {"--log-level", nullptr, "info|error", "the least a log line must be to be written (default: info)",
       [](Options& o, const std::string& v, std::string& error) {
         if (v != "info" && v != "error") return error = "--log-level is info or error", false;
         return o.logLevel = v, true;
       }},
      {"--ads", nullptr, "FILE", "advert test settings merged over assets/config/ads.json (default: none)",
       into(&Options::ads)},
      {"--offline", nullptr, nullptr, "no network, and no advert request fills (default: online)", set(&Options::offline)},
      {"--autoplay", nullptr, nullptr, "the game plays itself; headless with --seed it replays exactly (default: off)",
       set(&Options::autoplay)},
      {"--end-screen", nullptr, nullptr, "the quit dialog's Yes leaves a \"Thanks for playing\" screen, as in the browser (default: off)",
       set(&Options::endScreen)},
      {"--help", "-h", nullptr, "print this help and exit", set(&Options::help)},
      {"--version", "-V", nullptr, "print the version and exit", set(&Options::version)},
  };
}

// Matches whole names only, with no abbreviations. The pointer stays good because the table is a
// static that is never changed.
const OptionSpec* findSpec(std::string_view word) {
  for (const OptionSpec& s : optionSpecs())
    if (word == s.name || (s.shortName && word == s.shortName)) return &s;
  return nullptr;
}
}  // namespace

// Built on the first call and shared from then on.
const std::vector<OptionSpec>& optionSpecs() {
  static const std::vector<OptionSpec> specs = makeSpecs();
  return specs;
}

std::string helpText(const std::string& dataDirDefault) {
  std::string out = kUsage;
  out += "\nAn option's value follows it as the next word or after '=' (--seed=3).\n";
  // The short name with its comma fills four columns, and so do the four spaces used without one,
  // which keeps the long names aligned.
  auto leftOf = [](const OptionSpec& s) {
    std::string left = std::string("  ") + (s.shortName ? std::string(s.shortName) + ", " : "    ") + s.name;
    return s.argument ? left + " " + s.argument : left;
  };
  size_t width = 0;
  // A first pass over the table finds the widest left column plus a gap of two; the second can
  // then pad every row to it.
  for (const OptionSpec& s : optionSpecs()) width = std::max(width, leftOf(s).size() + 2);
  for (const OptionSpec& s : optionSpecs()) {
    std::string left = leftOf(s);
    left.resize(width, ' ');
    std::string help = s.help;
    // Swaps the eight letters of DATA_DIR for the real folder, or for the reason there is none
    // when the caller passes an empty string.
    if (size_t at = help.find("DATA_DIR"); at != std::string::npos)
      help.replace(at, 8, dataDirDefault.empty() ? std::string("none, as neither XDG_DATA_HOME nor HOME is set")
                                                 : dataDirDefault);
    out += left + help + "\n";
  }
  out += "\nExit status: 0 a clean quit, 1 bad asset data or a data folder in use, 2 a bad command line\n"
         "or unreadable script, 3 a script step that cannot run. See clawhatch(6).\n";
  return out;
}

std::string versionText() { return std::string("clawhatch ") + CLAWHATCH_VERSION + "\n"; }

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  // Declared outside the loops because value() moves it on when it takes the next word, so that
  // word is not read again as an option.
  size_t i = 0;
  // The value of the option at args[i]: after '=' in the same word, else the next word.
  auto value = [&](const std::string& flag, const std::optional<std::string>& attached, std::string& out) {
    if (attached) {
      out = *attached;
    } else if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    } else {
      // The next word is taken whatever it looks like: "--scene --headless" makes "--headless" the
      // scene.
      out = args[++i];
    }
    if (out.empty()) {
      error = flag + " needs a value (it was empty)";
      return false;
    }
    return true;
  };
  auto split = [](const std::string& word, std::string& name, std::optional<std::string>& attached) {
    size_t eq = word.find('=');
    // Only the first '=' splits, so "--script=a=b" gives "--script" and "a=b". A word without the
    // leading "--" stays whole, so "-h=1" matches no option.
    if (!word.starts_with("--") || eq == std::string::npos) return void(name = word);
    name = word.substr(0, eq);
    attached = word.substr(eq + 1);
  };
  // Only the first word selects this mode; later on, "prefs" is an option's value or an unknown
  // option.
  if (!args.empty() && args[0] == "prefs") {
    o.prefsCommand = true;
    // --data-dir only before the command word: a value may itself read "--data-dir".
    for (i = 1; i < args.size(); ++i) {
      std::string name;
      std::optional<std::string> attached;
      split(args[i], name, attached);
      // Once prefsArgs has a word, everything after it is kept verbatim: "prefs --data-dir d
      // set-string k --data-dir" keeps "set-string", "k" and "--data-dir".
      if (o.prefsArgs.empty() && name == "--data-dir") {
        if (!value(name, attached, o.dataDir)) return false;
      } else {
        o.prefsArgs.push_back(args[i]);
      }
    }
    return true;
  }
  // A repeated option is applied again, so the last value wins.
  for (; i < args.size(); ++i) {
    std::string name;
    std::optional<std::string> attached;
    split(args[i], name, attached);
    const OptionSpec* opt = findSpec(name);
    if (!opt) return error = "unknown option " + name, false;
    std::string v;
    if (!opt->argument && attached) return error = std::string(opt->name) + " takes no value", false;
    if (opt->argument && !value(opt->name, attached, v)) return false;
    if (!opt->apply(o, v, error)) return false;
    // Stops at once, so words after --help or --version are not checked, while a bad word before
    // them still fails.
    if (o.help || o.version) return true;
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
    // An escape cut off by the end of the text gives -1 here, so "%4" is refused without reading
    // past the end.
    int hi = i + 1 < in.size() ? hexValue(in[i + 1]) : -1;
    int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
      error = "the address has a bad escape: " + std::string(in.substr(i, 3));
      return false;
    }
    // "%41" gives 4 * 16 + 1 = 65, the letter A. The loop's own ++i then steps over the third
    // character.
    out += char(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// A file of the page's own site, as a path relative to the page: no scheme, host or
// absolute path, no "." or ".." step, no empty step, no backslash, query or fragment, no
// control character. The page fetches exactly that file and writes it at the same path.
bool sitePath(const std::string& p) {
  // A leading slash would make the path absolute, and a trailing one would leave an empty last
  // step.
  if (p.empty() || p.front() == '/' || p.back() == '/') return false;
  for (char c : p)
    if (c == '\\' || c == ':' || c == '?' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return false;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string_view step(p.data() + start, (slash == std::string::npos ? p.size() : slash) - start);
    // Compares whole steps, so "a/../b" and "a//b" are refused while "a..b" passes.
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
    // Moves on before the part is looked at, so skipping the empty part in "a&&b" still makes
    // progress.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    size_t eq = part.find('=');
    bool hasValue = eq != std::string_view::npos;
    std::string key, value;
    // Splitting comes before decoding, so an escaped "%26" or "%3D" inside a value stays part of
    // it.
    if (!percentDecode(part.substr(0, eq), key, error)) return false;
    if (hasValue && !percentDecode(part.substr(eq + 1), value, error)) return false;
    std::string flag = "--" + key;
    std::vector<std::string> args{flag};
    if (isOneOf(key, {"offline", "autoplay"})) {
      // "offline" and "offline=" both pass; "offline=1" does not.
      if (!value.empty()) return error = flag + " takes no value", false;
    } else if (isOneOf(key, {"seed", "clock", "scene", "script", "fixed-dt", "quit-after", "log-level"})) {
      // The value goes in as its own word, so an '=' inside it is not split again. "seed" alone
      // and "seed=" both reach parseOptions(), which refuses each with its own message.
      if (hasValue) args.push_back(value);
    } else {
      error = "unknown option " + key;
      return false;
    }
    // Each pair through the command line's own checks, in the order given.
    if (!parseOptions(args, o, error)) return false;
    // Checked on the decoded text, so "%2e%2e/a" is caught as "../a". A command line's --script
    // has no such limit.
    if (key == "script" && !sitePath(o.script))
      return error = "script names a file of this site by a relative path, such as journeys/a.txt", false;
  }
  return true;
}

}  // namespace app
