# Recipe analysis: time per recipe against a memmem pass of the base's names, and the re-analysis of a
# synthetic store (it uses the store generator of store.cmake).
mijotin_bench(analyse_bench donnees store_gen platform_widgets)
target_compile_definitions(analyse_bench PRIVATE MIJOTIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
