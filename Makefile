# The two commands of a fresh machine: `make run` plays, `make test` checks.
JOBS ?= $(shell nproc)

.PHONY: setup build run test asan fuzz bench clean

setup:
	@bash tools/setup.sh

build: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/pasture

test: build
	ctest --preset release -j $(JOBS)

asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target pasture_unit_tests pasture_durability_tests pasture-lab
	ctest --preset asan -j $(JOBS)

# libFuzzer harnesses (clang): each runs FUZZ_SECONDS (default 60).
fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash tools/fuzz/run.sh

bench: build
	./build/release/bench/pasture_bench

clean:
	rm -rf build
