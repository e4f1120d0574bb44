# sora_test(...) lines for this area
