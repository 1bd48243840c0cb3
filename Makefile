# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
# `make install` puts brindle below PREFIX, staged under DESTDIR when that is set.
PREFIX ?= /usr/local

.PHONY: all deps configure build run test test-sanitized fuzz bench clean format install package \
	web web-configure web-engine serve-web

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBRINDLE_TEST_HOOKS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/brindle

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The browser edition (emscripten): `make web` builds the static site in $(WEB_BUILD)/site,
# `make serve-web` serves it on http://127.0.0.1:8080 to try it, and `make web-engine` builds only
# the wasm engine's command line ($(WEB_BUILD)/brindle, under node) that the tests run.
WEB_BUILD ?= build-web
EMSDK_ENV = NODE_PATH=/usr/share/nodejs

web-configure: deps
	@test -f $(WEB_BUILD)/build.ninja || $(EMSDK_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release >/dev/null

web-engine: web-configure
	@$(EMSDK_ENV) cmake --build $(WEB_BUILD) --target brindle_node -j $(JOBS)

web: web-configure
	@$(EMSDK_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "Brindle on http://127.0.0.1:8080/"
	@python3 -m http.server 8080 --bind 127.0.0.1 -d $(WEB_BUILD)/site

# The Debian package, $(BUILD)/brindle_VERSION_ARCH.deb.
package: build
	@cd $(BUILD) && cpack -G DEB

# The whole suite again in a Debug build with AddressSanitizer and UBSan (its own folder; no window,
# no benchmarks). Leaks that fontconfig keeps until exit are suppressed, nothing else.
ASAN_BUILD ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitized: deps
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DBRINDLE_SANITIZE=ON -DBRINDLE_GUI=OFF -DBRINDLE_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# Coverage-guided fuzzing with libFuzzer (clang), outside `make test`: the program text through the
# tokenizer, parser and engine, the INI reader, the picture loaders, PLAY strings and the peer
# link's frames, each for FUZZ_SECONDS. Its own build folder; corpora and findings stay there
# (FUZZ_BUILD/fuzz). Pick targets with FUZZ_TARGETS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 90
FUZZ_TARGETS ?= engine ini image notes peer

fuzz: deps
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DBRINDLE_SANITIZE=ON \
		-DBRINDLE_LIBFUZZER=ON -DBRINDLE_GUI=OFF -DBRINDLE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix libfuzz_,$(FUZZ_TARGETS))
	@tests/fuzz/run_libfuzzer.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: build
	@bench/run.sh $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(WEB_BUILD)
