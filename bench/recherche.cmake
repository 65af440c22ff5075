# The search by ingredients ("Proposer", offscreen windows) on the synthetic store of store.cmake.
mijotin_bench(recherche_bench windows app store_gen)
target_compile_definitions(recherche_bench PRIVATE MIJOTIN_DOSSIER_DEFAUT="${MIJOTIN_DOSSIER_DEFAUT}")
add_dependencies(recherche_bench dossier_defaut)
