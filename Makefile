# SPDX-License-Identifier: GPL-2.0-or-later
# Thin wrapper over CMake. `make play` builds and starts the game, `make test` runs every test
# in a normal and in an ASan+UBSan build and checks the Debian package, `make package` builds
# that package as a distribution does (dpkg-buildpackage) and leaves it in build/deb/.
# Here warnings are errors (VORLAN_WERROR); the package build and a packager's own cmake line
# leave them warnings.
JOBS ?= $(shell nproc)
# Many tests wait on real-time sound output: run twice as many at once as there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))

.PHONY: deps build build-asan play test test-normal check-includes test-asan test-package package bench clean format format-check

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

# The tests of the installed tree run in test-package, against the package; the include check
# runs in a phase of its own.
test-normal: build
	cd build && ctest --output-on-failure -j$(TEST_JOBS) -LE '^(package|includes)$$'

# Every file includes the standard and POSIX headers of the names it uses (include-what-you-use
# over the normal build, scripts/check-includes). A phase of its own, so that CI runs it once,
# not in every release's root (docs/testing.md).
check-includes: build
	cd build && ctest --output-on-failure -L '^includes$$'

test-asan: build-asan
	cd build-asan && ctest --output-on-failure -j$(TEST_JOBS) -LE '^(play|package|scripts)$$'

# Every phase runs even when one before it failed, and all are reported at the end: a failed
# normal build must not hide what the sanitizer build says. Fails if any phase failed.
test: deps
	@results=""; failed=0; \
	for phase in format-check check-includes test-normal test-asan test-package; do \
	  if $(MAKE) --no-print-directory $$phase; then results="$$results\n  $$phase: passed"; \
	  else results="$$results\n  $$phase: FAILED"; failed=1; fi; \
	done; \
	printf "make test:$$results\n"; \
	exit $$failed

# The package dpkg-buildpackage makes: its contents, lintian, hardening-check, and the installed
# tree checked and played.
test-package: build package
	cd build && VORLAN_PACKAGE="$$(ls $(CURDIR)/build/deb/vorlan_*.deb)" \
		ctest --output-on-failure -j$(TEST_JOBS) -L '^package$$'

# dpkg-buildpackage -us -uc -b on a copy of the source (scripts/build-package); it installs
# nothing and names the build dependencies that are missing. MAINTAINER="Name <address>" puts a
# packager's own name in the Maintainer field. The build runs the tests that need no display
# (debian/rules), JOBS at once, as it compiles.
package:
	scripts/build-package build/deb -- -J$(JOBS)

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
