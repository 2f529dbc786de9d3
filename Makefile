# Two commands matter: `make run` builds everything and starts ferrox in build/release/run (the folder
# that holds the monitor and the examples); `make test` builds and runs every test, once as a normal
# optimised build and once under AddressSanitizer and UndefinedBehaviorSanitizer.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
SANITIZE := build/asan

# ccache, where the machine has it, keeps a rebuild of unchanged files short; paths are taken relative
# to this folder, so that two clones of the project share what was compiled.
LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

FUZZ := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all run test test-release test-sanitize test-editors bench fuzz format clean web bench-web vscode

all: $(RELEASE)/Makefile
	cmake --build $(RELEASE) -j $(JOBS)

$(RELEASE)/Makefile:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(LAUNCHER)

$(SANITIZE)/Makefile:
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DFERROX_SANITIZE=ON $(LAUNCHER)

run: all
	cd $(RELEASE)/run && ../ferrox

test: test-release test-sanitize

test-release: $(RELEASE)/Makefile tests/debugadapter/dapclient/node_modules/.package-lock.json
	cmake --build $(RELEASE) -j $(JOBS)
	$(MAKE) web
	cd $(RELEASE) && ctest -j $(JOBS) --output-on-failure --no-tests=error -LE code_server

test-sanitize: $(SANITIZE)/Makefile
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest -j $(JOBS) --output-on-failure --no-tests=error -LE code_server

# `make test-editors`: the debugger and the language client in VS Code itself, code-server in headless
# Chromium with the .vsix of make vscode. Apart from make test for its cost: code-server's install (npm ci
# from the lock file of tests/debugadapter/editors/code-server/, about 300 MB and one to two minutes, once)
# and 20 to 40 s a run for each test.
CODE_SERVER := build/code-server

test-editors: all vscode
	tests/debugadapter/editors/code-server/install.sh $(CODE_SERVER)
	cd $(RELEASE) && ctest --output-on-failure --no-tests=error -L code_server

bench: all
	$(RELEASE)/ferrox-bench
	cd $(RELEASE)/run && ../ferrox-board-bench
	if [ -x $(RELEASE)/ferrox-program-bench ]; then $(RELEASE)/ferrox-program-bench; fi
	if [ -x $(RELEASE)/ferrox-trace-bench ]; then $(RELEASE)/ferrox-trace-bench; fi
	if [ -x $(RELEASE)/ferrox-grade-bench ]; then $(RELEASE)/ferrox-grade-bench; fi
	if [ -x $(RELEASE)/ferrox-langserver-bench ]; then $(RELEASE)/ferrox-langserver-bench; fi
	if [ -x $(RELEASE)/ferrox-debugger-bench ]; then $(RELEASE)/ferrox-debugger-bench; fi
	if [ -x $(RELEASE)/ferrox-dap-bench ]; then $(RELEASE)/ferrox-dap-bench; fi

# Each fuzz target for FUZZ_SECONDS seconds with libFuzzer, starting from a copy of its seed corpus.
fuzz:
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DFERROX_FUZZ=ON -DFERROX_TESTS=OFF \
	  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF
	cmake --build $(FUZZ) -j $(JOBS)
	for target in $(FUZZ)/*_fuzz; do \
	  name=$$(basename $$target _fuzz); mkdir -p $(FUZZ)/corpus/$$name; \
	  cp -n tests/fuzz/corpus/$${name#switched_}/* $(FUZZ)/corpus/$$name/ 2>/dev/null || true; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(FUZZ)/corpus/$$name || exit 1; \
	done

# `make web` builds build/web/: the page (index.html, ferrox.js, ferrox.css) with the simulator, the
# assembler and the trace tool built for WebAssembly by emscripten into ferrox.js, to open from the disk
# or put on any static host. The monitor image comes from the release build's run folder.
WASM := build/wasm
WEB := build/web
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

web: $(RELEASE)/Makefile $(WASM)/Makefile web/node_modules/.package-lock.json
	cmake --build $(RELEASE) --target run_folder -j $(JOBS)
	$(EMSCRIPTEN_ENV) cmake --build $(WASM) --target ferrox-web -j $(JOBS)
	node web/build_page.mjs $(WASM)/ferrox-web.js $(RELEASE)/run/kernrom.obj $(WEB)

# make bench's mix in headless Chromium and natively, in the same sitting, and their ratio.
bench-web: all web
	node web/bench.mjs $(WEB)/index.html $(RELEASE)/ferrox-program-bench

# `make vscode` packs the VS Code extension (editors/vscode/) into build/vscode/ferrox-6809.vsix, offline:
# the grammar written from the instruction table, the language client bundled from the npm packages of
# editors/vscode/package-lock.json.
VSCODE := build/vscode

vscode: $(RELEASE)/Makefile editors/vscode/node_modules/.package-lock.json
	cmake --build $(RELEASE) --target ferrox-vscode-grammar -j $(JOBS)
	mkdir -p $(VSCODE)
	$(RELEASE)/ferrox-vscode-grammar $(VSCODE)/ferrox6809.tmLanguage.json
	node editors/vscode/build.mjs $(VSCODE)/ferrox6809.tmLanguage.json $(VSCODE)/extension $(VSCODE)/ferrox-6809.vsix

editors/vscode/node_modules/.package-lock.json: editors/vscode/package-lock.json
	cd editors/vscode && npm ci --no-audit --no-fund

$(WASM)/Makefile:
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WASM) -DCMAKE_BUILD_TYPE=Release -DFERROX_TESTS=OFF

web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --no-audit --no-fund

# Microsoft's DAP test client, for the test of ferrox --dap.
tests/debugadapter/dapclient/node_modules/.package-lock.json: tests/debugadapter/dapclient/package-lock.json
	cd tests/debugadapter/dapclient && npm ci --no-audit --no-fund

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
