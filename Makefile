# The two commands a new user needs: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
JOBS ?= $(shell nproc)
# `make fuzz`: seconds per target, targets run at once, its build folder, and
# FUZZ_TARGETS="chart png" to run only those.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_TARGETS ?=

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTORV_SANITIZE=$(SANITIZE)

.PHONY: all setup configure build run test stress bench fuzz content-sheet screenshots clean

all: build

setup:
	@scripts/setup.sh

$(BUILD_DIR)/build.ninja: | setup
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

configure: setup $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/game/torv

test: build
	cd $(BUILD_DIR) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
		ctest --output-on-failure -j $(JOBS) -LE stress

# Long real-time runs (minutes of audio paced at real speed), then the audio
# device test through a PulseAudio null sink of its own (installed if missing).
stress: build
	@scripts/stress.sh $(BUILD_DIR)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

# Every reader of outside data under libFuzzer with the sanitizers (clang;
# installs its tools when missing), seeded from the generated content.
fuzz: build
	@scripts/fuzz.sh $(BUILD_DIR)/game $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Pages showing every generated picture, under $(BUILD_DIR)/content-sheet/.
content-sheet: build
	cmake --build $(BUILD_DIR) --target content-sheet

# Pictures of scripted runs under Xvfb (fixed random seed), written to
# docs/screenshots/; the log goes to $(BUILD_DIR)/screenshots.log.
screenshots: build
	tools/screenshots.sh $(BUILD_DIR)/game/torv docs/screenshots $(BUILD_DIR)/screenshots.log

clean:
	rm -rf $(BUILD_DIR)
