// The game's font, found once (by its Debian path, else through fontconfig when built in),
// read once and opened by SDL_ttf per pixel size and outline width, and the line layout
// shared by measuring and drawing.
//
// Fonts come in sets: set 0 is the main thread's, sets 1.. serve text jobs, one job at a time
// each (FreeType faces are not shared between threads). Fonts are opened and closed under
// one lock, as FreeType asks of faces sharing its library.
#pragma once
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

// Null when no font could be found or opened (one error line is logged).
TTF_Font* font(int px, int outline = 0, int set = 0);
// A font of px pixels for measuring only: valid until the next call (it may be resized).
TTF_Font* sizingFont(int px, int set = 0);
// Makes sets 1..n usable by jobs (main thread, no job running).
void prepareFontSets(int n);
// Closes a set's fonts when many are open; call between frames only.
void trimFonts();

// fitFontSize in parts, for jobs: the answer already known (main thread), one measured with
// a set's fonts (nothing kept), and one kept (main thread).
bool knownFitSize(std::string_view text, float fontSize, float w, float h, bool wrap, float& size);
float measureFitSize(std::string_view text, float fontSize, float w, float h, bool wrap, int set);
void keepFitSize(std::string_view text, float fontSize, float w, float h, bool wrap, float size);

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<int> widths;  // of each line, without outline
  int width = 0, height = 0;
  int lineSkip = 0;
};

// Breaks text at '\n' and, when wrapWidth > 0, between words (inside a word that is wider).
TextLayout layoutText(TTF_Font* f, std::string_view text, int wrapWidth);

// Font sizes are whole pixels; this is the rounding used everywhere.
int fontPixels(float size);

}  // namespace eng::sdl
