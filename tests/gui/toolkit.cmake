# sora_test(... LABEL gui ...) lines for this area
