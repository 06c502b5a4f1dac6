# The two everyday commands are `make run` and `make test`; both install what
# is missing first. The rest wrap the CMake presets.
PRESET ?= default
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps configure build test asan tsan bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

bench: build
	@for b in build/$(PRESET)/bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

clean:
	rm -rf build
