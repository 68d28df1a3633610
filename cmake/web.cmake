# The WebAssembly build (emcmake cmake ... -DCLAWHATCH_WEB_PREFIX=DIR): the libraries come
# as static archives from DIR (tools/web/libs.sh builds it) and are linked by path, so that
# Emscripten never swaps in a port of its own. Defines the same targets the desktop
# build finds through pkg-config and CMake packages.
if(NOT CLAWHATCH_WEB_PREFIX OR NOT EXISTS "${CLAWHATCH_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "CLAWHATCH_WEB_PREFIX must name the folder tools/web/libs.sh prints")
endif()
set(WP "${CLAWHATCH_WEB_PREFIX}")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${WP}/include/SDL2" "${WP}/include")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${WP}/lib/libSDL2_image.a" "${WP}/lib/libSDL2_ttf.a"
  "${WP}/lib/libfreetype.a" "${WP}/lib/libSDL2.a")
# SDL 2.26's audio calls a helper only Emscripten's own SDL port would pull in.
# (Read from a file: a "$" would not survive the shell.)
file(WRITE "${CMAKE_BINARY_DIR}/library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(PkgConfig::SDL2 INTERFACE
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json")

add_library(box2d::box2d INTERFACE IMPORTED)
target_include_directories(box2d::box2d INTERFACE "${WP}/include")
target_link_libraries(box2d::box2d INTERFACE "${WP}/lib/libbox2d.a")

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE "${WP}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${WP}/lib/libsqlite3.a")

# nlohmann-json is header-only: its folder alone, not the host's whole /usr/include.
find_path(CLAWHATCH_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(JSON_DIR "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${JSON_DIR}")
file(CREATE_LINK "${CLAWHATCH_JSON_INCLUDE}/nlohmann" "${JSON_DIR}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${JSON_DIR}")

# The game runs on the page's main thread: no threads, so no special server headers.
set(CLAWHATCH_THREADS OFF CACHE BOOL "Run sprite, sound and SDK work on worker threads" FORCE)
set(CLAW_THREADS "")

# WebAssembly's own exceptions: a call that may throw costs no trip through JavaScript (the
# JavaScript way wraps every such call), and the module is smaller.
add_compile_options(-fwasm-exceptions)
# libc++ 13 has only the coroutine TS header (engine/coroutine.h maps it into std).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Assets are packed at /assets (CLAWHATCH_ASSET_DIR); the font is fetched by the page (its
# loading screen uses it too) into the path the desktop finds it at.
set(CLAWHATCH_FONTCONFIG OFF CACHE BOOL "Look for the font through fontconfig when its known file is missing" FORCE)
set(FONTCONFIG_LINK "")

# The page: clawhatch.js/.wasm/.data plus web/ assembled into site/ by tools/web/site.py.
function(clawhatch_web_site target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    # SDL's renderer needs no WebGL extension; enabling every one the browser offers costs
    # the start tens of milliseconds.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" "--exclude-file=*.md")
  # A change of an asset repacks the data file.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed})
  file(GLOB page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_custom_target(site ALL
    COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/tools/web/site.py"
      --build "${CMAKE_BINARY_DIR}" --source "${CMAKE_SOURCE_DIR}" --out "${CMAKE_BINARY_DIR}/site"
    DEPENDS ${target} ${page} "${CMAKE_SOURCE_DIR}/tools/web/site.py" "${CMAKE_SOURCE_DIR}/tools/web/icon.cpp"
    COMMENT "Assembling the site in ${CMAKE_BINARY_DIR}/site"
    VERBATIM)
endfunction()
