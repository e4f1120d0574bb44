# Reliability: faults injected into the store's writes, killed and signalled processes, and the
# soak. Sources live in tests/reliability/.
set(SORA_RELIABILITY ${CMAKE_SOURCE_DIR}/tests/reliability)
sora_test(store_faults_test LABEL unit SOURCES ${SORA_RELIABILITY}/store_faults_test.cpp
    LIBS test_support calendar)
