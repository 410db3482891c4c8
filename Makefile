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
fuzz:
	./tools/install-deps.sh fuzz
	cmake -S fuzz -B $(BUILD)-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	mkdir -p $(BUILD)-fuzz/corpus/compound $(BUILD)-fuzz/crashes
	./$(BUILD)-fuzz/compound_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 \
	  -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/compound fuzz/corpus/compound
	mkdir -p $(BUILD)-fuzz/corpus/scout-lexer $(BUILD)-fuzz/corpus/scout-images $(BUILD)-fuzz/corpus/scout-parser \
	  $(BUILD)-fuzz/corpus/scout-layout
	./$(BUILD)-fuzz/scout_lexer_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/scout-lexer tests/fixtures/scout/lexer \
	  tests/fixtures/scout/lexer-regressions
	QT_QPA_PLATFORM=offscreen ./$(BUILD)-fuzz/scout_images_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/scout-images \
	  tests/fixtures/scout/images tests/fixtures/scout/image-regressions
	./$(BUILD)-fuzz/scout_parser_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/scout-parser tests/fixtures/scout/parser \
	  tests/fixtures/scout/lexer tests/fixtures/scout/lexer-regressions
	QT_QPA_PLATFORM=offscreen ./$(BUILD)-fuzz/scout_layout_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/scout-layout \
	  tests/fixtures/scout/layout
	mkdir -p $(BUILD)-fuzz/corpus/palettes
	./$(BUILD)-fuzz/palette_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 \
	  -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/palettes src/imaging/palettes
	mkdir -p $(BUILD)-fuzz/corpus/style
	./$(BUILD)-fuzz/style_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 \
	  -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/style fuzz/corpus/style
	mkdir -p $(BUILD)-fuzz/corpus/media
	QT_QPA_PLATFORM=offscreen ./$(BUILD)-fuzz/media_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 \
	  -rss_limit_mb=2048 -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/media fuzz/corpus/media
	mkdir -p $(BUILD)-fuzz/corpus/macros
	./$(BUILD)-fuzz/macro_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=16384 -timeout=10 \
	  -artifact_prefix=$(BUILD)-fuzz/crashes/ $(BUILD)-fuzz/corpus/macros tests/fixtures/macros

clean:
	rm -rf $(BUILD)
