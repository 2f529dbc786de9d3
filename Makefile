# Two commands matter: `make run` builds everything and starts ferrox in build/release/run (the folder
# that holds the monitor and the examples); `make test` builds and runs every test, once as a normal
# optimised build and once under AddressSanitizer and UndefinedBehaviorSanitizer.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/asan

FUZZ := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all run test test-release test-sanitize bench fuzz format clean

all: $(RELEASE)/Makefile
	cmake --build $(RELEASE) -j $(JOBS)

$(RELEASE)/Makefile:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release

$(SANITIZE)/Makefile:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DFERROX_SANITIZE=ON

run: all
	cd $(RELEASE)/run && ../ferrox

test: test-release test-sanitize

test-release: $(RELEASE)/Makefile
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure --no-tests=error

test-sanitize: $(SANITIZE)/Makefile
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure --no-tests=error

bench: all
	$(RELEASE)/ferrox-bench
	cd $(RELEASE)/run && ../ferrox-board-bench
	if [ -x $(RELEASE)/ferrox-program-bench ]; then $(RELEASE)/ferrox-program-bench; fi
	if [ -x $(RELEASE)/ferrox-trace-bench ]; then $(RELEASE)/ferrox-trace-bench; fi
	if [ -x $(RELEASE)/ferrox-grade-bench ]; then $(RELEASE)/ferrox-grade-bench; fi

# Each fuzz target for FUZZ_SECONDS seconds with libFuzzer, starting from a copy of its seed corpus.
fuzz:
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DFERROX_FUZZ=ON -DFERROX_TESTS=OFF \
	  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF
	cmake --build $(FUZZ) -j $(JOBS)
	for target in $(FUZZ)/*_fuzz; do \
	  name=$$(basename $$target _fuzz); mkdir -p $(FUZZ)/corpus/$$name; \
	  cp -n tests/fuzz/corpus/$$name/* $(FUZZ)/corpus/$$name/ 2>/dev/null || true; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(FUZZ)/corpus/$$name || exit 1; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build

# `make install` puts the programs in PREFIX/bin, the monitor, board.inc and the examples in
# PREFIX/share/ferrox and the manual pages in PREFIX/share/man/man1 (DESTDIR is honoured for staged
# installs); `make package` builds a Debian package in build/release with CPack.
PREFIX ?= /usr/local

.PHONY: install package

install:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RELEASE) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE)

package: all
	cd $(RELEASE) && cpack -G DEB
