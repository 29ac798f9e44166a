# Storing and printing a voucher.
add_facturacion_test(tst_grabar_comprobante LABEL save)
add_facturacion_test(tst_imprimir_comprobante LABEL save)
