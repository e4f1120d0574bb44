# The first five library families: paths and files, date texts, byte strings, fixed-width
# numbers, search and replace.
sora_test(path_files_test LABEL unit SOURCES path_files_test.cpp LIBS toollib test_support)
sora_test(date_text_test LABEL unit SOURCES date_text_test.cpp LIBS toollib)
sora_test(byte_strings_test LABEL unit SOURCES byte_strings_test.cpp LIBS toollib)
sora_test(fixed_numbers_test LABEL unit SOURCES fixed_numbers_test.cpp LIBS toollib)
sora_test(search_replace_test LABEL unit SOURCES search_replace_test.cpp LIBS toollib)
