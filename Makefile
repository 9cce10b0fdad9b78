# Set-up, build and test on Debian 12. `make run` and `make test` install
# whatever Debian packages are missing first.

JOBS    ?= $(shell nproc)
SUDO    := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
# -noreset: the server would otherwise start afresh each time its last client
# leaves, refusing the next test's connections while it does.
XVFB    := xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
CTEST   := ctest --output-on-failure --no-tests=error -j $(JOBS)
PACKAGES := build-essential cmake pkg-config libwxgtk3.2-dev libcairo2-dev xvfb xauth \
            libasound2-dev alsa-utils libliquid-dev libvolk2-dev libfftw3-dev \
            libgtest-dev libgmock-dev libbenchmark-dev imagemagick xdotool sox python3-numpy \
            libgtk-3-dev libx11-dev \
            pulseaudio pulseaudio-utils libasound2-plugins clang-14 libclang-rt-14-dev \
            nlohmann-json3-dev libsoapysdr-dev \
            soapyremote-server soapysdr-module-remote avahi-daemon dbus iproute2

SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
                 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp

.PHONY: all deps build run test test-plain test-asan test-tsan test-fuzz test-soak bench clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing packages:" $$missing; \
	    $(SUDO) apt-get update && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

# The program needs a display; without one, say how to give it a virtual one.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "No display to show the program on (neither DISPLAY nor WAYLAND_DISPLAY is set)."; \
	    echo "Run it on a virtual display with:"; \
	    echo '    $(XVFB) build/app/vesmer-demo'; \
	    exit 1; \
	fi
	build/app/vesmer-demo

# The plain suite; GUI tests need a display, so all of it runs under Xvfb.
test: build
	cd build && $(XVFB) $(CTEST)

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVESMER_SANITIZER=address -DVESMER_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_ENV) $(XVFB) $(CTEST)

test-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESMER_SANITIZER=thread -DVESMER_BUILD_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target threaded_tests
	cd build-tsan && $(SANITIZER_ENV) $(XVFB) $(CTEST) -L threaded

# libFuzzer with clang: every fuzzer FUZZ_SECONDS long on its corpus in fuzz/corpus,
# as many at a time as there are cores (a fuzzer runs on one).
FUZZ_SECONDS ?= 60
test-fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESMER_FUZZ=ON -DVESMER_BUILD_TESTS=OFF -DVESMER_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	FUZZ_JOBS=$(JOBS) fuzz/run-fuzzers.sh $(FUZZ_SECONDS)

# The streaming soak alone, SOAK_SECONDS long (CI runs it for 60 s in each suite).
SOAK_SECONDS ?= 600
test-soak: build
	cd build && VESMER_SOAK_SECONDS=$(SOAK_SECONDS) $(CTEST) -R '^SoakTest$$'

# Every benchmark program under build/bench/, medians of five runs each, into
# docs/benchmarks.md with the machine it ran on; under Xvfb because the
# spectrum benchmark paints.
bench: build
	cmake --build build -j $(JOBS) --target benchmarks
	$(XVFB) python3 bench/report.py

clean:
	rm -rf build build-asan build-tsan build-fuzz
