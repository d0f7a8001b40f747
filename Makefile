# The two set-up commands: `make run` starts the maker, `make test` runs every test. The builds
# are CMakePresets.json's: `release` in build/ (the player in build/bin is what the maker copies
# into every greeting, so it carries no debugging information), `dev` in build-dev/, `asan` in
# build-asan/, `fuzz` in build-fuzz/. The release build also makes the Windows player
# (mingw-w64), the web player's page (Emscripten) and the Windows maker's setup program,
# build/KimboMakerSetup.exe.

.PHONY: all run test deps configure configure-asan build dev sanitize fuzz assets package bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@[ -f build/build.ninja ] || cmake --preset release

build: configure
	@cmake --build build

run: build
	@cd build/bin && ./KimboMaker

# For quick work on one part: the Linux programs and their tests in build-dev/, with no Windows
# or web cross-build and no Debian 11 player (`scripts/run-tests build-dev -R NAME` runs them).
# The Windows player's files come from build/bin when a release build has made them; until then
# the maker there makes no greeting.
dev: deps
	@[ -f build-dev/build.ninja ] || cmake --preset dev
	@cmake --build build-dev

# The same libraries and tests built with clang's address and undefined-behaviour sanitizers,
# with the fuzz targets; the Windows player is taken from the release build, made first.
configure-asan: deps
	@[ -f build-asan/build.ninja ] || cmake --preset asan

sanitize: build configure-asan
	@cmake --build build-asan
	@cmake --build build-asan --target kimbo_windows_files

# Both builds side by side, the sanitizer build taking the cores the release build leaves idle,
# then every test of both (scripts/test-all).
test: configure configure-asan
	@scripts/test-all

# Every fuzz target of the sanitizer build, FUZZ_SECONDS each (five minutes unless told).
FUZZ_SECONDS ?= 300
fuzz: build
	@[ -f build-fuzz/build.ninja ] || cmake --preset fuzz
	@cmake --build build-fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz build-fuzz

# Re-renders the PNG pictures in assets/ from their SVG sources.
assets: build
	@cmake --build build --target render-assets

# The Debian package, in build/.
package: build
	@cd build && cpack

bench: build
	@scripts/install-deps --bench
	@cmake --build build --target benchmarks

clean:
	rm -rf build build-dev build-asan build-fuzz build-windows build-web
