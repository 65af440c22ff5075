# Showing a clicked recipe in the recipe list window (offscreen), on the shipped default folder and on a
# synthetic store (store_gen of store.cmake).
mijotin_bench(affichage_bench windows app store_gen)
target_compile_definitions(affichage_bench PRIVATE MIJOTIN_DOSSIER_DEFAUT="${MIJOTIN_DOSSIER_DEFAUT}")
add_dependencies(affichage_bench dossier_defaut)
