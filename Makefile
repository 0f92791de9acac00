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

# Windows: vexa.exe cross-compiled with MinGW-w64 (cmake/mingw-w64-x86_64.cmake) and its tests
# run under Wine in a prefix inside the build directory. Not part of `make test` yet.
WINDOWS_BUILD ?= build-windows

.PHONY: windows test-windows

$(WINDOWS_BUILD)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

windows: $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
