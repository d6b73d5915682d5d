# The third-party libraries of the web build, as the same targets and variables
# the desktop build gets from find_package and pkg-config, so a target links the
# same names on both. Include after project() when configuring with emcmake.
#
# The libraries come from the prefix that scripts/build-web-deps fills
# (WEB_DEPS_PREFIX, default build/web-deps in the source tree):
#   SDL2::SDL2                     SDL 2 with the emscripten backends
#   PkgConfig::BULLET              LinearMath, BulletCollision, BulletDynamics
#   PkgConfig::IMGUI               Dear ImGui core
#   spdlog::spdlog, fmt::fmt       header-only (spdlog over the external fmt)
#   nlohmann_json::nlohmann_json   header-only
#   Threads::Threads               empty: the web build runs on one thread
#   GLM_INCLUDE_DIR, STB_INCLUDE_DIR, CLI11_INCLUDE_DIR
#   WEB_DEPS_IMGUI_BACKENDS        folder of ImGui's SDL2 and OpenGL3 backend
#                                  sources; compile the ones in use into the
#                                  program with IMGUI_IMPL_OPENGL_ES3 defined
#                                  (ImGui would pick GLES 2 on emscripten)
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "WebDeps.cmake is for an Emscripten configure (emcmake cmake ...)")
endif()

# emcc's link runs its JavaScript optimiser under node, which needs Debian's
# acorn from /usr/share/nodejs; node does not look there by itself.
foreach(lang C CXX)
  if(NOT CMAKE_${lang}_LINKER_LAUNCHER)
    set(CMAKE_${lang}_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
  endif()
endforeach()

set(WEB_DEPS_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH
  "Prefix that scripts/build-web-deps installs the web libraries into")
if(NOT EXISTS "${WEB_DEPS_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${WEB_DEPS_PREFIX}; run scripts/build-web-deps")
endif()

# Emscripten's sysroot has its own SDL2 config, which asks for the SDL port
# (a download); point straight at the one built from source.
set(SDL2_DIR "${WEB_DEPS_PREFIX}/lib/cmake/SDL2" CACHE PATH "" FORCE)
find_package(SDL2 REQUIRED CONFIG)
# SDL's audio backend calls these JavaScript helpers from inline JavaScript,
# which does not pull them in by itself; emscripten's SDL port adds them the
# same way. The names start with '$', which no generator passes on unharmed,
# so emcc reads the list from a file.
set(_web_deps_sdl_js "${CMAKE_CURRENT_BINARY_DIR}/sdl2-js-functions.json")
file(WRITE "${_web_deps_sdl_js}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set_property(TARGET SDL2::SDL2-static APPEND PROPERTY INTERFACE_LINK_OPTIONS
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web_deps_sdl_js}")

# Only the prefix's .pc files: the host's would name x86-64 libraries. The
# toolchain looks for libraries under its sysroot only; the imported targets
# need the full paths of the prefix's archives, so let find_library look there.
find_package(PkgConfig REQUIRED)
set(_web_deps_saved_libdir "$ENV{PKG_CONFIG_LIBDIR}")
set(_web_deps_saved_path "$ENV{PKG_CONFIG_PATH}")
set(_web_deps_saved_mode "${CMAKE_FIND_ROOT_PATH_MODE_LIBRARY}")
set(ENV{PKG_CONFIG_LIBDIR} "${WEB_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY "${_web_deps_saved_mode}")
set(ENV{PKG_CONFIG_LIBDIR} "${_web_deps_saved_libdir}")
set(ENV{PKG_CONFIG_PATH} "${_web_deps_saved_path}")

# The header-only libraries are linked into include/ from their Debian -dev
# packages; /usr/include itself must stay off emcc's path.
set(_web_deps_include "${WEB_DEPS_PREFIX}/include")
if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED)
  set_target_properties(fmt::fmt PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_web_deps_include}"
    INTERFACE_COMPILE_DEFINITIONS "FMT_HEADER_ONLY")
endif()
if(NOT TARGET spdlog::spdlog)
  add_library(spdlog::spdlog INTERFACE IMPORTED)
  set_target_properties(spdlog::spdlog PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_web_deps_include}"
    INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL"
    INTERFACE_LINK_LIBRARIES fmt::fmt)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_web_deps_include}")
endif()
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED)
endif()
set(GLM_INCLUDE_DIR "${_web_deps_include}")
set(STB_INCLUDE_DIR "${_web_deps_include}/stb")
set(CLI11_INCLUDE_DIR "${_web_deps_include}")
set(WEB_DEPS_IMGUI_BACKENDS "${_web_deps_include}/imgui/backends")
