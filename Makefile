# Toppleyard: the commands the README names.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
OUT ?= demo-out
# The scale ladder's length in `make bench`: smoke, short or full (bench/Ladder.h).
LADDER ?= short
# The wave-speed validation's table in `make bench`: short or full (bench/WaveValidation.h).
WAVE ?= short

FUZZ_SECONDS ?= 25
# The preference targets write to a file every run: in memory when there is room.
FUZZ_TMP ?= $(if $(wildcard /dev/shm),/dev/shm,/tmp)

.PHONY: deps demo test test-tsan test-web play bench bench-web fuzz web build-debug build-release \
  build-asan build-tsan clean

# The Debian packages, and Bullet built from its Debian source (build/desktop-deps).
deps:
	@bash scripts/install-deps
	@DESKTOP_DEPS_JOBS=$(JOBS) bash scripts/build-desktop-deps

define build_preset
	cmake --preset $(1) >/dev/null
	cmake --build --preset $(1) -j $(JOBS)
endef

build-debug: deps
	$(call build_preset,debug)

build-release: deps
	$(call build_preset,release)

build-asan: deps
	$(call build_preset,asan)

build-tsan: deps
	$(call build_preset,tsan)

demo: build-release
	./build/release/toppleyard demo --out $(OUT)

test: build-debug build-asan
	ctest --preset debug -j $(JOBS) --no-tests=error
	ctest --preset asan -j $(JOBS) --no-tests=error

# The tests of code that runs on a thread (test suites named *Threads) under ThreadSanitizer,
# in build/tsan: a program of their own, over the layers they use (CMakeLists.txt, "Tests").
test-tsan: build-tsan
	ctest --preset tsan -j $(JOBS) --no-tests=error

play: build-release
	./build/release/toppleyard play

bench: build-release
	./build/release/toppleyard_bench --ladder=$(LADDER) --wave=$(WAVE)

# The game's own frame on a phone's CPU (web-tests/bench/phone-frame.js): the page in
# headless Chromium at a phone's size with the CPU slowed 4x, on the demo's track and a
# field of 2,000 dominoes, standing and falling. A benchmark: it prints figures and
# asserts nothing. BENCH_WEB_ARGS passes its options (--frames N, --rate R, --profile DIR).
bench-web: web
	node web-tests/bench/phone-frame.js $(BENCH_WEB_ARGS)

# The fuzz targets of fuzz/ (clang-14's libFuzzer, ASan and UBSan) in build/fuzz, each run
# for FUZZ_SECONDS on its corpus in build/fuzz/corpus/TARGET, which starts from
# fuzz/seeds/TARGET. A finding stops the run and is kept as build/fuzz/crash-*.
FUZZ_TARGETS := layout_text layout_text_own_floats float_text scenario_script preferences \
  preferences_round_trip inflate track_link
fuzz: deps
	cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$target; \
	  TMPDIR=$(FUZZ_TMP) ./build/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=build/fuzz/ build/fuzz/corpus/$$target fuzz/seeds/$$target; \
	done

# The browser version in build/web (serve that folder), and the command line for node.
web:
	@bash scripts/install-deps --web
	WEB_DEPS_JOBS=$(JOBS) bash scripts/build-web-deps
	$(call build_preset,web)

# The web build's tests (web-tests/): the node command line against the desktop
# build, and the page in headless Chromium.
test-web: web build-debug
	node --test web-tests/

clean:
	rm -rf build
