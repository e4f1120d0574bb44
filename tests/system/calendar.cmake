# add_test(... ) with LABELS system
