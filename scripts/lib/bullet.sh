# Bullet as both builds compile it, sourced by scripts/build-desktop-deps (gcc, for the
# desktop) and scripts/build-web-deps (emcc): the same Debian source, the same three
# libraries and options, and its maths routed to the engine's portable functions
# (platform/PortableMath.h), so the desktop and the browser compute the same fall to
# the last bit.
#
# Routing: btScalar.h's single-precision btSin, btCos, btTan, btAcos, btAsin, btAtan,
# btAtan2, btExp, btLog and btPow call libm's sinf, cosf, ... (glibc and musl round
# some of them differently). bullet_patch_scalar writes a copy that calls
# ty::portable::Sinf, ... instead; Bullet is compiled with that copy forced in first
# (-include; its include guard then hides the original from every source), and the
# copy is what the prefix installs, so the game's own calls into Bullet's inline maths
# take the same route. btSqrt and btFabs stay libm's: IEEE rounds them exactly.
# No SSE: Bullet turns its SSE paths on only with MSVC or on Apple, so both builds run
# its scalar code; no fused multiply-add either (-ffp-contract=off).

# The library's configure options, shared by both builds.
bullet_cmake_options=(
  -DUSE_DOUBLE_PRECISION=OFF -DBULLET2_MULTITHREADING=OFF
  -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF
  -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF
  -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_EGL=OFF
  -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  -DUSE_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD=OFF -DINSTALL_LIBS=OFF
)
bullet_libraries=(LinearMath BulletCollision BulletDynamics)

# bullet_patch_scalar SOURCE_TREE OUT: writes the routed btScalar.h to OUT.
bullet_patch_scalar() {
  local s=$1 out=$2 fn
  local -A calls=([cosf]=Cosf [sinf]=Sinf [tanf]=Tanf [acosf]=Acosf [asinf]=Asinf
    [atanf]=Atanf [atan2f]=Atan2f [expf]=Expf [logf]=Logf [powf]=Powf)
  local script=(-e 's|^#define BT_SCALAR_H$|&\n#include "platform/PortableMath.h"|')
  for fn in "${!calls[@]}"; do
    script+=(-e "s/return ${fn}(\([xy, ]*\));/return ty::portable::${calls[$fn]}(\1);/")
  done
  mkdir -p "$(dirname "$out")"
  sed "${script[@]}" "$s/src/LinearMath/btScalar.h" >"$out"
  # Every call must have been rerouted, once: a new Bullet that writes them
  # differently must not fall back to libm unnoticed.
  local routed
  routed=$(grep -c 'return ty::portable::' "$out" || true)
  if [ "$routed" -ne "${#calls[@]}" ] || ! grep -q '^#include "platform/PortableMath.h"$' "$out"; then
    echo "bullet: btScalar.h of $s is not as expected: routed $routed of ${#calls[@]} calls" >&2
    return 1
  fi
}

# The compile flags both builds add to their optimisation flags. REPO is the source
# root (for platform/PortableMath.h), SCALAR the routed btScalar.h.
bullet_routing_flags() {
  local repo=$1 scalar=$2
  echo "-ffp-contract=off -I$repo -include $scalar"
}

# bullet_install SOURCE_TREE BUILD_DIR PREFIX SCALAR DESCRIPTION: the headers (the
# routed btScalar.h in place of the original), the archives and bullet.pc.
bullet_install() {
  local s=$1 b=$2 prefix=$3 scalar=$4 description=$5 lib version
  rm -rf "$prefix/include/bullet"
  mkdir -p "$prefix/include/bullet" "$prefix/lib/pkgconfig"
  cp "$s/src/btBulletCollisionCommon.h" "$s/src/btBulletDynamicsCommon.h" "$prefix/include/bullet/"
  (cd "$s/src" && find LinearMath BulletCollision BulletDynamics -name '*.h' \
    -exec cp --parents {} "$prefix/include/bullet/" \;)
  cp "$scalar" "$prefix/include/bullet/LinearMath/btScalar.h"
  for lib in "${bullet_libraries[@]}"; do
    cp "$b/src/$lib/lib$lib.a" "$prefix/lib/"
  done
  version=$(dpkg-parsechangelog -l "$s/debian/changelog" -S Version)
  version=${version%%[+-]*}
  cat >"$prefix/lib/pkgconfig/bullet.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/bullet

Name: bullet
Description: $description
Version: $version
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}
PC
}
