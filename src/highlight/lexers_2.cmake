# Lexers of one language group: target_sources(highlight PRIVATE ...)
