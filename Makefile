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

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

# Test suites whose name ends in "Threads" run again under ThreadSanitizer.
TSAN_BUILD ?= build-tsan
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DLW_SANITIZE=thread -DLW_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R 'Threads\.'

bench: build
	for b in $(BUILD)/bench_*; do $$b --benchmark_min_time=0.2; done

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
