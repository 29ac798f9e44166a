# A day at the counter: several vouchers in a row in one window, by keys only.
add_facturacion_test(tst_jornada LABEL jornada LIBS facturacion_invoicing)
target_compile_definitions(tst_jornada PRIVATE FACTURACION_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
