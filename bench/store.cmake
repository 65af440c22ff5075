# The recipe store benchmarks and the synthetic store generator they use (its vocabulary comes from the
# shipped data of the source tree).
add_library(store_gen STATIC ${CMAKE_CURRENT_SOURCE_DIR}/store_gen.cpp ${CMAKE_CURRENT_SOURCE_DIR}/store_gen.h)
target_link_libraries(store_gen PUBLIC donnees)
target_include_directories(store_gen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(store_gen PRIVATE MIJOTIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
mijotin_bench(store_bench store_gen donnees)
