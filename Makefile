# Palimora: every target installs what it needs first, so each works on a fresh Debian 12 machine.

JOBS        ?= $(shell nproc)
BUILD       ?= build
ASAN_BUILD  ?= build-asan
TSAN_BUILD  ?= build-tsan
CMAKE_FLAGS ?=
ARTEFACTS    = $(BUILD)/plugin/Palimora_artefacts/Release
VERSION     := $(shell sed -n 's/^project.Palimora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB          = $(BUILD)/palimora_$(VERSION)_$(shell dpkg --print-architecture).deb
SETUP_EXE    = build-windows/Palimora-$(VERSION)-setup.exe

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps build test test-release test-asan test-tsan test-fuzz fuzz demo install \
        screenshot art-preview windows test-windows clean soak test-format format
.PHONY: test-deps package test-package windows-installer render-tools asan-configure

all: build

# What building and the demo need; the tools the tests run come with them (test-deps).
deps:
	tools/install-deps.sh build render

test-deps:
	tools/install-deps.sh test host

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# Every stage in turn, each with when it started and how long it took.
TEST_STAGES = test-format test-release test-package test-asan test-tsan test-fuzz
test:
	@for stage in $(TEST_STAGES); do tools/timed-stage.sh $$stage $(MAKE) --no-print-directory $$stage || exit 1; done

# Every C++ source of ours as .clang-format lays it out; `make format` rewrites them.
FORMATTED = git ls-files '*.cpp' '*.h' ':!plugin/vst2-interface'
test-format: test-deps
	$(FORMATTED) | xargs clang-format --dry-run -Werror

format: test-deps
	$(FORMATTED) | xargs clang-format -i

test-release: build test-deps
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The unit suites again with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer over our code
# and JUCE's; any report fails the stage, except the third-party ones listed in tests/sanitizers/.
# The build is clang's and instrumented for libFuzzer too, so the fuzzing stage compiles nothing new.
SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp

# Configured on every use, as the other stages are; a folder left from the older GCC set-up keeps its
# compiler in its cache whatever CC says, so that cache is started afresh.
asan-configure: deps test-deps
	@if [ -f $(ASAN_BUILD)/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$$' $(ASAN_BUILD)/CMakeCache.txt; then \
	    echo "$(ASAN_BUILD) was configured for another compiler: configuring it afresh"; \
	    rm -rf $(ASAN_BUILD)/CMakeCache.txt $(ASAN_BUILD)/CMakeFiles; fi
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALIMORA_FORMATS=VST \
	    "-DPALIMORA_SANITIZE=address;undefined;fuzzer" $(CMAKE_FLAGS)

test-asan: asan-configure
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target palimora_tests palimora_engine_tests palimora_window_tests \
	    palimora_planted_faults
	cd $(ASAN_BUILD) && $(SANITIZER_OPTIONS) ctest --output-on-failure -j$(JOBS) -L unit

# The race stage exercises the audio and state code: built without the window, it compiles no
# picture and only the framework modules the processor needs.
test-tsan: deps test-deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALIMORA_FORMATS=VST \
	    -DPALIMORA_SANITIZE=thread -DPALIMORA_WINDOW=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target palimora_concurrency_tests
	cd $(TSAN_BUILD) && ctest --output-on-failure -L concurrency

# A bounded fuzzing run over the saved-state reader, on the sanitizer stage's objects.
test-fuzz: asan-configure
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target palimora_state_fuzzer
	cd $(ASAN_BUILD) && $(SANITIZER_OPTIONS) ctest --output-on-failure -L fuzz

# A long fuzzing session over the saved-state reader; FUZZ_SECONDS sets its length.
FUZZ_SECONDS ?= 600
fuzz: asan-configure
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target palimora_state_fuzzer
	mkdir -p $(ASAN_BUILD)/corpus
	$(SANITIZER_OPTIONS) $(ASAN_BUILD)/tests/fuzz/palimora_state_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -dict=tests/fuzz/state.dict $(ASAN_BUILD)/corpus tests/fuzz/corpus

# The VST 2 binary under random host abuse at length, with a fresh seed each run unless SOAK_SEED is
# given; the program prints the seed, so a failing run can be repeated.
SOAK_SECONDS ?= 600
SOAK_SEED    ?= $$(date +%s)
soak: build
	SOAK_SECONDS=$(SOAK_SECONDS) SOAK_SEED=$(SOAK_SEED) $(BUILD)/tests/host/palimora_vst2_soak $(ARTEFACTS)/VST/Palimora.so

demo: build
	tools/demo.sh $(BUILD)

# The Debian package of the Release build, and its test: installed into a scratch root, run in
# hosts from there, removed; then installed by apt into a minimal Debian 12 and run there.
package: build
	tools/install-deps.sh package
	packaging/deb/make-deb.sh $(BUILD)

test-package: package test-deps
	tests/package/deb-test.sh $(DEB)

install: build
	mkdir -p $(HOME)/.vst $(HOME)/.vst3 $(HOME)/.lv2
	cp $(ARTEFACTS)/VST/*.so $(HOME)/.vst/
	cp -r $(ARTEFACTS)/VST3/Palimora.vst3 $(HOME)/.vst3/
	cp -r $(ARTEFACTS)/LV2/Palimora.lv2 $(HOME)/.lv2/
	@echo "installed into $(HOME)/.vst, $(HOME)/.vst3 and $(HOME)/.lv2"

screenshot: build
	$(BUILD)/tools/palimora-screenshot docs/palimora-window.png
	$(BUILD)/tools/palimora-screenshot --scale 2 docs/palimora-window-200.png

art-preview: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target palimora_art_preview

windows:
	tools/install-deps.sh windows
	tools/windows/build.sh

windows-installer: windows
	tools/install-deps.sh installer
	packaging/windows/make-installer.sh build-windows

# The Linux programs whose renders the Windows VST3 must reproduce.
render-tools: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS) --target palimora-render palimora-demo-input

test-windows: windows windows-installer render-tools
	tools/windows/test.sh $(BUILD) $(SETUP_EXE)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-windows
