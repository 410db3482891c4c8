# make run   installs what is missing, builds the program alone and starts it
# make test  installs what is missing, builds and runs every test
# make bench builds and runs the benchmarks
# make fuzz  builds the fuzz targets with clang and runs each for FUZZ_SECONDS
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR := $(CURDIR)
# Debug builds would otherwise hash the build folder, so no checkout could use
# another's objects.
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: no test, benchmark or developer tool is built for it.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tabrix
	./$(BUILD)/src/tabrix

test: build
	./tools/run-tests.sh $(BUILD)

bench: build
	./tools/install-deps.sh bench
	./tools/run-bench.sh $(BUILD)

FUZZ_SECONDS ?= 60
# The program's libraries built with clang for libFuzzer, apart from the main
# build; each target then runs FUZZ_SECONDS on its corpus (see fuzz/).
fuzz:
	./tools/install-deps.sh fuzz
	cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTABRIX_FUZZ=ON -DBUILD_TESTING=OFF -DTABRIX_BUILD_BENCH=OFF -DFUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets
	cmake --build $(BUILD)-fuzz --target fuzz

clean:
	rm -rf $(BUILD)
