# Thin wrapper over CMake. `make play` builds and starts the game, `make test` runs every test
# in a normal and in an ASan+UBSan build. Here warnings are errors (VORLAN_WERROR); a packager's
# own cmake line leaves them warnings.
JOBS ?= $(shell nproc)
# Many tests wait on real-time sound output: run twice as many at once as there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))

.PHONY: deps build build-asan play test test-normal test-asan bench clean format

deps:
	scripts/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAN_WERROR=ON
	cmake --build build -j$(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORLAN_SANITIZE=ON -DVORLAN_WERROR=ON
	cmake --build build-asan -j$(JOBS)

play: build
	cd build && ./Vorlan

test-normal: build
	cd build && ctest --output-on-failure -j$(TEST_JOBS)

test-asan: build-asan
	cd build-asan && ctest --output-on-failure -j$(TEST_JOBS) -LE '^play$$'

test: test-normal test-asan

bench: build
	cd build && for b in bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan
