# sora_test(... LABEL gui ...) lines for the system families (dialogs, window utilities)
