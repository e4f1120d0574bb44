# Three-dimensional text, form helpers, progress bars and panels.
target_sources(toollib PRIVATE
    text_3d.cpp text_3d.h
    form_helpers.cpp form_helpers.h
    progress_panel.cpp progress_panel.h
)
