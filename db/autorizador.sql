/*
 * The authorizer service's heartbeat (the same as in esquema.sql), for a
 * database made before it; scripts/migrar-electronica.sh runs it.  Creating it
 * changes nothing else: without AUTORIZADOR = 1 in ELECTRONICA every station
 * authorizes its own vouchers.
 */
SET AUTODDL ON;

/* The authorizer service's heartbeat, one row: the machine and process running
   it, when it started, its last beat (the server's clock), what it is doing, its
   last error and when, and when it stopped cleanly (empty while it runs). */
CREATE TABLE ELECTRONICA_AUTORIZADOR (
    ID              INTEGER NOT NULL,
    MAQUINA         VARCHAR(100),
    PID             INTEGER,
    INICIO          TIMESTAMP,
    LATIDO          TIMESTAMP,
    ACTIVIDAD       VARCHAR(200),
    ULTIMO_ERROR    VARCHAR(1000),
    ERROR_EN        TIMESTAMP,
    DETENIDO        TIMESTAMP,
    CONSTRAINT PK_ELECTRONICA_AUTORIZADOR PRIMARY KEY (ID),
    CONSTRAINT CK_ELECTRONICA_AUTORIZADOR_ID CHECK (ID = 1)
);

GRANT ALL ON ELECTRONICA_AUTORIZADOR TO PUBLIC;

COMMIT;
