# The ingredient manager and editor on a 5,000-record base, and the restructuring on the synthetic store.
mijotin_bench(gestion_ingredients_bench windows app store_gen)
target_compile_definitions(gestion_ingredients_bench PRIVATE MIJOTIN_DOSSIER_DEFAUT="${MIJOTIN_DOSSIER_DEFAUT}")
add_dependencies(gestion_ingredients_bench dossier_defaut)
