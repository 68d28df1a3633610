// The game binary: command line, start-up, the frame loop driver.
#pragma once

namespace app {
int run(int argc, char** argv);
}
