# Number formatting, code conversion, keys and input method, date checks, timing, file names.
target_sources(toollib PRIVATE number_format.h code_conv.h key_input.h date_check.h timing.h file_names.h)
