# The voucher window of the invoicing program: header, lines, totals.
add_facturacion_test(tst_voucher LABEL voucher LIBS facturacion_invoicing)
target_compile_definitions(tst_voucher PRIVATE FACTURACION_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
