/*
 * Sets up the engine core in one pass: the asset code is handed the sound clip loader, then each
 * component type is registered by a call of its own.
 */
#include "engine/install.h"

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/camera.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/wheel_joint2d.h"
#include "engine/registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace eng {

void install() {
  // loadClip is passed as a function here, not called, so this line loads no sound.
  assets::setClipLoader(audio::loadClip);
  // Every component type a scene file may name.
  registerComponent<Animator>();
  // The type is given only as the template argument, so its header has to be included above. The
  // list is kept in alphabetical order.
  registerComponent<AudioSource>();
  registerComponent<BoxCollider2D>();
  registerComponent<Button>();
  registerComponent<Camera>();
  registerComponent<Canvas>();
  registerComponent<CircleCollider2D>();
  registerComponent<GridLayoutGroup>();
  registerComponent<Image>();
  registerComponent<ParticleSystem>();
  registerComponent<PolygonCollider2D>();
  registerComponent<RectTransform>();
  registerComponent<Rigidbody2D>();
  registerComponent<ScrollRect>();
  registerComponent<Slider>();
  registerComponent<SpriteRenderer>();
  registerComponent<Text>();
  registerComponent<WheelJoint2D>();
}

}  // namespace eng
