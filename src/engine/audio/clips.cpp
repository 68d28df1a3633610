#include "engine/audio/clips.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/asset_root.h"
#include "engine/engine.h"
#include "engine/executor.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/threads.h"

namespace eng::audio {
namespace {
using PcmPtr = std::shared_ptr<const synth::Pcm>;

// What AudioClipAsset::data holds: the recipe until the samples are first asked for, then
// the render, on the executor. The future hands the samples from the worker to the main
// thread (and the audio thread through the mixer's chunks) with the needed synchronisation.
struct Samples {
  std::mutex mutex;
  std::shared_ptr<const synth::Recipe> recipe;  // not rendered yet
  std::shared_future<PcmPtr> pcm;               // valid once the render has started
  long long askedOnFrame = -1;                   // without threads: the frame that first asked
};

std::string fullPath(const std::string& relative) { return assetRoot() + "/" + relative; }

void storeNow(AudioClipAsset& clip, PcmPtr p) {
  auto s = std::make_shared<Samples>();
  std::promise<PcmPtr> done;
  clip.length = float(p->seconds());
  done.set_value(std::move(p));
  s->pcm = done.get_future().share();
  clip.data = std::move(s);
}

void storeRecipe(AudioClipAsset& clip, std::shared_ptr<const synth::Recipe> recipe) {
  auto s = std::make_shared<Samples>();
  clip.length = float(synth::renderedLength(*recipe));
  s->recipe = std::move(recipe);
  clip.data = std::move(s);
}

struct RenderCount {
  std::atomic<long long> started{0};  // read by tests
};
std::atomic<long long>& g_renders() { return runtime().get<RenderCount>().started; }

// Starts the render once; the caller holds nothing.
Samples& started(const AudioClipAsset& clip) {
  auto& s = *std::static_pointer_cast<Samples>(clip.data);
  std::lock_guard lock(s.mutex);
  if (!s.pcm.valid()) {
    if (s.askedOnFrame < 0) ++g_renders();
    // Without threads the executor renders here, on the frame after the first ask (ready()),
    // or a piece at a time on the frames after it where it takes pieces across frames.
    struct Job {
      std::shared_ptr<const synth::Recipe> recipe;
      synth::Rendering rendering;
    };
    auto job = std::make_shared<Job>(Job{s.recipe, synth::Rendering(*s.recipe)});
    s.recipe.reset();
    s.pcm = executor()
                .submitSteps([job]() -> std::optional<PcmPtr> {
                  if (!job->rendering.step()) return std::nullopt;
                  return std::make_shared<synth::Pcm>(job->rendering.take());
                })
                .share();
  }
  return s;
}

void silence(AudioClipAsset& clip) {
  auto p = std::make_shared<synth::Pcm>();
  p->samples.assign(size_t(kSilentClipSeconds * synth::kSampleRate), 0);
  storeNow(clip, std::move(p));
}
}  // namespace

std::shared_ptr<const synth::Recipe> recipeFor(const std::string& file, const std::string& text, std::string& why) {
  struct Parsed {
    std::string text, why;
    std::shared_ptr<const synth::Recipe> recipe;
  };
  struct Recipes {
    std::map<std::string, Parsed> byFile;
  };
  std::map<std::string, Parsed>& parsed = runtime().get<Recipes>().byFile;
  assertMainThread("audio::recipeFor");
  auto it = parsed.find(file);
  if (it == parsed.end() || it->second.text != text) {
    if (parsed.size() >= 256) parsed.clear();
    Parsed p{text, {}, nullptr};
    auto recipe = std::make_shared<synth::Recipe>();
    if (synth::parseRecipe(text, *recipe, &p.why)) p.recipe = std::move(recipe);
    it = parsed.insert_or_assign(file, std::move(p)).first;
  }
  why = it->second.why;
  return it->second.recipe;
}

void loadClip(AudioClipAsset& clip) {
  std::string label = "assets/sounds/" + clip.path;
  std::string file = fullPath("sounds/" + clip.path);
  std::string text, why;
  if (!readFile(file, text, &why)) {
    log::error(why == kNoSuchFile ? "sound not found: " + label : "sound recipe " + label + " " + why);
    return silence(clip);
  }
  auto recipe = recipeFor(file, text, why);
  if (!recipe) {
    log::error("sound recipe " + label + ": " + why);
    return silence(clip);
  }
  storeRecipe(clip, std::move(recipe));
}

long long rendersStarted() { return g_renders(); }

bool ready(const AudioClipAsset& clip) {
  if (!clip.data) return true;
  if constexpr (!kThreads) {
    // Rendered here, the music would hold up the frame that starts it (a scene's first). As
    // a worker's result would, it comes on a later frame: the ask of the next one renders.
    auto& s = *std::static_pointer_cast<Samples>(clip.data);
    const Engine* e = Engine::currentOrNull();
    if (!s.pcm.valid() && e) {
      long long frame = e->time().frameCount;
      if (s.askedOnFrame < 0) {
        s.askedOnFrame = frame;
        ++g_renders();  // counted once, when first asked, as a worker's start is
      }
      if (frame <= s.askedOnFrame) return false;
    }
  }
  return started(clip).pcm.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<const synth::Pcm> pcm(AudioClipAsset& clip) {
  if (!clip.data) loadClip(clip);
  Samples& s = started(clip);
  if (!kThreads && s.pcm.wait_for(std::chrono::seconds(0)) != std::future_status::ready) executor().finishSlices();
  return s.pcm.get();
}

}  // namespace eng::audio
