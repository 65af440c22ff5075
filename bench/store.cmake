# The recipe store benchmarks and the synthetic store generator they use.
add_library(store_gen STATIC ${CMAKE_CURRENT_SOURCE_DIR}/store_gen.cpp ${CMAKE_CURRENT_SOURCE_DIR}/store_gen.h)
target_link_libraries(store_gen PUBLIC donnees)
target_include_directories(store_gen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
mijotin_bench(store_bench store_gen donnees)
