# The annulment window: the invoice list and its filters, the choice of invoice
# and operation, and annul, reissue and reprint, driven by keys over a fresh database.
add_facturacion_test(tst_annulment_list LABEL annulment LIBS facturacion_annulment)
add_facturacion_test(tst_annulment_save LABEL annulment LIBS facturacion_annulment)
foreach(prueba tst_annulment_list tst_annulment_save)
    target_compile_definitions(${prueba} PRIVATE FACTURACION_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
endforeach()
