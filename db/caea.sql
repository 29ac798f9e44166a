/*
 * The contingency's tables under an advance code (the same as in esquema.sql),
 * for a database made before them; scripts/migrar-electronica.sh runs it.
 * Creating them changes nothing else: without rows in ELECTRONICA_CAEA_PUNTOS
 * there is no such contingency.
 */
SET AUTODDL ON;

/* The contingency under an advance code (CAEA) of ARCA, per fortnight (ORDEN 1:
   days 1-15, 2: 16 to the end of PERIODO, yyyymm).  ELECTRONICA_CAEA_PUNTOS: the
   points of sale vouchers go under when ARCA cannot be reached (ARCA's CAEA
   points of sale, never the CAE ones); without rows there is no such
   contingency.  ELECTRONICA_CAEA: each code as ARCA gave it, TOPE_INFORME the last
   day its vouchers may be reported.  COMPROBANTES_CAEA: each voucher issued under
   one: 1 to report, 2 reporting (committed before the request leaves), 3
   reported, 4 refused by ARCA, 5 uncertain (answer lost: only asking ARCA
   tells), 6 past its deadline unreported.  ELECTRONICA_CAEA_SIN_MOVIMIENTO: a
   point of sale reported as having issued nothing under a code (ESTADO 3), or
   refused (4) with ARCA's code and text. */
CREATE TABLE ELECTRONICA_CAEA_PUNTOS (
    PTOVTA          INTEGER NOT NULL,
    CONSTRAINT PK_ELECTRONICA_CAEA_PUNTOS PRIMARY KEY (PTOVTA)
);

CREATE TABLE ELECTRONICA_CAEA (
    CUIT            BIGINT NOT NULL,
    AMBIENTE        SMALLINT NOT NULL,
    PERIODO         INTEGER NOT NULL,
    ORDEN           SMALLINT NOT NULL,
    CAEA            VARCHAR(14) NOT NULL,
    VIGENCIA_DESDE  DATE NOT NULL,
    VIGENCIA_HASTA  DATE NOT NULL,
    TOPE_INFORME    DATE NOT NULL,
    PROCESO         VARCHAR(20),
    OBTENIDO        TIMESTAMP,
    CONSTRAINT PK_ELECTRONICA_CAEA PRIMARY KEY (CUIT, AMBIENTE, PERIODO, ORDEN),
    CONSTRAINT CK_ELECTRONICA_CAEA_ORDEN CHECK (ORDEN IN (1, 2))
);

CREATE TABLE COMPROBANTES_CAEA (
    IDCUENTASMOVIMIENTOS BIGINT NOT NULL,
    CAEA            VARCHAR(14) NOT NULL,
    PTOVTA          INTEGER NOT NULL,
    CBTETIPO        SMALLINT NOT NULL,
    NUMERO          BIGINT NOT NULL,
    ESTADO          SMALLINT NOT NULL,
    SOLICITUD       VARCHAR(2000),
    EMITIDO         TIMESTAMP NOT NULL,
    VIGENCIA_HASTA  DATE NOT NULL,
    TOPE_INFORME    DATE NOT NULL,
    OBSERVACIONES   VARCHAR(2000),
    RESPUESTA       VARCHAR(8000),
    CODIGO          VARCHAR(60),
    MENSAJE         VARCHAR(1000),
    INTENTOS        INTEGER DEFAULT 0 NOT NULL,
    CAMBIO          TIMESTAMP,
    CONSTRAINT PK_COMPROBANTES_CAEA PRIMARY KEY (IDCUENTASMOVIMIENTOS),
    CONSTRAINT UQ_COMPROBANTES_CAEA_NUMERO UNIQUE (PTOVTA, CBTETIPO, NUMERO),
    CONSTRAINT CK_CBTECAEA_ESTADO CHECK (ESTADO BETWEEN 1 AND 6)
);
CREATE INDEX IX_CBTECAEA_ESTADO ON COMPROBANTES_CAEA (ESTADO);

CREATE TABLE ELECTRONICA_CAEA_SIN_MOVIMIENTO (
    CAEA            VARCHAR(14) NOT NULL,
    PTOVTA          INTEGER NOT NULL,
    ESTADO          SMALLINT NOT NULL,
    CODIGO          VARCHAR(60),
    MENSAJE         VARCHAR(1000),
    CAMBIO          TIMESTAMP,
    CONSTRAINT PK_ELECTRONICA_CAEA_SIN_MOV PRIMARY KEY (CAEA, PTOVTA)
);

GRANT ALL ON ELECTRONICA_CAEA_PUNTOS TO PUBLIC;
GRANT ALL ON ELECTRONICA_CAEA TO PUBLIC;
GRANT ALL ON COMPROBANTES_CAEA TO PUBLIC;
GRANT ALL ON ELECTRONICA_CAEA_SIN_MOVIMIENTO TO PUBLIC;

COMMIT;
