# Sources: target_sources(platform PRIVATE ...)
