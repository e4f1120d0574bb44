# Reliability: faults injected into the store's writes, killed and signalled processes, and the
# soak. Sources live in tests/reliability/.
set(SORA_RELIABILITY ${CMAKE_SOURCE_DIR}/tests/reliability)
sora_test(store_faults_test LABEL unit SOURCES ${SORA_RELIABILITY}/store_faults_test.cpp
    LIBS test_support calendar)
sora_test(soak_test LABEL gui SOURCES ${SORA_RELIABILITY}/soak_test.cpp
    LIBS sora_gui_main test_support calendar)

# The session ends (SIGTERM, SIGHUP) while a line is being edited: the real program under Xvfb.
foreach(signal TERM HUP)
    add_test(NAME reliability_session_end_${signal}
        COMMAND bash ${SORA_RELIABILITY}/session_end_system.sh ${signal}
                $<TARGET_FILE:soravintheque>)
    set_tests_properties(reliability_session_end_${signal} PROPERTIES LABELS system TIMEOUT 120
        ENVIRONMENT "TZ=UTC")
endforeach()
sora_test(registration_faults_test LABEL gui SOURCES ${SORA_RELIABILITY}/registration_faults_test.cpp
    LIBS sora_gui_main test_support calendar)
