# Thin wrapper over CMake/Ninja so that a fresh clone needs two commands.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all build configure run test clean bench install

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Demo working directory: the shipped data files and a simulated drive on COM1.
run: build
	mkdir -p $(BUILD)/demo
	cp -n data/* $(BUILD)/demo/ 2>/dev/null || true
	cd $(BUILD)/demo && ../vexa --sim

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs vexa, vexa-sim, their manual pages and the help file under PREFIX (DESTDIR is
# honoured for packaging).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	cmake --build $(BUILD) --target benchmarks

clean:
	rm -rf $(BUILD)
