# Top-level commands. Every target bootstraps first, so a fresh Debian 12 clone needs nothing else.
SHELL := /bin/bash
TOP := $(CURDIR)
BUILD := $(TOP)/build
BUILD_TYPE ?= Debug
# Brotli quality of the asset table: fast for development, the best for release builds.
ifeq ($(BUILD_TYPE),Release)
BROTLI_QUALITY ?= 11
else
BROTLI_QUALITY ?= 5
endif
JOBS ?= $(shell nproc)

.PHONY: all bootstrap build client shell service run run-headless run-web test bench package clean

all: build

bootstrap:
	@scripts/bootstrap

client: bootstrap
	cd client && npm run --silent build -- --outDir $(BUILD)/client --emptyOutDir

service: bootstrap
	@if [ -f service/package.json ]; then cd service && npm run --silent build; fi

shell: client
	cmake -S shell -B $(BUILD)/shell -G Ninja \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DVANTOR_CLIENT_DIR=$(BUILD)/client \
	  -DVANTOR_BROTLI_QUALITY=$(BROTLI_QUALITY) \
	  -DVANTOR_BIN_DIR=$(BUILD)/bin >/dev/null
	cmake --build $(BUILD)/shell -j $(JOBS)

build: shell service

run: build
	@scripts/run-desktop

run-headless: build
	@scripts/run-headless

run-web: build
	@scripts/run-web

test: build
	@scripts/run-tests

bench: build
	@bench/run

# The release .deb and its signed feed entry in build/package/ (settings: scripts/package).
package: client
	@JOBS=$(JOBS) scripts/package

clean:
	rm -rf $(BUILD)
