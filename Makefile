# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
# The trees of these commands compile the libraries' and each test program's files in batches
# (see LwTargets.cmake), and CTest runs eight suites in one process (a test program's start-up
# and, under the sanitizers, its exit cost more than most suites).
TREE_FLAGS = -DLW_UNITY_TESTS=ON -DLW_UNITY_SOURCES=ON -DLW_SUITES_PER_TEST=8
# ccache may reuse results across checkouts in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: deps configure build install-data run hilfe test build-asan test-asan build-tsan test-tsan bench format clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(TREE_FLAGS) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Puts the shipped data (databases, default screens, start lights) into the data folder,
# only where it is missing there.
install-data: build
	$(BUILD)/lapwerk-install-data

run: install-data
	$(BUILD)/lapwerk

# The help documents (F1): the pages of docs/hilfe as PDFs in data/Programmordner/Doku, which
# install-data puts beside the program. Run after a page changed; a test finds stale PDFs.
hilfe: build
	$(BUILD)/lapwerk-hilfe-pdf docs/hilfe data/Programmordner/Doku

# One test more in flight than there are cores: the longest suites spend most of their time
# waiting on real time (races on the wall clock, the window manager's answers, a silent line's
# read time-out) with the processor idle, and the extra test fills those waits. On two busy
# cores the plain pass's tests took 534 s instead of 738 s.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS) --timeout 600

# The sanitizer trees build only the test programs, at -O1 with line tables (enough for the
# reports' stacks, far cheaper to compile than full debug information). Clang compiles them:
# an instrumented file takes it about two thirds of GCC's time, and the code is checked by a
# second compiler; the program itself is built with GCC above.
SAN_CC  ?= clang
SAN_CXX ?= clang++
SAN_FLAGS = -G Ninja -DCMAKE_C_COMPILER=$(SAN_CC) -DCMAKE_CXX_COMPILER=$(SAN_CXX) \
	-DLW_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer. Known false reports
# of Qt's own code are suppressed in .ci/ubsan.supp and .ci/lsan.supp (a reason for each line).
# The test code itself is compiled at -O0 here (Clang optimising instrumented test bodies was
# most of this tree's build; LwTargets.cmake).
ASAN_BUILD ?= build-asan
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(SAN_FLAGS) $(TREE_FLAGS) $(CMAKE_FLAGS) -DLW_SANITIZE=address,undefined -DLW_THREAD_TESTS_ONLY=OFF -DLW_TEST_OPT_LEVEL=-O0
	cmake --build $(ASAN_BUILD) --target lw_tests -j $(JOBS)

test-asan: build-asan
	UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$(CURDIR)/.ci/ubsan.supp" \
	LSAN_OPTIONS="suppressions=$(CURDIR)/.ci/lsan.supp" \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(TEST_JOBS) --timeout 600

# Test suites whose name ends in "Threads" run again under ThreadSanitizer, a process per suite;
# this tree builds only the test files that hold them. Reports that come from Qt's uninstrumented
# queued calls are suppressed in .ci/tsan.supp (a reason for each line).
TSAN_BUILD ?= build-tsan
build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(SAN_FLAGS) $(TREE_FLAGS) $(CMAKE_FLAGS) -DLW_SANITIZE=thread -DLW_THREAD_TESTS_ONLY=ON -DLW_SUITES_PER_TEST=1
	cmake --build $(TSAN_BUILD) --target lw_tests -j $(JOBS)

test-tsan: build-tsan
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/.ci/tsan.supp" ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(TEST_JOBS) -R 'Threads$$'

bench: build
	for b in $(BUILD)/bench_*; do $$b --benchmark_min_time=0.2; done

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
