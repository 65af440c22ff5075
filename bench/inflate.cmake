mijotin_bench(inflate_bench downloader_core ZLIB::ZLIB)
# zlib's raw Deflate, the reference, comes from the tests' common helpers.
target_include_directories(inflate_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
