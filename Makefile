# The two set-up commands: `make run` starts the maker, `make test` runs every test.
BUILD ?= build
# Release: the player in build/bin is what the maker copies into every greeting, so it carries no
# debugging information. This build also makes the web player's page (Emscripten).
BUILD_TYPE ?= Release

.PHONY: all run test deps configure build sanitize fuzz assets package bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@grep -qs '^KIMBO_WEB:BOOL=ON' $(BUILD)/CMakeCache.txt && [ -f $(BUILD)/build.ninja ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKIMBO_WEB=ON

build: configure
	@cmake --build $(BUILD)

run: build
	@if [ -x $(BUILD)/bin/KimboMaker ]; then cd $(BUILD)/bin && ./KimboMaker; \
	else echo "The maker is not built yet: build/bin/ holds what exists so far."; ls $(BUILD)/bin; fi

# The same libraries and tests built with clang's address and undefined-behaviour sanitizers,
# with the fuzz targets.
sanitize: deps
	@[ -f $(BUILD)-asan/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(BUILD)-asan -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIMBO_SANITIZE=ON -DKIMBO_FUZZ=ON -DKIMBO_BENCHMARKS=OFF
	@cmake --build $(BUILD)-asan

test: build sanitize
	@scripts/run-tests $(BUILD)
	@scripts/run-tests $(BUILD)-asan

# Every fuzz target of the sanitizer build, FUZZ_SECONDS each (five minutes unless told).
FUZZ_SECONDS ?= 300
fuzz: sanitize
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz $(BUILD)-asan

# Re-renders the PNG pictures in assets/ from their SVG sources.
assets: build
	@cmake --build $(BUILD) --target render-assets

# The Debian package, in build/.
package: build
	@cd $(BUILD) && cpack

bench: build
	@scripts/install-deps --bench
	@cmake --build $(BUILD) --target benchmarks

clean:
	rm -rf $(BUILD) $(BUILD)-asan
