# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
# ccache may reuse results across checkouts in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: deps configure build install-data run test test-tsan bench format clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Puts the shipped data (databases, default screens, start lights) into the data folder,
# only where it is missing there.
install-data: build
	$(BUILD)/lapwerk-install-data

run: install-data
	$(BUILD)/lapwerk

# The sanitizer trees build at -O1 with line tables (enough for the reports' stacks, far
# cheaper to compile than full debug information).
SAN_FLAGS = -G Ninja -DLW_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

# Every test runs under AddressSanitizer and UndefinedBehaviorSanitizer, in a tree of its own
# (the program of `make run` stays an optimised build without them). The tree builds every
# target, so the program, its tools and the benchmarks are compiled here too. Known false
# reports of Qt's own code are suppressed in .ci/ubsan.supp and .ci/lsan.supp (a reason for
# each line).
TEST_BUILD ?= build-test
test: deps
	cmake -S . -B $(TEST_BUILD) $(SAN_FLAGS) $(CMAKE_FLAGS) -DLW_BUILD_BENCH=ON \
		-DLW_SANITIZE=address,undefined -DLW_THREAD_TESTS_ONLY=OFF
	cmake --build $(TEST_BUILD) -j $(JOBS)
	UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$(CURDIR)/.ci/ubsan.supp" \
	LSAN_OPTIONS="suppressions=$(CURDIR)/.ci/lsan.supp" \
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS) --timeout 600

# Test suites whose name ends in "Threads" run again under ThreadSanitizer; this tree builds
# only the files that hold them, without widgets. Reports that come from Qt's uninstrumented
# queued calls are suppressed in .ci/tsan.supp (a reason for each line).
TSAN_BUILD ?= build-tsan
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(SAN_FLAGS) $(CMAKE_FLAGS) -DLW_SANITIZE=thread -DLW_THREAD_TESTS_ONLY=ON
	cmake --build $(TSAN_BUILD) --target lw_tests -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/.ci/tsan.supp" ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R 'Threads\.'

bench: build
	for b in $(BUILD)/bench_*; do $$b --benchmark_min_time=0.2; done

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
