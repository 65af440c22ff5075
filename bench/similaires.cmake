# Similar recipes and ingredient statistics on a large synthetic store with planted near copies (it
# uses the store generator of store.cmake and the shipped ingredient base of the default folder).
mijotin_bench(similaires_bench store_gen donnees)
target_compile_definitions(similaires_bench PRIVATE MIJOTIN_DOSSIER_DEFAUT="${MIJOTIN_DOSSIER_DEFAUT}")
add_dependencies(similaires_bench dossier_defaut)
# The re-indexing of listed recipes lives in the program's library.
if(TARGET app)
  target_link_libraries(similaires_bench PRIVATE app)
  target_compile_definitions(similaires_bench PRIVATE MIJOTIN_BANC_REINDEXATION)
endif()
