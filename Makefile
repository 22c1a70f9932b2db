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

.PHONY: all deps configure build test run bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_SAN)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -f $(BUILD_DIR)/bin/Vettore ] && [ -x $(BUILD_DIR)/bin/Vettore ]; then \
	  exec $(BUILD_DIR)/bin/Vettore "$(SAMPLE)"; \
	else \
	  echo "Vettore is not built yet. Built programs and libraries in $(BUILD_DIR)/bin:"; \
	  for f in $(BUILD_DIR)/bin/* $(BUILD_DIR)/lib/*.a; do [ -f "$$f" ] && echo "  $$(basename $$f)"; done; \
	  true; \
	fi

bench: build
	@for b in $(BUILD_DIR)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf build build-san
