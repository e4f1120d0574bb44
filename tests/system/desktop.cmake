# The program as the desktop meets it: no display, and installed with cmake --install into a
# temporary prefix, started from its menu entry and uninstalled.
foreach(scenario no_display install)
    add_test(NAME desktop_system_${scenario}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop_system.sh ${scenario}
                $<TARGET_FILE:soravintheque> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    set_tests_properties(desktop_system_${scenario} PROPERTIES LABELS system TIMEOUT 120
        ENVIRONMENT "TZ=UTC")
endforeach()
