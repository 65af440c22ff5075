# Import and export of recipes on the large synthetic store.
mijotin_bench(import_bench store_gen donnees)
