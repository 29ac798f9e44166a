# The electronic regime's client of the tax agency's services.
add_facturacion_test(tst_fiscal_reglas LABEL electronica LIBS facturacion_fiscal)
# The services' answers read as their bytes arrive (length, chunks, up to the close).
add_facturacion_test(tst_respuesta_http LABEL electronica LIBS facturacion_fiscal)
# Against the local stand-in of the services (tests/arca).
add_facturacion_test(tst_fiscal_servicio LABEL electronica LIBS facturacion_fiscal facturacion_arca_simulado)
# The authorization through the stores on a fresh database, against the stand-in: the
# settings, the shared ticket, the faults of the service, a station killed in the
# middle of a request and started again, two stations on one series.
add_executable(electronica_prueba electronica_prueba.cpp)
target_link_libraries(electronica_prueba PRIVATE facturacion_fiscal_stores project_options)
add_facturacion_test(tst_electronica LABEL electronica DATABASE
    LIBS facturacion_fiscal_stores facturacion_arca_simulado)
add_dependencies(tst_electronica electronica_prueba)
# The reads made for every voucher of a series cost the same at ten vouchers and at thousands.
add_facturacion_test(tst_registro_fiscal LABEL electronica DATABASE LIBS facturacion_fiscal_stores)
# A day of electronic vouchers in Vantero's window, against the stand-in, printed
# through a CUPS server of the test's own.
add_facturacion_test(tst_electronica_ventana LABEL electronica DATABASE GUI
    LIBS facturacion_invoicing facturacion_arca_simulado)
target_compile_definitions(tst_electronica_ventana PRIVATE FACTURACION_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
# The contingency under an advance code (CAEA) through the stores on a fresh database,
# against the stand-in: the code kept, a day with the service down at noon, the faults
# of the reports, a deadline passed, a point of sale without movement.
add_facturacion_test(tst_caea LABEL electronica DATABASE LIBS facturacion_fiscal_stores facturacion_arca_simulado)
# The authorizer service on a server of the test's own: station processes store and
# wait while it authorizes, killed and started again in the middle of a request.
add_facturacion_test(tst_autorizador LABEL electronica DATABASE
    LIBS facturacion_fiscal_stores facturacion_arca_simulado)
add_dependencies(tst_autorizador Autorizador electronica_prueba)
set_tests_properties(tst_autorizador PROPERTIES RESOURCE_LOCK servidor_firebird)
# The pending vouchers list: the store on a fresh database (each fiscal state, the
# advance code's vouchers to report, the summary, reads along the state's indexes) and
# its dialog in Vantero's window driven by keys, against the stand-in.
add_facturacion_test(tst_pendientes LABEL electronica DATABASE GUI
    LIBS facturacion_invoicing facturacion_arca_simulado)
target_compile_definitions(tst_pendientes PRIVATE FACTURACION_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
# Confirma with ARCA unreachable: the ways out offered and chosen by keys, a day with
# the service down at noon and the upkeep reporting afterwards, the CAI booklets.
add_facturacion_test(tst_contingencia LABEL electronica DATABASE GUI
    LIBS facturacion_fiscal_stores facturacion_dialogs facturacion_arca_simulado)
