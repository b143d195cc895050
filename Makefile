# Two entry points: `make run` and `make test`. Both install what is missing first.
JOBS     ?= $(shell nproc)
BUILD    ?= build
GEN      := -G Ninja
CMAKE    := cmake
SRC      := $(CURDIR)
# Build trees in other folders (or clones) share the compiler cache: paths under the checkout's
# parent are taken relative, and the build folder is left out of the hash (the objects carry
# debug line tables, which would otherwise tie each to the folder it was built in).
export CCACHE_BASEDIR ?= $(abspath $(SRC)/..)
export CCACHE_NOHASHDIR ?= true

# The test tree: clang, AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer coverage, so
# one compile serves every test, the program the end-to-end tests start, and the fuzz targets.
CHECK    ?= $(BUILD)-asan
TSAN     ?= $(BUILD)-tsan
CHECK_FLAGS := -O1 -gline-tables-only
# The test programs' own code (and the benchmarks, which the test tree only compiles) without
# optimisation: it is half the tree's compile time at -O1, and the tests' time is spent in the
# program's code, which keeps CHECK_FLAGS (the desktop tests' harness too).
CHECK_TEST_CODE_FLAGS := -O0
# The TSan tree (gcc) keeps line tables only: its reports still name file and line.
TSAN_FLAGS := -g1
# UNITY=ON compiles a test tree's sources in batches (cmake/Velmet.cmake, VELMET_UNITY): a fresh
# clone's trees are built once, and a batch reads the Qt and standard headers once for all its
# files. Both trees are built in batches (each has passed its tests so); UNITY=OFF builds the
# ASan tree one object a file, as a developer's own tree does.
UNITY      ?= ON
TSAN_UNITY ?= ON

.PHONY: run test deps build stage bench test-check test-tsan test-unit test-fuzz clean

deps:
	bash scripts/install-deps

# The program alone, optimised; tests and benchmarks are not built here.
build: deps
	$(CMAKE) -S $(SRC) -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target velmet

# The program folder is the executable's folder, with data/ staged beside it.
stage: build
	cp -a data/. $(BUILD)/src/

run: stage
	$(BUILD)/src/velmet

# Benchmarks measure the optimised build.
bench: deps
	$(CMAKE) -S $(SRC) -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	for b in $(BUILD)/tests/bench_*; do "$$b"; done

# The threaded suites under ThreadSanitizer first, then the fuzz targets, and every test last,
# so the run ends with the test summary.
test: deps
	$(MAKE) test-tsan test-check

test-check:
	CC=clang CXX=clang++ $(CMAKE) -S $(SRC) -B $(CHECK) $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_C_FLAGS_DEBUG=$(CHECK_FLAGS)" "-DCMAKE_CXX_FLAGS_DEBUG=$(CHECK_FLAGS)" \
	  -DVELMET_FUZZ=ON -DVELMET_UNITY=$(UNITY) "-DVELMET_TEST_CODE_FLAGS=$(CHECK_TEST_CODE_FLAGS)"
	$(CMAKE) --build $(CHECK) -j $(JOBS)
	cp -a data/. $(CHECK)/src/
	$(MAKE) test-fuzz test-unit

# Up to JOBS fuzz targets at once, each for its full FUZZ_SECONDS.
test-fuzz:
	JOBS=$(JOBS) bash scripts/run-fuzzers $(CHECK)

# CTest runs each test suite as one process (cmake/VelmetSuites.cmake), and the suites that start
# the real program no more at once than the build's VELMET_PROGRAM_SLOTS.
test-unit:
	cd $(CHECK) && LSAN_OPTIONS=suppressions=$(SRC)/tests/lsan.supp ctest --output-on-failure -j $(JOBS) --timeout 600

# Threaded suites (names with "Thread") under ThreadSanitizer; built with gcc, so the program
# compiles with both compilers. Only the test programs holding such suites and what they link
# are built (velmet_tests), not the program itself nor the helper programs. GLib's slice
# allocator hands blocks between threads under its own futex locks, which ThreadSanitizer cannot
# see (a block one thread's magazine made, cleared by another, is reported as a race): GLib is
# told to take its blocks from malloc instead. GLib reads the setting when it is loaded, so it
# goes in the environment, not in the test program.
test-tsan:
	$(CMAKE) -S $(SRC) -B $(TSAN) $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_C_FLAGS_DEBUG=$(TSAN_FLAGS)" "-DCMAKE_CXX_FLAGS_DEBUG=$(TSAN_FLAGS)" \
	  -DVELMET_SANITIZE=thread -DVELMET_BENCH=OFF -DVELMET_TOOLS=OFF -DVELMET_UNITY=$(TSAN_UNITY)
	$(CMAKE) --build $(TSAN) -j $(JOBS) --target velmet_tests
	cd $(TSAN) && G_SLICE=always-malloc ctest --output-on-failure -j $(JOBS) --no-tests=ignore --timeout 600

clean:
	rm -rf $(BUILD) $(CHECK) $(TSAN) $(BUILD)-fuzz
