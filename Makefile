# The two everyday commands: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build

.PHONY: deps build run test bench format package

deps:
	@scripts/deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake --preset default

build: deps $(BUILD)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS)

# The app alone: the tests and benchmarks are built by their own targets.
run: deps $(BUILD)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS) --target vantel
	@scripts/run.sh $(BUILD)/vantel

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset default -j $(JOBS)

bench: deps $(BUILD)/CMakeCache.txt
	cmake --build --preset default -j $(JOBS) --target benchmarks
	@scripts/bench.sh $(BUILD)

package: build
	cd $(BUILD) && cpack

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i
