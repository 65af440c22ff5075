mijotin_bench(inflate_bench downloader_core ZLIB::ZLIB)
