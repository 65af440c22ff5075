# The start-up on the shipped default folder and on a large synthetic store given the same other files.
if(TARGET app)
  mijotin_bench(demarrage_bench store_gen app)
  target_compile_definitions(demarrage_bench PRIVATE MIJOTIN_DOSSIER_DEFAUT="${MIJOTIN_DOSSIER_DEFAUT}")
  add_dependencies(demarrage_bench dossier_defaut)
endif()
