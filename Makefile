# Toppleyard: the commands the README names.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
OUT ?= demo-out

.PHONY: deps demo test test-web play bench web build-debug build-release build-asan clean

deps:
	@bash scripts/install-deps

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

demo: build-release
	./build/release/toppleyard demo --out $(OUT)

test: build-debug build-asan
	ctest --preset debug -j $(JOBS) --no-tests=error
	ctest --preset asan -j $(JOBS) --no-tests=error

play: build-release
	./build/release/toppleyard play

bench: build-release
	./build/release/toppleyard_bench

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
