# Paths and files, date texts, byte strings, fixed-width numbers, search and replace.
target_sources(toollib PRIVATE path_files.h date_text.h byte_strings.h fixed_numbers.h search_replace.h)
