# The two set-up commands: `make run` starts the maker, `make test` runs every test.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all run test deps configure build assets bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	@cmake --build $(BUILD)

run: build
	@if [ -x $(BUILD)/bin/KimboMaker ]; then cd $(BUILD)/bin && ./KimboMaker; \
	else echo "The maker is not built yet; the player is started on the example greeting."; \
	     $(BUILD)/bin/KimboApp; fi

test: build
	@scripts/run-tests $(BUILD)

# Re-renders the PNG pictures in assets/ from their SVG sources.
assets: build
	@cmake --build $(BUILD) --target render-assets

bench: build
	@cmake --build $(BUILD) --target benchmarks

clean:
	rm -rf $(BUILD)
