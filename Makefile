# SPDX-License-Identifier: MIT
# The two everyday commands are `make run` and `make test`; both install what
# is missing first (`make run` only what playing needs). The rest wrap the
# CMake presets.
PRESET ?= default
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
# A failing build in a filtered pipe still fails the target.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c

.PHONY: deps deps-test configure configure-test build test run package deb asan tsan bench performance fuzz clean

deps:
	@scripts/install-deps

deps-test:
	@scripts/install-deps test

# `make run` leaves the tests and benchmarks to whoever has their packages;
# everything else builds them, and fails where their packages are missing.
configure: deps
	@cmake --preset $(PRESET) >/dev/null

configure-test: deps-test
	@cmake --preset $(PRESET) -DZARNOK_TESTS=ON >/dev/null

build: configure-test
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# On a built tree this prints nothing before the game starts: make's folder
# changes and the lines of targets already up to date are left out; what is
# compiled, and every warning and error, still shows.
QUIET_BUILD = grep --line-buffered -v -E '^(make\[[0-9]+\]: (Entering|Leaving) directory|\[ *[0-9]+%\] (Built target|Automatic MOC and UIC for target) )' || true
run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target zarnok -- --no-print-directory 2>&1 | { $(QUIET_BUILD); }
	@build/$(PRESET)/bin/zarnok

# The Debian package, build/$(PRESET)/zarnok_<version>_<arch>.deb, checked
# by lintian (an error or a warning, pedantic and experimental ones included,
# fails the target; the rest is shown).
LINTIAN = lintian --pedantic --display-experimental --display-info --fail-on error,warning
package: build
	@cd build/$(PRESET) && cpack -G DEB
	@$(LINTIAN) build/$(PRESET)/zarnok_*.deb

# The source package and the package as Debian builds them from debian/
# (dpkg-buildpackage, from a copy of the committed tree in build/debian/src),
# both checked by lintian, and the package compared with the one `make
# package` makes: the same files, the same fields. The tests run at build
# time unless DEB_BUILD_OPTIONS holds nocheck
# (`make deb DEB_BUILD_OPTIONS=nocheck`).
deb: package
	@rm -rf build/debian && mkdir -p build/debian/src
	@git ls-files -z | xargs -0 cp --parents -t build/debian/src
	@cd build/debian/src && dpkg-buildpackage -us -uc
	@$(LINTIAN) build/debian/zarnok_*.dsc build/debian/zarnok_*.deb
	@python3 tests/install/compare_packages.py build/debian/zarnok_*_*.deb build/$(PRESET)/zarnok_*.deb

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# The timer library and component race a thread of their own, and the sound
# mixer hands over between the game and the audio callback; only they are
# built and run under ThreadSanitizer (Qt itself is not built for it).
TSAN_TESTS = test_system test_chronome test_chronome_table test_chronomer test_chronomer_stress test_audio_mixer
tsan: deps-test
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TESTS)
	@ctest --preset tsan -L 'timer|threads' -j $(JOBS)

# The README's screenshot, taken by the end-to-end test from a game in play.
.PHONY: screenshot
screenshot: build
	@PRESET=$(PRESET) scripts/update-screenshot

# Every benchmark, then what the program costs the machine in play, paused
# and minimised on a private X server (tools/idle_cost.py; skipped without
# Xvfb, openbox and xdotool). How long a key takes to reach the screen is
# tools/latency.py's.
bench: build
	@for b in build/$(PRESET)/bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done
	@python3 tools/idle_cost.py --program build/$(PRESET)/bin/zarnok; rc=$$?; [ $$rc = 0 ] || [ $$rc = 77 ]

# The frame, sprite and timer benchmarks' results as docs/performance.png and
# the tables in docs/performance.md (about two minutes).
performance: configure-test
	@cmake --build --preset $(PRESET) -j $(JOBS) --target bench_frame bench_sprites bench_timer
	@build/$(PRESET)/bin/bench_frame --benchmark_out=build/$(PRESET)/performance.json --benchmark_out_format=json
	@build/$(PRESET)/bin/bench_sprites --benchmark_out=build/$(PRESET)/sprites.json --benchmark_out_format=json
	@build/$(PRESET)/bin/bench_timer --ticks=250 --benchmark_out=build/$(PRESET)/ticks.json --benchmark_out_format=json
	@python3 tools/plot_performance.py build/$(PRESET)/performance.json docs/performance.png docs/performance.md \
	  build/$(PRESET)/sprites.json build/$(PRESET)/ticks.json

# The computer pilot's levels over 100 seeded headless games each, as the
# table in docs/pilot.md (about a minute).
.PHONY: pilot-table
pilot-table: configure-test
	@cmake --build --preset $(PRESET) -j $(JOBS) --target pilot_table
	@QT_QPA_PLATFORM=offscreen build/$(PRESET)/bin/pilot_table 100 docs/pilot.md

# The libFuzzer targets (clang), all at once for FUZZ_SECONDS; see fuzz/run-fuzzers.
FUZZ_SECONDS ?= 60
fuzz: deps-test
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) fuzz/run-fuzzers

clean:
	rm -rf build
