# The shared dialogs and the visual components, driven by keys over a fixture database.
add_facturacion_test(tst_dialogos_busqueda LABEL dialogs DATABASE GUI)
add_facturacion_test(tst_dialogo_direccion LABEL dialogs DATABASE GUI)
add_facturacion_test(tst_dialogos_impresora LABEL dialogs DATABASE GUI)
add_facturacion_test(tst_componentes LABEL dialogs GUI)
add_facturacion_test(tst_capturas LABEL dialogs DATABASE GUI)
