// Whether this build starts threads of its own. With CMake's CLAWHATCH_THREADS off (the
// browser build) the work done on workers elsewhere runs on the calling thread instead, at
// the same point of the frame, so the game sees the same results at the same game times.
#pragma once

#ifndef CLAWHATCH_THREADS
#define CLAWHATCH_THREADS 1
#endif

namespace eng {
inline constexpr bool kThreads = CLAWHATCH_THREADS != 0;
}
