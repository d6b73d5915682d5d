# Toppleyard: the commands the README names.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
OUT ?= demo-out

.PHONY: deps demo test play bench build-debug build-release build-asan clean

deps:
	@bash scripts/install-deps

build-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

demo: build-release
	./build/release/toppleyard demo --out $(OUT)

test: build-debug build-asan
	ctest --preset debug -j $(JOBS)
	ctest --preset asan -j $(JOBS)

play: build-release
	./build/release/toppleyard play

bench: build-release
	./build/release/toppleyard_bench

clean:
	rm -rf build
