# The two commands: `make run` starts the application, `make test` builds and runs every test.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
TSAN_DIR := build/tsan
BENCH_DIR := build/bench
# The two test trees build with clang: it compiles the test programs under AddressSanitizer and
# ThreadSanitizer about twice as fast as gcc does. The application itself (`make run`, `make bench`)
# builds with the system's default compiler.
CLANG := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
SANITIZER_TREE := -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=ON $(CLANG)
THREAD_CHECKER_TREE := -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_TSAN=ON -DKESTROVA_CHIPSDK_ONLY=ON $(CLANG)
# configure_clang_tree(dir, settings): CMake cannot change a tree's compiler in place (it drops the
# tree's settings), so a tree configured with another compiler is configured afresh.
define configure_clang_tree
	@if [ -f $(1)/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$$' $(1)/CMakeCache.txt; then \
	  rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; \
	fi
	@cmake -S . -B $(1) -G Ninja $(2) >/dev/null
endef
configure_sanitizer_tree = $(call configure_clang_tree,$(TEST_DIR),$(SANITIZER_TREE))

# One ccache shared by every checkout of the project on this machine (cmake/compile-launcher).
export CCACHE_MAXSIZE ?= 10G

.PHONY: run showcase test bench fuzz bootstrap build format format-check install package tsan-test clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  $(RELEASE_DIR)/src/app/kestrova; \
	else \
	  echo "No display: starting under xvfb-run"; \
	  xvfb-run -a -s "-screen 0 1600x1000x24" $(RELEASE_DIR)/src/app/kestrova; \
	fi

# The application over simulated devices (one of every product), with a side window that plugs
# and unplugs them; built in the test tree, never installed. ARGS replaces --all:
#   make showcase ARGS="--device Q17"      make showcase ARGS="--help"
# Without a display it runs under xvfb-run, unseen: only ARGS="--screenshots DIR ..." is of use there.
ARGS ?= --all
showcase: bootstrap
	$(configure_sanitizer_tree)
	@cmake --build $(TEST_DIR) -j $(JOBS) --target kestrova_showcase
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  ASAN_OPTIONS=detect_leaks=0 $(TEST_DIR)/tests/tools/showcase/kestrova_showcase $(ARGS); \
	else \
	  echo "No display: starting under xvfb-run (nothing is seen; --screenshots DIR photographs the pages)"; \
	  ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1600x1000x24" $(TEST_DIR)/tests/tools/showcase/kestrova_showcase $(ARGS); \
	fi

# Cold build of both trees (fresh clone of one commit, compiler cache off, 8 cores at 2.1 GHz, nothing
# else running), measured 2026-12-17:
#   sanitizer tree on gcc 12: 25 min wall (1497 s), 3 h 2 min CPU; thread-checker tree 3.6 min (217 s);
#   sanitizer tree on clang 14: 13.7 min wall (820 s), 1 h 29 min CPU; thread-checker tree 2.1 min (126 s,
#   measured 2026-12-18).
#   The whole of `make test` then takes about 20 min, its tests included (about 2.5 min).
#   Building the two trees side by side measured slower (the machine's caches and memory are shared).
#   First measured (full debug information, every test parsing its headers, with other builds beside
#   it): 65 min wall for 97% of the sanitizer tree.
# On two cores (`CCACHE_DISABLE=1 taskset -c 0,1 make test JOBS=2` on a fresh clone, every other process
# of the machine held to its other six cores): 77 min wall measured 2026-12-18 before the test programs
# shared a precompiled header (sanitizer tree 45 min, thread-checker tree 20 min, tests 12 min); 73 min
# (4376 s) after, with the other six cores busy the whole time (three builds and repeated runs of the
# whole suite beside it, load 30-40): sanitizer tree 31 min, thread-checker tree 23 min (then on gcc,
# which refused the shared header in 57 of its files for a macro they define and it lacks), tests
# 18 min. With the thread-checker tree on clang too, measured the same way (2026-12-18, the other six
# cores as busy, load 30-40): 63 min (3754 s): sanitizer tree 36 min, thread-checker tree 10 min,
# tests 16 min (15.6 min for the 260, the thread-checked 22 in 36 s). A warm compiler cache takes
# most of it away.
# Both test runs always run (a failure in the first does not hide the second's); `make test` fails
# when either fails. The thread-checker tree builds before the tests start: a build beside them
# would only load the machine while they run.
test: bootstrap
	$(configure_sanitizer_tree)
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@# The thread-checker tree: the chip SDK, the device layer below the windows and the tests of an upgrade's threads.
	@# The update engine's tool steps start processes (fork and exec) from a threaded test: die_after_fork=0 lets them.
	$(call configure_clang_tree,$(TSAN_DIR),$(THREAD_CHECKER_TREE))
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	@failed=0; \
	(cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)) || failed=1; \
	(cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS)) || failed=1; \
	exit $$failed

# Benchmarks log warnings and errors only (KESTROVA_LOG_LEVEL=info or debug shows more); the
# logger's own benchmark clears it, to measure the lines a user's run writes.
bench: bootstrap
	@# The stall benchmark runs the showcase, a program of the test tree.
	$(configure_sanitizer_tree)
	@cmake --build $(TEST_DIR) -j $(JOBS) --target kestrova_showcase
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BUILD_TESTS=OFF -DKESTROVA_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@for b in $$(find $(BENCH_DIR)/bench -type f -executable -name 'bench_*' | sort); do \
	  echo "== $$b"; QT_QPA_PLATFORM=offscreen KESTROVA_LOG_LEVEL=$${KESTROVA_LOG_LEVEL:-warn} $$b || exit 1; \
	done

# libFuzzer on every target under tests/fuzz/ (clang), FUZZ_SECONDS each (default 60); FUZZ_TARGETS
# picks some, FUZZ_JOBS runs that many at a time. Every target runs; the findings, each with its reproducer saved,
# are listed together at the end (tests/fuzz/README.md).
fuzz: bootstrap
	@FUZZ_SECONDS="$(FUZZ_SECONDS)" FUZZ_TARGETS="$(FUZZ_TARGETS)" FUZZ_JOBS="$(FUZZ_JOBS)" JOBS="$(JOBS)" scripts/fuzz

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails on any C++ file that differs from .clang-format; `make format` fixes them.
format-check: bootstrap
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# Installs into the prefix of the release tree (/usr/local unless configured otherwise; DESTDIR works):
# the binary and its backends module, the desktop entry, the icon, the AppStream metadata, the manual
# page, the licence and the udev rule (<prefix>/lib/udev/rules.d), then asks udev to read its rules again.
install: build
	@cmake --install $(RELEASE_DIR)
	@if [ -z "$(DESTDIR)" ]; then \
	  udevadm control --reload-rules 2>/dev/null && udevadm trigger 2>/dev/null || echo "udev not running: rules installed, reload them later"; \
	fi

# The Debian package of the release tree (prefix /usr), its dependencies found by dpkg-shlibdeps:
# build/release/packages/kestrova_<version>_<arch>.deb.
package: build
	@cd $(RELEASE_DIR) && cpack -G DEB
