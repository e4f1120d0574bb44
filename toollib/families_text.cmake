# Number formatting, code conversion, keys and input method, date checks, timing, file names.
target_sources(toollib PRIVATE
    number_format.cpp number_format.h
    code_conv.cpp code_conv.h
    key_input.cpp key_input.h
    date_check.cpp date_check.h
    timing.cpp timing.h
    file_names.cpp file_names.h
)
