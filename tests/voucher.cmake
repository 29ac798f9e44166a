# The voucher window of the invoicing program: header, lines, totals.
add_facturacion_test(tst_comprobante LABEL voucher DATABASE GUI LIBS facturacion_invoicing)
add_facturacion_test(tst_importes LABEL lines LIBS facturacion_rules)
add_facturacion_test(tst_comprobante_en_edicion LABEL lines LIBS facturacion_rules)
add_facturacion_test(tst_lineas LABEL lines DATABASE GUI LIBS facturacion_invoicing)
add_facturacion_test(tst_ingresolinea LABEL lines LIBS facturacion_rules)
foreach(prueba tst_comprobante tst_lineas)
    target_compile_definitions(${prueba} PRIVATE FACTURACION_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
endforeach()
