# Front door of the build. `make test` and `make run` do the whole set-up on a fresh
# Debian 12 machine. SAN=1 builds with address and undefined-behaviour sanitizers into
# a separate folder.

SAN ?= 0
ifeq ($(SAN),1)
BUILD_DIR ?= build-san
CMAKE_SAN := -DVT_SANITIZE=ON
else
BUILD_DIR ?= build
CMAKE_SAN := -DVT_SANITIZE=OFF
endif
JOBS ?= $(shell nproc)
SAMPLE ?= $(CURDIR)/samples/deliverable
# FAULT=NAME opens the fault sample samples/faults/NAME, made openable in build/faults/.
FAULT ?=
ifneq ($(FAULT),)
SAMPLE := $(CURDIR)/$(BUILD_DIR)/faults/$(FAULT)
endif
# The package set that scripts/install-deps brings: `make run` (and a plain build) needs
# the build and run sets, the tests, benchmarks and fuzzing need the test oracles too.
ifneq ($(filter test bench fuzz,$(MAKECMDGOALS)),)
DEPS_SET ?= test
else
DEPS_SET ?= run
endif

.PHONY: all deps configure build program test run bench fuzz clean

all: build

deps:
	@scripts/install-deps $(DEPS_SET)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_SAN)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The program and what it loads (libraries, plug-ins, data: the target vettore_run),
# nothing else.
program: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target vettore_run

# The installation's registration first, as an installer leaves it.
run: program
ifneq ($(FAULT),)
	@scripts/fault-sample "$(FAULT)" "$(SAMPLE)" > /dev/null
endif
	@$(BUILD_DIR)/bin/RegisterInstall
	@exec $(BUILD_DIR)/bin/vettore "$(SAMPLE)"

bench: build
	@for b in $(BUILD_DIR)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

# Coverage-guided fuzzing of every fuzz target, FUZZ_SECONDS seconds each (scripts/fuzz).
FUZZ_SECONDS ?= 60
fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz

clean:
	rm -rf build build-san build-fuzz
