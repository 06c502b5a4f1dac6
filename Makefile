# SPDX-License-Identifier: MIT
# The two everyday commands are `make run` and `make test`; both install what
# is missing first. The rest wrap the CMake presets.
PRESET ?= default
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps configure build test run package asan tsan bench performance fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target zarnok
	@build/$(PRESET)/bin/zarnok

# The Debian package, build/$(PRESET)/zarnok_<version>_<arch>.deb, checked
# by lintian (a lintian error fails the target; its warnings are shown).
package: build
	@cd build/$(PRESET) && cpack -G DEB
	@lintian --fail-on error build/$(PRESET)/zarnok_*.deb

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# The timer library and component race a thread of their own, and the sound
# mixer hands over between the game and the audio callback; only they are
# built and run under ThreadSanitizer (Qt itself is not built for it).
TSAN_TESTS = test_system test_chronome test_chronome_table test_chronomer test_chronomer_stress test_audio_mixer
tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TESTS)
	@ctest --preset tsan -L 'timer|threads' -j $(JOBS)

# The README's screenshot, taken by the end-to-end test from a game in play.
.PHONY: screenshot
screenshot: build
	@PRESET=$(PRESET) scripts/update-screenshot

bench: build
	@for b in build/$(PRESET)/bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The frame, sprite and timer benchmarks' results as docs/performance.png and
# the tables in docs/performance.md (about two minutes).
performance: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target bench_frame bench_sprites bench_timer
	@build/$(PRESET)/bin/bench_frame --benchmark_out=build/$(PRESET)/performance.json --benchmark_out_format=json
	@build/$(PRESET)/bin/bench_sprites --benchmark_out=build/$(PRESET)/sprites.json --benchmark_out_format=json
	@build/$(PRESET)/bin/bench_timer --ticks=250 --benchmark_out=build/$(PRESET)/ticks.json --benchmark_out_format=json
	@python3 tools/plot_performance.py build/$(PRESET)/performance.json docs/performance.png docs/performance.md \
	  build/$(PRESET)/sprites.json build/$(PRESET)/ticks.json

# The libFuzzer targets (clang), all at once for FUZZ_SECONDS; see fuzz/run-fuzzers.
FUZZ_SECONDS ?= 60
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) fuzz/run-fuzzers

clean:
	rm -rf build
