# Two entry points: `make run` and `make test`. Both install what is missing.
BUILD ?= build
MAKEFLAGS += --no-print-directory
JOBS ?= 2

.PHONY: deps configure build run test bench package fuzz clean windows test-windows

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@tools/run.sh $(BUILD)

test: build
	@tools/test.sh $(BUILD)

bench: build
	@cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	@tools/bench.sh $(BUILD)

# A Debian package of the program (CPack), written into the build folder.
package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz

# The Windows build (MinGW-w64, Qt built once from Debian's source and kept
# in /var/cache/brisko-quarnel): the zip and the installer in build-windows/.
windows:
	@tools/windows/build.sh build-windows

# The Windows build's tests under Wine, then the shipped build end to end.
test-windows: build
	@tools/windows/test.sh build-windows $(BUILD)
