# The calendar under Xvfb with trayer as the tray host, driven with xdotool.
foreach(scenario window_with_events tray_only register_and_restart late_tray
        late_tray_from_window)
    add_test(NAME calendar_system_${scenario}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/calendar_system.sh ${scenario}
                $<TARGET_FILE:soravintheque>)
    set_tests_properties(calendar_system_${scenario} PROPERTIES LABELS system TIMEOUT 120
        ENVIRONMENT "TZ=UTC")
endforeach()
