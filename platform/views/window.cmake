target_sources(platform_views PRIVATE frame.cpp window.cpp)
