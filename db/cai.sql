/*
 * The contingency's tables under pre-printed forms with CAI (the same as in
 * esquema.sql), for a database made before them; scripts/migrar-electronica.sh
 * runs it. Creating them changes nothing else: without booklets there is no such
 * contingency.
 */
SET AUTODDL ON;

/* The pre-printed forms' booklets for the contingency under CAI: point of sale,
   letter (A or B), the first and last number printed on its forms, its CAI and
   the CAI's expiry.  COMPROBANTES_CAI: each electronic voucher that went on one
   of those forms instead, under its number and CAI. */
CREATE TABLE TALONARIOS_CAI (
    PTOVTA          INTEGER NOT NULL,
    LETRA           CHAR(1) NOT NULL,
    DESDE           BIGINT NOT NULL,
    HASTA           BIGINT NOT NULL,
    CAI             VARCHAR(14) NOT NULL,
    VENCIMIENTO     DATE NOT NULL,
    CONSTRAINT PK_TALONARIOS_CAI PRIMARY KEY (PTOVTA, LETRA, DESDE),
    CONSTRAINT CK_TALONARIOS_CAI_LETRA CHECK (LETRA IN ('A', 'B')),
    CONSTRAINT CK_TALONARIOS_CAI_RANGO CHECK (DESDE >= 1 AND HASTA >= DESDE)
);

CREATE TABLE COMPROBANTES_CAI (
    IDCUENTASMOVIMIENTOS BIGINT NOT NULL,
    PTOVTA          INTEGER NOT NULL,
    LETRA           CHAR(1) NOT NULL,
    NUMERO          BIGINT NOT NULL,
    CAI             VARCHAR(14) NOT NULL,
    VENCIMIENTO     DATE NOT NULL,
    EMITIDO         TIMESTAMP NOT NULL,
    CONSTRAINT PK_COMPROBANTES_CAI PRIMARY KEY (IDCUENTASMOVIMIENTOS),
    CONSTRAINT UQ_COMPROBANTES_CAI_NUMERO UNIQUE (PTOVTA, LETRA, NUMERO)
);

GRANT ALL ON TALONARIOS_CAI TO PUBLIC;
GRANT ALL ON COMPROBANTES_CAI TO PUBLIC;

COMMIT;
