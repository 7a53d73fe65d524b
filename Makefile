# The two set-up commands: `make run` and `make test`. Both install missing packages first.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)
# Where `make install` puts Orvik.
PREFIX ?= $(HOME)/.local

.PHONY: all deps configure build run test bench asan fuzz format format-check install deb clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake --preset $(PRESET) >/dev/null; fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)/orvik

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS) --target orvik_bench orvik_linux_bench orvik orvik_desktop \
		orvik_packaging
	@build/release/bench/orvik_bench --benchmark_out=build/bench-core.json --benchmark_out_format=json
	@build/release/bench/orvik_linux_bench --benchmark_out=build/bench-linux.json --benchmark_out_format=json
	@python3 -c 'import json,sys; a,b=(json.load(open(f)) for f in sys.argv[1:3]); a["benchmarks"]+=b["benchmarks"]; json.dump(a,open(sys.argv[3],"w"),indent=2)' build/bench-core.json build/bench-linux.json build/bench.json
	@bash tests/support/with-desktop.sh -- python3 scripts/bench-commands.py build/release build/bench.json
	@bash tests/support/with-desktop.sh -- python3 scripts/bench-startup.py build/release build/bench.json

asan:
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan-suppressions.txt \
		$(MAKE) --no-print-directory test PRESET=asan

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# build/orvik_<version>_<arch>.deb, from a release build of the programs alone.
deb: deps
	@cmake --preset package >/dev/null
	@cmake --build build/package -j $(JOBS)
	@cd build/package && cpack -G DEB >/dev/null
	@cp build/package/package/orvik_*.deb build/
	@ls build/orvik_*.deb

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

# Fails, naming each place, when a source file differs from what `make format` would write.
format-check:
	@git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf build
