// Whether this build starts threads of its own. With CMake's CLAWHATCH_THREADS off (the
// browser build) the executor's jobs (engine/executor.h) run on the calling thread instead,
// at the point of the frame where they are joined, so the game sees the same results at the
// same game times.
#pragma once

#ifndef CLAWHATCH_THREADS
#define CLAWHATCH_THREADS 1
#endif

namespace eng {
inline constexpr bool kThreads = CLAWHATCH_THREADS != 0;

// The thread game state belongs to: the process's main thread (the one that ran static
// initialisation). State only that thread touches takes no lock; its functions call
// assertMainThread instead.
bool onMainThread();
// Checks the caller is on the main thread. Off it: one [error] line
// naming `what`, once per `what` (a string literal), and the process aborts when the checks
// are fatal. Cheap enough to stay in every build: a fault of this kind shows at random, so it
// must not depend on a debug build.
void assertMainThread(const char* what);
// Tests make a failed check abort, so it cannot pass unseen.
void setThreadChecksFatal(bool fatal);
}  // namespace eng
