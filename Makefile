# The two commands of the README, and a few more for developers.
JOBS ?= $(shell nproc)
DEMO_DIR := build/demo
PREFIX ?= /usr/local

.PHONY: all build test demo bench fuzz install package clean

all: build

build:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Every test, in the release build and under AddressSanitizer + UndefinedBehaviorSanitizer.
test:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# Runs the program on the shipped example in a scratch copy and shows the goodbye screen.
demo: build
	rm -rf $(DEMO_DIR)
	mkdir -p $(DEMO_DIR)
	cp -R examples/. $(DEMO_DIR)/
	cd $(DEMO_DIR) && ../release/valewriter VALE.CTL; echo "exit status $$?"
	@if [ -f $(DEMO_DIR)/GOODBYE.ANS ]; then \
	  echo; echo "---- $(DEMO_DIR)/GOODBYE.ANS ----"; \
	  iconv -f CP437 -t UTF-8 $(DEMO_DIR)/GOODBYE.ANS | tr -d '\r'; printf '\033[0m\n'; \
	fi

# Installs the release build under $(PREFIX), staged below $(DESTDIR) when that is given.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# Builds the Debian package build/release/valewriter_<version>_<architecture>.deb.
package: build
	cmake --build --preset release --target package

clean:
	rm -rf build
