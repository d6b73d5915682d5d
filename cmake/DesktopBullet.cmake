# Bullet on the desktop: built by scripts/build-desktop-deps (`make deps`) from the same
# Debian source and recipe as the web build, with its maths routed to
# platform/PortableMath.h, into build/desktop-deps. Not Debian's libbullet: that one
# calls glibc's sinf and cosf, which round differently from the browser's, and the two
# builds would not fall alike. Provides the target the web build's cmake/WebDeps.cmake
# provides:
#   PkgConfig::BULLET   LinearMath, BulletCollision, BulletDynamics

set(TOPPLEYARD_BULLET_PREFIX "${CMAKE_SOURCE_DIR}/build/desktop-deps" CACHE PATH
  "Where scripts/build-desktop-deps installed Bullet")
set(bullet_prefix "${TOPPLEYARD_BULLET_PREFIX}")
set(bullet_archives)
foreach(lib BulletDynamics BulletCollision LinearMath)
  set(archive "${bullet_prefix}/lib/lib${lib}.a")
  if(NOT EXISTS "${archive}")
    message(FATAL_ERROR "${archive} is missing: run `make deps` (scripts/build-desktop-deps)")
  endif()
  list(APPEND bullet_archives "${archive}")
endforeach()
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${bullet_prefix}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE ${bullet_archives})
