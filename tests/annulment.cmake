# The annulment window: the invoice list and its filters, the choice of invoice
# and operation, and annul, reissue and reprint, driven by keys over a fresh database.
add_facturacion_test(tst_lista_anulacion LABEL annulment DATABASE GUI LIBS facturacion_annulment)
add_facturacion_test(tst_grabar_anulacion LABEL annulment DATABASE GUI LIBS facturacion_annulment)
# The annulment window in the electronic regime against the local stand-in of ARCA:
# credit notes and reissues authorized and printed, the faults of the service on each,
# an invoice not authorized yet refused.
add_facturacion_test(tst_anulacion_electronica LABEL electronica DATABASE GUI
    LIBS facturacion_annulment facturacion_arca_simulado)
foreach(prueba tst_lista_anulacion tst_grabar_anulacion tst_anulacion_electronica)
    target_compile_definitions(${prueba} PRIVATE FACTURACION_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
endforeach()
# The annul and reissue store itself, against faults: a number refused, another
# station, a wait past its bound, and the connection lost on the loopback server.
add_facturacion_test(tst_anulacion_facturas LABEL annulment DATABASE)
set_tests_properties(tst_anulacion_facturas PROPERTIES RESOURCE_LOCK servidor_firebird)
