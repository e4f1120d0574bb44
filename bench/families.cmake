# target_sources(library_bench PRIVATE ...) for further families
