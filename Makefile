# The two commands of the README, and a few more for developers.
JOBS ?= $(shell nproc)
DEMO_DIR := build/demo
PREFIX ?= /usr/local

.PHONY: all build test demo bench fuzz install package clean
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := line_reader_fuzz statement_fuzz ftsc_reader_fuzz own_reader_fuzz run_fuzz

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

# Runs the program on the shipped examples, each in a scratch copy of its own, and shows both
# goodbye screens: VALE.CTL (the modem layout) in $(DEMO_DIR), INTERNET.CTL (the internet layout,
# with its dialing directory, web page and JSON document) in $(DEMO_DIR)-internet, whose files
# are listed and whose JSON document is shown from its start. Fails when either run does.
demo: build
	@failed=0; for ctl in VALE INTERNET; do \
	  if [ $$ctl = VALE ]; then dir=$(DEMO_DIR); else dir=$(DEMO_DIR)-internet; fi; \
	  rm -rf $$dir; mkdir -p $$dir; cp -R examples/. $$dir/; \
	  echo; echo "==== $$ctl.CTL in $$dir ===="; \
	  (cd $$dir && $(CURDIR)/build/release/valewriter $$ctl.CTL; rc=$$?; \
	   echo "exit status $$rc"; exit $$rc) || failed=1; \
	  if [ -f $$dir/GOODBYE.ANS ]; then \
	    echo; echo "---- $$dir/GOODBYE.ANS ----"; \
	    iconv -f CP437 -t UTF-8 $$dir/GOODBYE.ANS | tr -d '\r'; printf '\033[0m\n'; \
	  fi; \
	  if [ -f $$dir/BOARDS.JSON ]; then \
	    echo; echo "---- the files $$ctl.CTL wrote in $$dir ----"; \
	    (cd $$dir && ls -l GOODBYE.ASC GOODBYE.ANS SYNCTERM.LST BOARDS.HTM BOARDS.JSON); \
	    echo; echo "---- $$dir/BOARDS.JSON, its first 6 lines ----"; \
	    head -n 6 $$dir/BOARDS.JSON | cut -c 1-150; \
	    echo; echo "---- $$dir/BOARDS.HTM: open it in a web browser ----"; \
	  fi; \
	done; exit $$failed

# Runs each libFuzzer target for FUZZ_SECONDS (clang, ASan + UBSan), starting from the committed
# seeds; what the fuzzers learn is kept in build/fuzz-corpus, crashes in build/fuzz-crashes.
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@mkdir -p build/fuzz-crashes build/fuzz-logs
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz-corpus/$$t; \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  build/fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=70000 -timeout=10 \
	    -artifact_prefix=build/fuzz-crashes/$$t- -print_final_stats=1 \
	    build/fuzz-corpus/$$t fuzz/corpus/$$t > build/fuzz-logs/$$t.log 2>&1; rc=$$?; \
	  grep -E '^(Done|stat::number_of_executed_units)' build/fuzz-logs/$$t.log; \
	  if [ $$rc -ne 0 ]; then tail -40 build/fuzz-logs/$$t.log; exit 1; fi; \
	done

# Installs the release build under $(PREFIX), staged below $(DESTDIR) when that is given.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# Builds the Debian package build/release/valewriter_<version>_<architecture>.deb.
package: build
	cmake --build --preset release --target package

# Compiles and filters generated FTSC nodelists of 10,000 and 100,000 boards (boards per second
# and peak resident memory of each pass); then whole runs of 100,000 and 1,000,000 boards, on
# make bench's list and on one like a real list (Down, Hold and repeated boards), each beside its
# durable floor and its job floor, with their peak resident memory; a paged run of 10,000 boards,
# back to back and after a minute without a run (three minutes of waiting);
# the internet layout's peak resident memory at 1,000,000 boards; then the search of a ".###"
# series beside 10,000 files; then a run of 300 pages beside 20,000 other files, as new files and
# over the pages of an earlier run.
bench:
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	build/bench/bench/nodelist_bench 10000
	build/bench/bench/nodelist_bench 100000
	build/bench/bench/full_run_bench build/bench/valewriter build/bench/bench/durable_floor \
	  100000 1000000
	build/bench/bench/series_search_bench 10000
	build/bench/bench/commit_bench build/bench/valewriter 300 20000

clean:
	rm -rf build
