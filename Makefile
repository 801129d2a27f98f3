# Thin wrapper over CMake. `make play` builds and starts the game, `make test` runs every test
# in a normal and in an ASan+UBSan build.
JOBS ?= $(shell nproc)
# Many tests wait on real-time sound output: run twice as many at once as there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))

.PHONY: deps build build-asan play test test-normal test-asan bench clean format format-check

deps:
	scripts/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORLAN_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)

play: build
	cd build && ./Vorlan

test-normal: build
	cd build && ctest --output-on-failure -j$(TEST_JOBS)

test-asan: build-asan
	cd build-asan && ctest --output-on-failure -j$(TEST_JOBS) -LE '^play$$'

test: format-check test-normal test-asan

bench: build
	cd build && for b in bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails on any file that clang-format would change (CI runs it as part of `make test`).
format-check: deps
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan
