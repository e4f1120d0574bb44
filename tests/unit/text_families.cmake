# Number formatting, code conversion, keys and input method, date checks, timing, file names,
# and the input method seam they use.
sora_test(toollib_number_format_test LABEL unit SOURCES toollib_number_format_test.cpp LIBS toollib)
sora_test(toollib_code_conv_test LABEL unit SOURCES toollib_code_conv_test.cpp LIBS toollib)
sora_test(toollib_key_input_test LABEL unit
    SOURCES toollib_key_input_test.cpp ../support/fake_input_method.h LIBS toollib)
sora_test(platform_input_method_test LABEL unit
    SOURCES platform_input_method_test.cpp ../support/fake_input_method.h LIBS platform)
sora_test(toollib_date_check_test LABEL unit
    SOURCES toollib_date_check_test.cpp LIBS toollib test_support)
sora_test(toollib_timing_test LABEL unit
    SOURCES toollib_timing_test.cpp LIBS toollib test_support Qt6::Core)
sora_test(toollib_file_names_test LABEL unit
    SOURCES toollib_file_names_test.cpp LIBS toollib test_support)
