# The two set-up commands: `make run` starts the maker, `make test` runs every test. The builds
# are CMakePresets.json's: `release` in build/ (the player in build/bin is what the maker copies
# into every greeting, so it carries no debugging information), `dev` in build-dev/, `asan` in
# build-asan/, `fuzz` in build-fuzz/. The release build also makes the Windows player
# (mingw-w64) and the web player's page (Emscripten).

.PHONY: all run test deps configure build dev sanitize fuzz assets package bench windows-maker clean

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
sanitize: build
	@[ -f build-asan/build.ninja ] || cmake --preset asan
	@cmake --build build-asan

test: build sanitize
	@scripts/run-tests build
	@scripts/run-tests build-asan

# The Windows maker's setup program, build/KimboMakerSetup.exe, and its test under Wine. Left out
# of `make build` and `make test`: Qt for Windows, built once from Debian's source and cached,
# adds about twenty minutes to a cold `make test` at two cores, past its hour. This turns
# KIMBO_WINDOWS_MAKER on in build/, where it stays on (`cmake -DKIMBO_WINDOWS_MAKER=OFF build`
# turns it off again).
windows-maker: configure
	@cmake -DKIMBO_WINDOWS_MAKER=ON build >/dev/null
	@cmake --build build
	@scripts/run-tests build -R '^windows_maker_setup_tests$$'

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
