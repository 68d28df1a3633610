#include "engine/audio/clips.h"

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <system_error>

#include "engine/engine.h"
#include "engine/log.h"

namespace eng::audio {
namespace {
// Recipes whose voices add up to more than this many seconds render on a worker thread.
constexpr double kBackgroundVoiceSeconds = 8;

using PcmPtr = std::shared_ptr<const synth::Pcm>;

// What AudioClipAsset::data holds. The future hands the samples from the worker to the main
// thread (and the audio thread through the mixer's chunks) with the needed synchronisation.
struct Samples {
  std::shared_future<PcmPtr> pcm;
};

std::string fullPath(const std::string& relative) {
  if (Engine* e = Engine::currentOrNull()) return e->assetPath(relative);
  return std::string(CLAWHATCH_SOURCE_DIR) + "/assets/" + relative;
}

void store(AudioClipAsset& clip, double seconds, std::shared_future<PcmPtr> pcm) {
  clip.length = float(seconds);
  clip.data = std::make_shared<Samples>(Samples{std::move(pcm)});
}

void storeNow(AudioClipAsset& clip, PcmPtr p) {
  std::promise<PcmPtr> done;
  double seconds = p->seconds();
  done.set_value(std::move(p));
  store(clip, seconds, done.get_future().share());
}

void silence(AudioClipAsset& clip) {
  auto p = std::make_shared<synth::Pcm>();
  p->samples.assign(size_t(kSilentClipSeconds * synth::kSampleRate), 0);
  storeNow(clip, std::move(p));
}

double voiceSeconds(const synth::Recipe& r) {
  double total = 0;
  for (const synth::Voice& v : r.voices) total += v.drone ? r.duration : v.duration + v.env.release;
  return total;
}

// Installed before any scene loads: the binaries link every object file of the engine.
[[maybe_unused]] const bool kLoaderInstalled = (assets::setClipLoader(loadClip), true);
}  // namespace

void loadClip(AudioClipAsset& clip) {
  std::string label = "assets/sounds/" + clip.path;
  std::ifstream in(fullPath("sounds/" + clip.path), std::ios::binary);
  if (!in) {
    log::error("sound not found: " + label);
    return silence(clip);
  }
  std::ostringstream text;
  text << in.rdbuf();
  synth::Recipe recipe;
  std::string why;
  if (!synth::parseRecipe(text.str(), recipe, &why)) {
    log::error("sound recipe " + label + ": " + why);
    return silence(clip);
  }
  if (voiceSeconds(recipe) <= kBackgroundVoiceSeconds)
    return storeNow(clip, std::make_shared<synth::Pcm>(synth::render(recipe)));
  double seconds = synth::renderedLength(recipe);
  auto work = std::make_shared<synth::Recipe>(std::move(recipe));
  try {
    store(clip, seconds, std::async(std::launch::async, [work]() -> PcmPtr {
                           return std::make_shared<synth::Pcm>(synth::render(*work));
                         }).share());
  } catch (const std::system_error&) {  // no thread to be had: render here
    storeNow(clip, std::make_shared<synth::Pcm>(synth::render(*work)));
  }
}

bool ready(const AudioClipAsset& clip) {
  auto s = std::static_pointer_cast<const Samples>(clip.data);
  return !s || s->pcm.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<const synth::Pcm> pcm(AudioClipAsset& clip) {
  if (!clip.data) loadClip(clip);
  return std::static_pointer_cast<const Samples>(clip.data)->pcm.get();
}

}  // namespace eng::audio
