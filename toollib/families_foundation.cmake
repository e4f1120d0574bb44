# Paths and files, date texts, byte strings, fixed-width numbers, search and replace.
target_sources(toollib PRIVATE
    path_files.cpp path_files.h
    date_text.cpp date_text.h
    byte_strings.cpp byte_strings.h
    fixed_numbers.cpp fixed_numbers.h
    search_replace.cpp search_replace.h
)
