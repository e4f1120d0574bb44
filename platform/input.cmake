# The input method manager (context and result strings of a window).
target_sources(platform PRIVATE input_method.cpp input_method.h)
