# Two commands matter: `make run` builds everything and starts ferrox in build/release/run (the folder
# that holds the monitor and the examples); `make test` builds and runs every test, once as a normal
# optimised build and once under AddressSanitizer and UndefinedBehaviorSanitizer.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/asan

.PHONY: all run test test-release test-sanitize bench format clean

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
	cd $(RELEASE) && ctest --output-on-failure

test-sanitize: $(SANITIZE)/Makefile
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure

bench: all
	$(RELEASE)/ferrox-bench
	cd $(RELEASE)/run && ../ferrox-board-bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
