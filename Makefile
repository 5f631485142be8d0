# The two commands of the README, and a few more for developers.
JOBS ?= $(shell nproc)
DEMO_DIR := build/demo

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

# Compiles and filters generated FTSC nodelists of 10,000 and 100,000 boards; prints boards per
# second and the peak resident memory of each size, measured in a process of its own.
bench:
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	build/bench/bench/nodelist_bench 10000
	build/bench/bench/nodelist_bench 100000

clean:
	rm -rf build
