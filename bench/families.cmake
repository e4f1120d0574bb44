# The library families' benchmarks.
target_sources(library_bench PRIVATE text_families_bench.cpp)
