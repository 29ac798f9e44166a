# The shared dialogs and the visual components, driven by keys over a fixture database.
add_facturacion_test(tst_searchdialogs LABEL dialogs)
add_facturacion_test(tst_addressdialog LABEL dialogs)
add_facturacion_test(tst_printerdialogs LABEL dialogs)
add_facturacion_unit_test(tst_components LABEL dialogs)
add_facturacion_test(tst_screenshots LABEL dialogs)
