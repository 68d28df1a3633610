// The browser's front door: the page calls main(), which starts a Session and hands its
// step to the browser's animation frames (emscripten_set_main_loop). Built only for the
// browser.
#pragma once

namespace app::web {
int run(int argc, char** argv);
}
