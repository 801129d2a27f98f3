# Thin wrapper over CMake. `make play` builds and starts the game, `make test` runs every test
# in a normal and in an ASan+UBSan build, `make package` leaves the Debian package in build/.
# Here warnings are errors (VORLAN_WERROR); a packager's own cmake line leaves them warnings.
JOBS ?= $(shell nproc)
# Many tests wait on real-time sound output: run twice as many at once as there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))

.PHONY: deps build build-asan play test test-normal test-asan package bench clean format format-check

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
	cd build-asan && ctest --output-on-failure -j$(TEST_JOBS) -LE '^(play|package|scripts)$$'

# Every phase runs even when one before it failed, and all are reported at the end: a failed
# normal build must not hide what the sanitizer build says. Fails if any phase failed.
test: deps
	@results=""; failed=0; \
	for phase in format-check test-normal test-asan; do \
	  if $(MAKE) --no-print-directory $$phase; then results="$$results\n  $$phase: passed"; \
	  else results="$$results\n  $$phase: FAILED"; failed=1; fi; \
	done; \
	printf "make test:$$results\n"; \
	exit $$failed

# The package installs into /usr: the build is configured for that prefix, so the folders the
# game knows (its music, the "installed" test for the score file) are the package's.
package: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAN_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build -j$(JOBS) --target Vorlan vorlan-lib vorlan-score vorlan_generated
	cd build && cpack -G DEB

bench: build
	cd build && for b in bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	scripts/format

# Fails on any file that clang-format would change (CI runs it as part of `make test`). Works in
# a copy without git: the script finds the files itself.
format-check: deps
	scripts/format --check

clean:
	rm -rf build build-asan
