# The start-up on the shipped default folder and on a large synthetic store given the same other files,
# in the benchmark's process and as whole processes of the program (demarrage_processus).
if(TARGET app)
  add_executable(demarrage_processus demarrage_processus.cpp)
  target_link_libraries(demarrage_processus PRIVATE app)
  mijotin_bench(demarrage_bench store_gen app)
  target_compile_definitions(demarrage_bench PRIVATE MIJOTIN_DOSSIER_DEFAUT="${MIJOTIN_DOSSIER_DEFAUT}"
                             MIJOTIN_DEMARRAGE_PROCESSUS="$<TARGET_FILE:demarrage_processus>")
  add_dependencies(demarrage_bench dossier_defaut demarrage_processus)
endif()
