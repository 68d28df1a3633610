#include "engine/sdl/fonts.h"

#include <SDL_ttf.h>
#if CLAWHATCH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <deque>
#include <map>
#include <mutex>

#include "engine/log.h"
#include "engine/render/render_stats.h"
#include "engine/render/text.h"
#include "engine/runtime.h"

namespace eng::sdl {
namespace {

// Debian's paths of the game's font (fonts-quicksand) and of its fallback (fonts-dejavu-core).
constexpr const char* kGameFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr size_t kMostFonts = 48;     // a set's open sizes past this are all closed between frames
constexpr size_t kMostFitted = 4096;  // fitted sizes kept; then they start over

bool isFile(const char* path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

#if CLAWHATCH_FONTCONFIG
// The file fontconfig picks for pattern, if its family is the one asked for (fontconfig
// always answers with something, which may be any font).
std::string matchFamily(const char* pattern, std::string_view family) {
  std::string out;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return out;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* fam = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
        FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(fam)) == family)
      out = reinterpret_cast<const char*>(file);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return out;
}

// Quicksand or DejaVu wherever fontconfig knows them.
std::string fontconfigFile() {
  std::string f;
  if (FcInit()) {
    f = matchFamily("Quicksand:bold", "Quicksand");
    if (f.empty()) f = matchFamily("DejaVu Sans:bold", "DejaVu Sans");
    FcFini();  // only the file name was needed
  }
  return f;
}
#endif

// The game's font by its known path; fontconfig (when built in) only when that file is missing,
// since starting fontconfig costs more than the rest of the first frame's text.
std::string findFontFile() {
  if (isFile(kGameFont)) return kGameFont;
#if CLAWHATCH_FONTCONFIG
  if (std::string f = fontconfigFile(); !f.empty()) return f;
#endif
  if (isFile(kFallbackFont)) return kFallbackFont;
  log::error("no font found (install fonts-quicksand or fonts-dejavu-core); text will not be drawn");
  return {};
}

// The fonts one thread uses at a time.
struct FontSet {
  std::map<std::pair<int, int>, TTF_Font*> open;
  TTF_Font* sizer = nullptr;  // resized to measure texts while fitting them
  int sizerPx = 0;
};

// The font file read once; every size opens from these bytes.
struct Fonts {
  bool ready = false;
  std::string file;
  std::vector<char> bytes;
  std::deque<FontSet> sets{1};  // [0] the main thread's; a deque keeps the others in place
  std::mutex openLock;          // FreeType's faces are made and freed one at a time
  bool started = false;  // TTF_Init succeeded (SDL_ttf counts its starts)
  std::map<std::string, float> fitted;  // fitFontSize's answers
  void close(FontSet& s) {
    std::lock_guard<std::mutex> lock(openLock);
    for (auto& [k, f] : s.open) TTF_CloseFont(f);
    s.open.clear();
  }
  ~Fonts() {
    for (FontSet& s : sets) {
      close(s);
      if (s.sizer) TTF_CloseFont(s.sizer);
    }
    if (started) TTF_Quit();
  }
};

bool readFile(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && !out.empty();
}

Fonts& fonts() {
  Fonts& f = runtime().get<Fonts>();
  if (!f.ready) {
    f.ready = true;
    if (TTF_Init() != 0) {
      log::error(std::string("SDL_ttf could not start: ") + TTF_GetError());
      return f;
    }
    f.started = true;
    f.file = findFontFile();
    if (!f.file.empty() && !readFile(f.file, f.bytes)) {
      log::error("font " + f.file + " could not be read");
      f.file.clear();
    }
  }
  return f;
}

TTF_Font* openFont(Fonts& fs, int px, int outline = 0) {
  std::lock_guard<std::mutex> lock(fs.openLock);
  if (fs.file.empty()) return nullptr;  // another set's open failed
  SDL_RWops* rw = SDL_RWFromConstMem(fs.bytes.data(), int(fs.bytes.size()));
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
  if (!f) {
    log::error("font " + fs.file + " could not be opened: " + TTF_GetError());
    fs.file.clear();
  } else if (outline > 0) {
    TTF_SetFontOutline(f, outline);  // makes the set's stroker from the library
  }
  return f;
}

int measure(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Length of the longest prefix of s, cut between characters, that fits in width (at least
// one character, so a glyph wider than the line still makes progress).
size_t fitPrefix(TTF_Font* f, const std::string& s, int width) {
  size_t cut = s.size();
  while (cut > 0 && measure(f, s.substr(0, cut)) > width) {
    --cut;
    while (cut > 0 && (uint8_t(s[cut]) & 0xC0) == 0x80) --cut;
  }
  if (cut > 0) return cut;
  size_t one = 1;
  while (one < s.size() && (uint8_t(s[one]) & 0xC0) == 0x80) ++one;
  return one;
}

void wrapParagraph(TTF_Font* f, std::string_view para, int width, std::vector<std::string>& lines) {
  std::string line;
  size_t i = 0;
  for (;;) {
    size_t sp = std::min(para.find(' ', i), para.size());
    std::string word(para.substr(i, sp - i));
    std::string candidate = line.empty() ? word : line + " " + word;
    if (measure(f, candidate) <= width) {
      line = std::move(candidate);
    } else {
      if (!line.empty()) lines.push_back(std::move(line));
      line = std::move(word);
      // A word wider than the whole line is cut between characters.
      while (measure(f, line) > width) {
        size_t cut = fitPrefix(f, line, width);
        if (cut >= line.size()) break;
        lines.push_back(line.substr(0, cut));
        line.erase(0, cut);
      }
    }
    if (sp >= para.size()) break;
    i = sp + 1;
  }
  lines.push_back(std::move(line));
}

}  // namespace

// Tweened and fitted sizes can open many; starting over is cheaper than tracking use. Only
// between frames: a caller may hold two fonts at once (a label's fill and outline).
void trimFonts() {
  Fonts& fs = fonts();
  size_t before = 0, after = 0;  // counted by the fullest set
  render::Held& held = render::caches().fonts;
  for (FontSet& s : fs.sets) {
    before = std::max(before, s.open.size());
    if (s.open.size() >= kMostFonts) {
      held.letGo += s.open.size();
      fs.close(s);
    }
    after = std::max(after, s.open.size());
  }
  held.limit = kMostFonts;
  held.set(before);
  held.now = after;
}

void prepareFontSets(int n) {
  Fonts& fs = fonts();
  if (int(fs.sets.size()) < n + 1) fs.sets.resize(size_t(n) + 1);
}

int fontPixels(float size) { return std::clamp(int(std::lround(size)), 1, 512); }

TTF_Font* font(int px, int outline, int set) {
  Fonts& fs = fonts();
  if (set == 0 && fs.file.empty()) return nullptr;  // jobs' sets read it under the lock
  FontSet& s = fs.sets[size_t(set)];
  auto key = std::make_pair(px, outline);
  if (auto it = s.open.find(key); it != s.open.end()) return it->second;
  TTF_Font* f = openFont(fs, px, outline);
  if (!f) return nullptr;
  s.open.emplace(key, f);
  return f;
}

TTF_Font* sizingFont(int px, int set) {
  Fonts& fs = fonts();
  if (set == 0 && fs.file.empty()) return nullptr;  // jobs' sets read it under the lock
  FontSet& s = fs.sets[size_t(set)];
  if (auto it = s.open.find({px, 0}); it != s.open.end()) return it->second;
  if (!s.sizer) {
    s.sizer = openFont(fs, px);
    s.sizerPx = px;
  } else if (s.sizerPx != px) {
    if (TTF_SetFontSize(s.sizer, px) != 0) return font(px, 0, set);
    s.sizerPx = px;
  }
  return s.sizer;
}

TextLayout layoutText(TTF_Font* f, std::string_view text, int wrapWidth) {
  TextLayout out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view para = text.substr(start, nl - start);
    if (wrapWidth > 0)
      wrapParagraph(f, para, wrapWidth, out.lines);
    else
      out.lines.emplace_back(para);
    start = nl + 1;
  }
  out.lineSkip = TTF_FontLineSkip(f);
  for (auto& l : out.lines) {
    out.widths.push_back(measure(f, l));
    out.width = std::max(out.width, out.widths.back());
  }
  int n = int(out.lines.size());
  out.height = n > 0 ? (n - 1) * out.lineSkip + TTF_FontHeight(f) : 0;
  return out;
}

namespace {
constexpr float kSmallestFit = 6;

Vec2 measureWith(TTF_Font* f, std::string_view text, float fontSize, float wrapWidth) {
  if (!f) return {0.55f * fontSize * float(text.size()), fontSize * 1.25f};
  auto l = layoutText(f, text, wrapWidth > 0 ? int(std::floor(wrapWidth)) : 0);
  return {float(l.width), float(l.height)};
}

bool nothingToFit(std::string_view text, float fontSize, float w, float h) {
  return text.empty() || w <= 0 || h <= 0 || fontSize <= kSmallestFit;
}

std::string fitKey(std::string_view text, float fontSize, float w, float h, bool wrap) {
  return std::to_string(fontSize) + '|' + std::to_string(int(w)) + '|' + std::to_string(int(h)) +
         (wrap ? "|w|" : "|l|") + std::string(text);
}
}  // namespace

// Measured sizes are kept: the same labels are asked about every frame. The sizes tried on
// the way are measured with one font resized, not a font opened for each.
bool knownFitSize(std::string_view text, float fontSize, float w, float h, bool wrap, float& size) {
  size = fontSize;
  if (nothingToFit(text, fontSize, w, h)) return true;
  std::map<std::string, float>& memo = fonts().fitted;
  auto it = memo.find(fitKey(text, fontSize, w, h, wrap));
  if (it == memo.end()) return false;
  size = it->second;
  return true;
}

float measureFitSize(std::string_view text, float fontSize, float w, float h, bool wrap, int set) {
  if (nothingToFit(text, fontSize, w, h)) return fontSize;
  auto measure = [&](float size) { return measureWith(sizingFont(fontPixels(size), set), text, size, wrap ? w : 0); };
  float size = fontSize;
  for (int i = 0; i < 12 && size > kSmallestFit; ++i) {
    Vec2 m = measure(size);
    if (m.x <= w + 1 && m.y <= h + 1) break;
    float k = std::min(m.x > 0 ? w / m.x : 1.f, m.y > 0 ? h / m.y : 1.f);
    size = std::max(kSmallestFit, size * std::clamp(wrap ? std::sqrt(k) : k, 0.5f, 0.94f));
  }
  return size;
}

void keepFitSize(std::string_view text, float fontSize, float w, float h, bool wrap, float size) {
  if (nothingToFit(text, fontSize, w, h)) return;
  std::map<std::string, float>& memo = fonts().fitted;
  render::Held& held = render::caches().fittedTexts;
  if (memo.size() >= kMostFitted) {
    held.letGo += memo.size();
    memo.clear();
  }
  memo.emplace(fitKey(text, fontSize, w, h, wrap), size);
  held.limit = kMostFitted;
  held.set(memo.size());
}

}  // namespace eng::sdl

namespace eng::render {

Vec2 measureText(std::string_view text, float fontSize, float wrapWidth) {
  return sdl::measureWith(sdl::font(sdl::fontPixels(fontSize)), text, fontSize, wrapWidth);
}

float fitFontSize(std::string_view text, float fontSize, float w, float h, bool wrap) {
  float size = fontSize;
  if (sdl::knownFitSize(text, fontSize, w, h, wrap, size)) return size;
  size = sdl::measureFitSize(text, fontSize, w, h, wrap, 0);
  sdl::keepFitSize(text, fontSize, w, h, wrap, size);
  return size;
}

const std::string& fontFile() { return sdl::fonts().file; }

}  // namespace eng::render
