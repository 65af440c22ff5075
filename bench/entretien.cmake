# The whole-collection maintenance jobs on the large synthetic store.
mijotin_bench(entretien_bench store_gen donnees)
