add_compile_options(-Wall -Wextra)
# Field models compare doubles exactly in places: keep arithmetic as written.
add_compile_options(-ffp-contract=off -fno-fast-math)
