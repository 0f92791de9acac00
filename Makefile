# Thin wrapper over CMake/Ninja so that a fresh clone needs two commands: `make run` and
# `make test`. Both first install the Debian packages they need when missing (tools/deps.sh);
# DEPS=skip leaves that step out (a system without apt, packages installed by hand).
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DEPS ?= check

.PHONY: all build configure run test clean bench install deb test-deb deps-run deps-test deps-ci deps-windows deps-deb

all: build

deps-run deps-test deps-ci deps-windows deps-deb:
ifneq ($(DEPS),skip)
	@bash tools/deps.sh $(patsubst deps-%,%,$@)
endif

# Configured again on every call (a second or so): GoogleTest or Google Benchmark installed since
# the last call are found, and the tests and benchmarks are built from then on.
configure:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the two programs, so the first screen comes after a short build; the demo working
# directory holds the shipped data files, and a simulated drive is on COM1.
run: deps-run
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target vexa vexa-sim
	mkdir -p $(BUILD)/demo
	cp -n data/* $(BUILD)/demo/ 2>/dev/null || true
	cd $(BUILD)/demo && ../vexa --sim

test: deps-test
	$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs vexa, vexa-sim, their manual pages and the help file under PREFIX (DESTDIR is
# honoured for packaging).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package $(BUILD)/vexa_VERSION_ARCH.deb, built for /usr in $(BUILD)/deb-tree and checked
# by lintian (packaging/debian/build-deb.sh).
deb: deps-deb
	JOBS=$(JOBS) bash packaging/debian/build-deb.sh $(BUILD)

# The package installed, used and removed in a fresh Debian 12 root; needs root, debootstrap and
# the Debian mirror, and says SKIP (and succeeds) where one of them is missing.
test-deb: deb
	@rc=0; bash tests/package/deb_install_test.sh "$$(cat $(BUILD)/deb-pkg/package-file)" . || rc=$$?; \
	  if [ $$rc -eq 77 ]; then echo "test-deb: skipped"; else exit $$rc; fi

bench: build
	cmake --build $(BUILD) --target benchmarks

clean:
	rm -rf $(BUILD)

# Windows: vexa.exe cross-compiled with MinGW-w64 (cmake/mingw-w64-x86_64.cmake) and its tests
# run under Wine in a prefix inside the build directory; `.ci/run` runs them after the Linux checks.
WINDOWS_BUILD ?= build-windows

.PHONY: windows test-windows windows-zip bench-windows

$(WINDOWS_BUILD)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

windows: deps-windows $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

# vexa.exe (stripped), VEXAHILF.TXT and LIESMICH.TXT in $(WINDOWS_BUILD)/vexa-VERSION-win64.zip.
windows-zip: windows
	cmake --build $(WINDOWS_BUILD) --target windows-zip

# The link benchmark's query burst through COM5 of the Windows build under Wine, against the Linux
# vexa-sim behind the prefix's COM5 (bench/wine_com_bench.sh), beside the bare Win32 client
# (bench/bare_com_client.cpp) on the same port; RUNS bursts per rate.
RUNS ?= 3
WINE64 ?= /usr/lib/wine/wine64
bench-windows: windows
	$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target vexa-sim
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target bench_link_com bare_com_client
	WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wineprefix bash bench/wine_com_bench.sh $(WINE64) \
	  $(WINDOWS_BUILD)/bench/bench_link_com.exe $(BUILD)/vexa-sim $(RUNS)
