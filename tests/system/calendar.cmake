# The calendar under Xvfb with trayer as the tray host, driven with xdotool; and with a
# StatusNotifierWatcher of our own on a private session bus.
add_executable(fake_sni_watcher fake_sni_watcher.cpp)
set_target_properties(fake_sni_watcher PROPERTIES AUTOMOC ON)
target_link_libraries(fake_sni_watcher PRIVATE Qt6::DBus)

foreach(scenario window_with_events tray_only register_and_restart late_tray
        late_tray_from_window late_status_notifier second_start reminds_after_midnight)
    add_test(NAME calendar_system_${scenario}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/calendar_system.sh ${scenario}
                $<TARGET_FILE:soravintheque> $<TARGET_FILE:fake_sni_watcher>)
    set_tests_properties(calendar_system_${scenario} PROPERTIES LABELS system TIMEOUT 120
        ENVIRONMENT "TZ=UTC")
endforeach()
