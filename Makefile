# Two entry points: `make run` and `make test`. Both install what is missing first.
JOBS     ?= $(shell nproc)
BUILD    ?= build
GEN      := -G Ninja
CMAKE    := cmake
SRC      := $(CURDIR)

.PHONY: run test deps build stage test-unit test-asan test-tsan test-fuzz clean

deps:
	bash scripts/install-deps

build: deps
	$(CMAKE) -S $(SRC) -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# The program folder is the executable's folder, with data/ staged beside it.
stage: build
	cp -a data/. $(BUILD)/src/

run: stage
	$(BUILD)/src/velmet

# The plain build's tests run last, so the run ends with their summary.
test: build stage
	$(MAKE) test-asan test-tsan test-fuzz test-unit

test-unit:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Framework and reader tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	$(CMAKE) -S $(SRC) -B $(BUILD)-asan $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DVELMET_SANITIZE=address,undefined -DVELMET_APP=OFF -DVELMET_BENCH=OFF
	$(CMAKE) --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && LSAN_OPTIONS=suppressions=$(SRC)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)

# Threaded tests (suites named *Thread*) under ThreadSanitizer.
test-tsan:
	$(CMAKE) -S $(SRC) -B $(BUILD)-tsan $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DVELMET_SANITIZE=thread -DVELMET_APP=OFF -DVELMET_BENCH=OFF
	$(CMAKE) --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && ctest --output-on-failure -j $(JOBS) --no-tests=ignore

# Each libFuzzer target over its corpus, then a short bounded run on a scratch copy.
test-fuzz:
	CC=clang CXX=clang++ $(CMAKE) -S $(SRC) -B $(BUILD)-fuzz $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DVELMET_FUZZ=ON -DVELMET_APP=OFF -DVELMET_BENCH=OFF -DVELMET_TESTS=ON
	$(CMAKE) --build $(BUILD)-fuzz -j $(JOBS)
	bash scripts/run-fuzzers $(BUILD)-fuzz

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan $(BUILD)-fuzz
