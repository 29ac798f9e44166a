/*
 * Database of the counter-sales suite (Vantero, Marquel).
 *
 * Run with isql-fb against a freshly created, empty database made with
 * DEFAULT CHARACTER SET UTF8 (dialect 3), for instance through
 * scripts/crear-base.sh.
 *
 * Conventions of this database:
 *  - Every table with a numeric key has its own sequence G_<TABLE>.  A
 *    BEFORE INSERT trigger takes the next value when the key comes as 0 or
 *    null; an explicit key is kept, and the sequence is moved past it so
 *    that later automatic keys never collide with it.
 *  - The programs write through the stored procedures below.  Every insert
 *    procedure takes 0 as the new row's key and returns the key actually
 *    used in its first (output) parameter.  The programs carry keys as
 *    32-bit integers, so keys must stay below 2^31.
 *  - Zero means "none" in CUENTAS.DOMICILIO, CUENTAS.COMUNICACIONES,
 *    CUENTAS.IDVENDEDOR, CUENTASMOVIMIENTOS.IDVENDEDOR and in
 *    ARTICULOSMOVIMIENTOS.IDARTICULO (free-text lines), so none of those
 *    columns is a foreign key.
 *  - The column names of CUENTAS must not repeat CODIGO, CANCELADA, NUMERO
 *    or FECHA, and those of ARTICULOS must not repeat IDARTICULO or
 *    IDCUENTASMOVIMIENTOS: the programs join those tables with "select *"
 *    and name those columns without a table prefix.
 *  - CUENTAS.TRANSACCION is the number of the transaction that last stored
 *    the row, set by a trigger: the programs read again only the customers
 *    stored since their last read (see the trigger CUENTAS_BIU_TRANSACCION).
 *  - Every user may read and write everything (grants to PUBLIC at the end):
 *    the programs log in with the user name of the installation.
 */

SET AUTODDL ON;

/* ------------------------------------------------------------------ */
/* Tables                                                              */
/* ------------------------------------------------------------------ */

/* The issuing company; the programs use row 1. */
CREATE TABLE EMPRESA (
    ID              INTEGER NOT NULL,
    RAZONSOCIAL     VARCHAR(50),
    CALLE           VARCHAR(30),
    NRO             VARCHAR(10),
    PISO            VARCHAR(10),
    DPTO            VARCHAR(10),
    CP              VARCHAR(10),
    LOCALIDAD       VARCHAR(30),
    PROVINCIA       VARCHAR(30),
    PAIS            VARCHAR(30),
    CUIT            VARCHAR(15),
    IVA             SMALLINT,
    TELEFONOS       VARCHAR(50),
    FAX             VARCHAR(50),
    CELULAR         VARCHAR(50),
    MAIL            VARCHAR(50),
    PAGINA          VARCHAR(50),
    IBRUTOS         VARCHAR(20),
    FECHADEINICIO   DATE,
    CONSTRAINT PK_EMPRESA PRIMARY KEY (ID)
);

/* Accounts; TIPO 2 or more are customers (3 = made at the counter).
   IVA: 1 Inscripto, 2 No Inscripto, 3 Consumidor Final, 4 Exento,
   5 Monotributo. */
CREATE TABLE CUENTAS (
    IDCTA           BIGINT NOT NULL,
    CUIT            VARCHAR(15) DEFAULT '' NOT NULL,
    DOMICILIO       BIGINT DEFAULT 0,
    RAZONSOCIAL     VARCHAR(50),
    TIPO            SMALLINT,
    IVA             SMALLINT,
    COMUNICACIONES  BIGINT DEFAULT 0,
    DESCUENTO       NUMERIC(9,2) DEFAULT 0,
    SALDO           NUMERIC(18,2) DEFAULT 0,
    IDVENDEDOR      BIGINT DEFAULT 0,
    TRANSACCION     BIGINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_CUENTAS PRIMARY KEY (IDCTA)
);

CREATE TABLE ARTICULOS (
    IDARTICULOS     BIGINT NOT NULL,
    CODIGO          VARCHAR(16) NOT NULL,
    DETALLE         VARCHAR(50),
    PRECIODEVENTA   NUMERIC(18,2) DEFAULT 0,
    CONSTRAINT PK_ARTICULOS PRIMARY KEY (IDARTICULOS)
);

/* Salespeople.  NOMBRECOMPLETO is "APELLIDO NOMBRE", each part trimmed;
   just the surname when there is no first name. */
CREATE TABLE VENDEDORES (
    IDVENDEDOR      BIGINT NOT NULL,
    APELLIDO        VARCHAR(20) NOT NULL,
    NOMBRE          VARCHAR(20),
    COMISION        NUMERIC(9,2) DEFAULT 0 NOT NULL,
    NOMBRECOMPLETO  VARCHAR(41) COMPUTED BY (
                        TRIM(TRIM(APELLIDO) || ' ' || COALESCE(TRIM(NOMBRE), ''))),
    NUMERO          SMALLINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_VENDEDORES PRIMARY KEY (IDVENDEDOR)
);

/* Addresses; TIPO is one of the list "Tipos de direcciones". */
CREATE TABLE DIRECCIONES (
    IDDIRECCION     INTEGER NOT NULL,
    IDCTA           BIGINT,
    TIPO            VARCHAR(50),
    CALLE           VARCHAR(50),
    NRO             VARCHAR(50),
    PISODPTO        VARCHAR(50),
    CP              VARCHAR(50),
    LOCALIDAD       VARCHAR(50),
    PROVINCIA       VARCHAR(50),
    PAIS            VARCHAR(50),
    CONSTRAINT PK_DIRECCIONES PRIMARY KEY (IDDIRECCION)
);

/* Phones and other contacts (TIPO "Laboral", MEDIO "Telefono", ...). */
CREATE TABLE COMUNICACIONES (
    IDCOMUNICAR     BIGINT NOT NULL,
    IDCTA           BIGINT,
    TIPO            VARCHAR(50),
    MEDIO           VARCHAR(50),
    DETALLE         VARCHAR(50),
    CONSTRAINT PK_COMUNICACIONES PRIMARY KEY (IDCOMUNICAR)
);

/* Vouchers.  CODIGO: 0 Factura, 2 Nota de Debito, 6 Nota de Credito,
   5 Recibo.  CANCELADA: 0 in force, 11 annulled.  NUMERO is
   "0001-00000001" (branch, number; the letter is not stored). */
CREATE TABLE CUENTASMOVIMIENTOS (
    IDCUENTASMOVIMIENTOS BIGINT NOT NULL,
    IDCTA           BIGINT NOT NULL,
    NUMERO          VARCHAR(15),
    FECHA           DATE,
    CODIGO          SMALLINT DEFAULT 0,
    IMPORTE         NUMERIC(18,2) DEFAULT 0,
    BONIFICACION    NUMERIC(18,2) DEFAULT 0,
    RECARGO         NUMERIC(18,2) DEFAULT 0,
    IVA1            NUMERIC(18,2) DEFAULT 0,
    IVA2            NUMERIC(18,2) DEFAULT 0,
    IMPUESTOS       NUMERIC(18,2) DEFAULT 0,
    TOTAL           NUMERIC(18,2) COMPUTED BY (
                        COALESCE(IMPORTE, 0) - COALESCE(BONIFICACION, 0)
                        + COALESCE(RECARGO, 0) + COALESCE(IVA1, 0)
                        + COALESCE(IVA2, 0) + COALESCE(IMPUESTOS, 0)),
    SALDO           NUMERIC(18,2) DEFAULT 0,
    CANCELADA       SMALLINT DEFAULT 0,
    IDVENDEDOR      BIGINT DEFAULT 0 NOT NULL,
    OBSERVACIONES   VARCHAR(255),
    CONSTRAINT PK_CUENTASMOVIMIENTOS PRIMARY KEY (IDCUENTASMOVIMIENTOS)
);

/* Voucher lines, which are also the stock movements (CANTIDAD negative
   for goods leaving).  IDARTICULO 0 = a line without article. */
CREATE TABLE ARTICULOSMOVIMIENTOS (
    ID              BIGINT NOT NULL,
    IDARTICULO      BIGINT DEFAULT 0 NOT NULL,
    IDCUENTASMOVIMIENTOS BIGINT NOT NULL,
    FECHA           DATE,
    CANTIDAD        INTEGER,
    DETALLE         VARCHAR(50),
    COSTO           NUMERIC(18,2) DEFAULT 0,
    CONSTRAINT PK_ARTICULOSMOVIMIENTOS PRIMARY KEY (ID)
);

/* Numbered values: 1 and 2 are the IVA rates in percent; 100 x letter
   (A = 1, B = 2) + branch is the last number issued for that letter and
   branch.  VALOR keeps decimals (a rate of 10.5). */
CREATE TABLE CODIGOS (
    ID              INTEGER NOT NULL,
    VALOR           NUMERIC(18,4),
    CONSTRAINT PK_CODIGOS PRIMARY KEY (ID)
);

/* Every number issued, per letter (1 = A, 2 = B) and branch: a number is
   spent once issued, whether its voucher stays in force or is annulled.  The
   voucher rows do not carry their letter, so this is where two vouchers
   under one letter, branch and number are refused.  Written in the same
   transaction as the voucher. */
CREATE TABLE NUMEROS_EMITIDOS (
    LETRA           SMALLINT NOT NULL,
    SUCURSAL        INTEGER NOT NULL,
    NUMERO          BIGINT NOT NULL,
    IDCUENTASMOVIMIENTOS BIGINT,
    CONSTRAINT PK_NUMEROS_EMITIDOS PRIMARY KEY (LETRA, SUCURSAL, NUMERO)
);

/* The electronic regime (ARCA's authorization of each voucher), switched on per
   installation by its one row in ELECTRONICA; without it the programs issue
   pre-printed vouchers.  AMBIENTE: 1 homologation, 2 production.  PUNTOS_VENTA:
   the electronic points of sale, "3" or "3,4".  UMBRAL_IDENTIFICACION: the total
   from which a final consumer must be identified.  ALICUOTA_IVA: the company's
   rate as ARCA names it (5 = 21 %).  INICIO_ACTIVIDADES and INGRESOS_BRUTOS:
   the issuer's start of activities and gross income tax number, printed on
   every electronic voucher.  AUTORIZADOR 1: on a server, the authorizer service
   sends every voucher to ARCA and the stations store theirs and wait for its
   result at most ESPERA_AUTORIZADOR_MS (0: each station authorizes its own; the
   embedded single station always does).  CONTINGENCIAS: what Confirma may offer when
   ARCA cannot be reached, any of ESPERA (the voucher waits), CAEA (the advance
   code) and CAI (the pre-printed form), "ESPERA,CAEA,CAI".  The paths of the certificate and its key
   are each station's (Electronica.ini), never here. */
CREATE TABLE ELECTRONICA (
    ID              INTEGER NOT NULL,
    CUIT            BIGINT NOT NULL,
    AMBIENTE        SMALLINT NOT NULL,
    PUNTOS_VENTA    VARCHAR(100) NOT NULL,
    TIEMPO_MAXIMO_MS INTEGER DEFAULT 5000 NOT NULL,
    UMBRAL_IDENTIFICACION NUMERIC(18,2) DEFAULT 10000000 NOT NULL,
    ALICUOTA_IVA    SMALLINT DEFAULT 5 NOT NULL,
    INICIO_ACTIVIDADES DATE,
    INGRESOS_BRUTOS VARCHAR(30),
    AUTORIZADOR     SMALLINT DEFAULT 0 NOT NULL,
    ESPERA_AUTORIZADOR_MS INTEGER DEFAULT 20000 NOT NULL,
    CONTINGENCIAS   VARCHAR(30) DEFAULT 'ESPERA,CAEA' NOT NULL,
    CONSTRAINT PK_ELECTRONICA PRIMARY KEY (ID),
    CONSTRAINT CK_ELECTRONICA_ID CHECK (ID = 1),
    CONSTRAINT CK_ELECTRONICA_AMBIENTE CHECK (AMBIENTE IN (1, 2))
);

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

/* The login ticket of ARCA's login service, one per service and environment for
   the whole installation: a second login while one is valid is refused by ARCA.
   The station that logs in holds its row locked meanwhile. */
CREATE TABLE ELECTRONICA_TICKETS (
    SERVICIO        VARCHAR(40) NOT NULL,
    AMBIENTE        SMALLINT NOT NULL,
    TOKEN           VARCHAR(4000) CHARACTER SET ASCII,
    SIGN            VARCHAR(1000) CHARACTER SET ASCII,
    GENERACION      TIMESTAMP,
    VENCIMIENTO     TIMESTAMP,
    CONSTRAINT PK_ELECTRONICA_TICKETS PRIMARY KEY (SERVICIO, AMBIENTE)
);

/* The last number ARCA authorized per electronic point of sale and voucher type
   (1, 2, 3 Factura, Nota de Debito, Nota de Credito A; 6, 7, 8 the same B).  The
   station that sends a voucher of a series holds its row locked until the answer
   is stored, so one request of a series is under way at a time. */
CREATE TABLE ELECTRONICA_CONTADORES (
    PTOVTA          INTEGER NOT NULL,
    CBTETIPO        SMALLINT NOT NULL,
    ULTIMO          BIGINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_ELECTRONICA_CONTADORES PRIMARY KEY (PTOVTA, CBTETIPO)
);

/* The fiscal state of each electronic voucher, written with the voucher and
   before and after every request: 1 ready, 2 sending (committed before the
   request leaves), 3 authorized, 4 rejected (the voucher row and its lines are
   removed; this row keeps why), 5 uncertain (sent, answer lost: only asking ARCA
   tells), 6 blocked (ARCA holds another voucher under its number).  SOLICITUD is
   the request as sent (JSON), RESPUESTA the answer's XML.  FORMA_PAGO (1
   Contado, 2 Cta.Cte., 3 Tarjeta), TARJETA and CUPON are what its print shows
   and the voucher row does not keep; IMPRESO is when a station took it to print
   (a voucher authorized later is printed then, once). */
CREATE TABLE COMPROBANTES_ELECTRONICOS (
    IDCUENTASMOVIMIENTOS BIGINT NOT NULL,
    PTOVTA          INTEGER NOT NULL,
    CBTETIPO        SMALLINT NOT NULL,
    NUMERO          BIGINT DEFAULT 0 NOT NULL,
    ESTADO          SMALLINT NOT NULL,
    SOLICITUD       VARCHAR(2000),
    CAE             VARCHAR(14),
    CAE_VENCIMIENTO DATE,
    OBSERVACIONES   VARCHAR(2000),
    RESPUESTA       VARCHAR(8000),
    CODIGO          VARCHAR(60),
    MENSAJE         VARCHAR(1000),
    INTENTOS        INTEGER DEFAULT 0 NOT NULL,
    CAMBIO          TIMESTAMP,
    FORMA_PAGO      SMALLINT DEFAULT 1 NOT NULL,
    TARJETA         VARCHAR(36),
    CUPON           VARCHAR(20),
    IMPRESO         TIMESTAMP,
    CONSTRAINT PK_COMPROBANTES_ELECTRONICOS PRIMARY KEY (IDCUENTASMOVIMIENTOS),
    CONSTRAINT CK_CBTEELEC_ESTADO CHECK (ESTADO BETWEEN 1 AND 6)
);

/* The credit notes with which Marquel annulled an authorized invoice: the note's
   voucher row and the invoice's.  A note ARCA rejects is removed, and the invoice
   it annulled is in force again (CANCELADA 0); a note prints the goods it took
   back as the quantities returned. */
CREATE TABLE ANULACIONES_ELECTRONICAS (
    IDNOTA          BIGINT NOT NULL,
    IDFACTURA       BIGINT NOT NULL,
    CONSTRAINT PK_ANULACIONES_ELECTRONICAS PRIMARY KEY (IDNOTA)
);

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

CREATE TABLE ELECTRONICA_CAEA_SIN_MOVIMIENTO (
    CAEA            VARCHAR(14) NOT NULL,
    PTOVTA          INTEGER NOT NULL,
    ESTADO          SMALLINT NOT NULL,
    CODIGO          VARCHAR(60),
    MENSAJE         VARCHAR(1000),
    CAMBIO          TIMESTAMP,
    CONSTRAINT PK_ELECTRONICA_CAEA_SIN_MOV PRIMARY KEY (CAEA, PTOVTA)
);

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

/* Named lists of texts, one item per line ("Tipos de direcciones",
   "Provincias"). */
CREATE TABLE LISTAS (
    LISTA           VARCHAR(50) NOT NULL,
    ITEMS           BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_LISTAS PRIMARY KEY (LISTA)
);

/* ------------------------------------------------------------------ */
/* Indexes                                                             */
/* ------------------------------------------------------------------ */

CREATE INDEX IX_CUENTAS_TIPO ON CUENTAS (TIPO);
CREATE INDEX IX_CUENTAS_RAZONSOCIAL ON CUENTAS (RAZONSOCIAL);
-- The customers stored since a program's last read are found by this index.
CREATE INDEX IX_CUENTAS_TRANSACCION ON CUENTAS (TRANSACCION);
CREATE INDEX IX_ARTICULOS_CODIGO ON ARTICULOS (CODIGO);
CREATE INDEX IX_VENDEDORES_APELLIDO ON VENDEDORES (APELLIDO);
CREATE INDEX IX_DIRECCIONES_IDCTA ON DIRECCIONES (IDCTA);
CREATE INDEX IX_COMUNICACIONES_IDCTA ON COMUNICACIONES (IDCTA);
-- No index on (CODIGO, CANCELADA): nearly every voucher is an invoice in force, and
-- such an index only makes the engine build a bitmap of the whole table for every
-- list of invoices. The lists go by the key, the number, the customer or the date.
CREATE INDEX IX_CTAMOV_NUMERO ON CUENTASMOVIMIENTOS (NUMERO);
CREATE INDEX IX_CTAMOV_IDCTA ON CUENTASMOVIMIENTOS (IDCTA);
-- A list by dates is read in pages by date and key along this index, from its first
-- date on; an index of the date alone would leave the pages to walk the key from the
-- first voucher ever.
CREATE INDEX IX_CTAMOV_FECHA_ID ON CUENTASMOVIMIENTOS (FECHA, IDCUENTASMOVIMIENTOS);
CREATE INDEX IX_ARTMOV_IDCUENTASMOVIMIENTOS ON ARTICULOSMOVIMIENTOS (IDCUENTASMOVIMIENTOS);
CREATE INDEX IX_ARTMOV_IDARTICULO ON ARTICULOSMOVIMIENTOS (IDARTICULO);
-- A series' vouchers in one state, and its highest number read downwards from the
-- top: each read costs the same however long the series is.
CREATE INDEX IX_CBTEELEC_SERIE ON COMPROBANTES_ELECTRONICOS (PTOVTA, CBTETIPO, ESTADO);
CREATE DESCENDING INDEX IX_CBTEELEC_NUMERO ON COMPROBANTES_ELECTRONICOS (PTOVTA, CBTETIPO, NUMERO);
CREATE INDEX IX_CBTEELEC_ESTADO ON COMPROBANTES_ELECTRONICOS (ESTADO);
-- The authorized vouchers not printed yet, found by their state and print: a handful
-- among every voucher ever authorized.
CREATE INDEX IX_CBTEELEC_IMPRESO ON COMPROBANTES_ELECTRONICOS (ESTADO, IMPRESO);

CREATE INDEX IX_CBTECAEA_ESTADO ON COMPROBANTES_CAEA (ESTADO);

/* ------------------------------------------------------------------ */
/* Key sequences                                                       */
/* ------------------------------------------------------------------ */

CREATE SEQUENCE G_CUENTAS;
CREATE SEQUENCE G_ARTICULOS;
CREATE SEQUENCE G_VENDEDORES;
CREATE SEQUENCE G_DIRECCIONES;
CREATE SEQUENCE G_COMUNICACIONES;
CREATE SEQUENCE G_CUENTASMOVIMIENTOS;
CREATE SEQUENCE G_ARTICULOSMOVIMIENTOS;

/* ------------------------------------------------------------------ */
/* Key triggers                                                        */
/* ------------------------------------------------------------------ */
/* Key 0 or null: next value of the table's sequence.  Explicit key above
   the sequence: the sequence is advanced to at least that key (sequences
   only ever move forward, also when two stations do this at once). */

SET TERM ^ ;

CREATE TRIGGER CUENTAS_BI FOR CUENTAS
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE ACTUAL BIGINT;
BEGIN
    IF (NEW.IDCTA IS NULL OR NEW.IDCTA = 0) THEN
        NEW.IDCTA = NEXT VALUE FOR G_CUENTAS;
    ELSE
    BEGIN
        ACTUAL = GEN_ID(G_CUENTAS, 0);
        IF (NEW.IDCTA > ACTUAL) THEN
            ACTUAL = GEN_ID(G_CUENTAS, NEW.IDCTA - ACTUAL);
    END
END^

/* Every stored customer carries the number of the transaction that stored it.
   A program that read the customers notes the oldest transaction still
   active at that moment: anything its read could not see bears that number
   or a higher one, also when it commits much later, so the next read asks
   only for those rows.  A generator value would not do: a transaction that
   takes one before the read and commits after it would be missed. */
CREATE TRIGGER CUENTAS_BIU_TRANSACCION FOR CUENTAS
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
BEGIN
    NEW.TRANSACCION = CURRENT_TRANSACTION;
END^

CREATE TRIGGER ARTICULOS_BI FOR ARTICULOS
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE ACTUAL BIGINT;
BEGIN
    IF (NEW.IDARTICULOS IS NULL OR NEW.IDARTICULOS = 0) THEN
        NEW.IDARTICULOS = NEXT VALUE FOR G_ARTICULOS;
    ELSE
    BEGIN
        ACTUAL = GEN_ID(G_ARTICULOS, 0);
        IF (NEW.IDARTICULOS > ACTUAL) THEN
            ACTUAL = GEN_ID(G_ARTICULOS, NEW.IDARTICULOS - ACTUAL);
    END
END^

CREATE TRIGGER VENDEDORES_BI FOR VENDEDORES
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE ACTUAL BIGINT;
BEGIN
    IF (NEW.IDVENDEDOR IS NULL OR NEW.IDVENDEDOR = 0) THEN
        NEW.IDVENDEDOR = NEXT VALUE FOR G_VENDEDORES;
    ELSE
    BEGIN
        ACTUAL = GEN_ID(G_VENDEDORES, 0);
        IF (NEW.IDVENDEDOR > ACTUAL) THEN
            ACTUAL = GEN_ID(G_VENDEDORES, NEW.IDVENDEDOR - ACTUAL);
    END
END^

CREATE TRIGGER DIRECCIONES_BI FOR DIRECCIONES
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE ACTUAL BIGINT;
BEGIN
    IF (NEW.IDDIRECCION IS NULL OR NEW.IDDIRECCION = 0) THEN
        NEW.IDDIRECCION = NEXT VALUE FOR G_DIRECCIONES;
    ELSE
    BEGIN
        ACTUAL = GEN_ID(G_DIRECCIONES, 0);
        IF (NEW.IDDIRECCION > ACTUAL) THEN
            ACTUAL = GEN_ID(G_DIRECCIONES, NEW.IDDIRECCION - ACTUAL);
    END
END^

CREATE TRIGGER COMUNICACIONES_BI FOR COMUNICACIONES
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE ACTUAL BIGINT;
BEGIN
    IF (NEW.IDCOMUNICAR IS NULL OR NEW.IDCOMUNICAR = 0) THEN
        NEW.IDCOMUNICAR = NEXT VALUE FOR G_COMUNICACIONES;
    ELSE
    BEGIN
        ACTUAL = GEN_ID(G_COMUNICACIONES, 0);
        IF (NEW.IDCOMUNICAR > ACTUAL) THEN
            ACTUAL = GEN_ID(G_COMUNICACIONES, NEW.IDCOMUNICAR - ACTUAL);
    END
END^

CREATE TRIGGER CUENTASMOVIMIENTOS_BI FOR CUENTASMOVIMIENTOS
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE ACTUAL BIGINT;
BEGIN
    IF (NEW.IDCUENTASMOVIMIENTOS IS NULL OR NEW.IDCUENTASMOVIMIENTOS = 0) THEN
        NEW.IDCUENTASMOVIMIENTOS = NEXT VALUE FOR G_CUENTASMOVIMIENTOS;
    ELSE
    BEGIN
        ACTUAL = GEN_ID(G_CUENTASMOVIMIENTOS, 0);
        IF (NEW.IDCUENTASMOVIMIENTOS > ACTUAL) THEN
            ACTUAL = GEN_ID(G_CUENTASMOVIMIENTOS, NEW.IDCUENTASMOVIMIENTOS - ACTUAL);
    END
END^

CREATE TRIGGER ARTICULOSMOVIMIENTOS_BI FOR ARTICULOSMOVIMIENTOS
ACTIVE BEFORE INSERT POSITION 0
AS
DECLARE ACTUAL BIGINT;
BEGIN
    IF (NEW.ID IS NULL OR NEW.ID = 0) THEN
        NEW.ID = NEXT VALUE FOR G_ARTICULOSMOVIMIENTOS;
    ELSE
    BEGIN
        ACTUAL = GEN_ID(G_ARTICULOSMOVIMIENTOS, 0);
        IF (NEW.ID > ACTUAL) THEN
            ACTUAL = GEN_ID(G_ARTICULOSMOVIMIENTOS, NEW.ID - ACTUAL);
    END
END^

/* ------------------------------------------------------------------ */
/* Procedures used by the programs                                     */
/* ------------------------------------------------------------------ */
/* Called with EXECUTE PROCEDURE; the outputs come back as one row. */

/* New account.  IDCTA 0: fresh key.  The key used is returned in CLAVE. */
CREATE PROCEDURE CUENTAS_INSERT (
    IDCTA           BIGINT,
    TIPO            SMALLINT,
    CUIT            VARCHAR(15),
    IVA             SMALLINT,
    RAZONSOCIAL     VARCHAR(50),
    DOMICILIO       BIGINT,
    COMUNICACIONES  BIGINT,
    DESCUENTO       NUMERIC(9,2),
    SALDO           NUMERIC(18,2),
    IDVENDEDOR      BIGINT)
RETURNS (
    CLAVE           BIGINT)
AS
BEGIN
    INSERT INTO CUENTAS (IDCTA, CUIT, DOMICILIO, RAZONSOCIAL, TIPO, IVA,
                         COMUNICACIONES, DESCUENTO, SALDO, IDVENDEDOR)
    VALUES (:IDCTA, COALESCE(:CUIT, ''), COALESCE(:DOMICILIO, 0), :RAZONSOCIAL,
            :TIPO, :IVA, COALESCE(:COMUNICACIONES, 0), COALESCE(:DESCUENTO, 0),
            COALESCE(:SALDO, 0), COALESCE(:IDVENDEDOR, 0))
    RETURNING IDCTA INTO :CLAVE;
END^

/* New address of an account.  IDDIRECCION 0: fresh key, returned in CLAVE. */
CREATE PROCEDURE DIRECCIONES_INSERT (
    IDDIRECCION     INTEGER,
    IDCTA           BIGINT,
    TIPO            VARCHAR(50),
    CALLE           VARCHAR(50),
    NRO             VARCHAR(50),
    PISODPTO        VARCHAR(50),
    CP              VARCHAR(50),
    LOCALIDAD       VARCHAR(50),
    PROVINCIA       VARCHAR(50),
    PAIS            VARCHAR(50))
RETURNS (
    CLAVE           INTEGER)
AS
BEGIN
    INSERT INTO DIRECCIONES (IDDIRECCION, IDCTA, TIPO, CALLE, NRO, PISODPTO,
                             CP, LOCALIDAD, PROVINCIA, PAIS)
    VALUES (:IDDIRECCION, :IDCTA, :TIPO, :CALLE, :NRO, :PISODPTO,
            :CP, :LOCALIDAD, :PROVINCIA, :PAIS)
    RETURNING IDDIRECCION INTO :CLAVE;
END^

/* New contact row (phone) of an account.  IDCOMUNICAR 0: fresh key,
   returned in CLAVE. */
CREATE PROCEDURE COMUNICACIONES_INSERT (
    IDCOMUNICAR     BIGINT,
    IDCTA           BIGINT,
    TIPO            VARCHAR(50),
    MEDIO           VARCHAR(50),
    DETALLE         VARCHAR(50))
RETURNS (
    CLAVE           BIGINT)
AS
BEGIN
    INSERT INTO COMUNICACIONES (IDCOMUNICAR, IDCTA, TIPO, MEDIO, DETALLE)
    VALUES (:IDCOMUNICAR, :IDCTA, :TIPO, :MEDIO, :DETALLE)
    RETURNING IDCOMUNICAR INTO :CLAVE;
END^

/* New voucher.  IDCUENTASMOVIMIENTOS 0: fresh key, returned in CLAVE.
   TOTAL is computed by the table. */
CREATE PROCEDURE CUENTASMOVIMIENTOS_INSERT (
    IDCUENTASMOVIMIENTOS BIGINT,
    IDCTA           BIGINT,
    NUMERO          VARCHAR(15),
    FECHA           DATE,
    CODIGO          SMALLINT,
    IMPORTE         NUMERIC(18,2),
    BONIFICACION    NUMERIC(18,2),
    RECARGO         NUMERIC(18,2),
    IVA1            NUMERIC(18,2),
    IVA2            NUMERIC(18,2),
    IMPUESTOS       NUMERIC(18,2),
    SALDO           NUMERIC(18,2),
    CANCELADA       SMALLINT,
    IDVENDEDOR      BIGINT,
    OBSERVACIONES   VARCHAR(255))
RETURNS (
    CLAVE           BIGINT)
AS
BEGIN
    INSERT INTO CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA,
                                    CODIGO, IMPORTE, BONIFICACION, RECARGO,
                                    IVA1, IVA2, IMPUESTOS, SALDO, CANCELADA,
                                    IDVENDEDOR, OBSERVACIONES)
    VALUES (:IDCUENTASMOVIMIENTOS, :IDCTA, :NUMERO, :FECHA,
            :CODIGO, :IMPORTE, :BONIFICACION, :RECARGO,
            :IVA1, :IVA2, :IMPUESTOS, :SALDO, COALESCE(:CANCELADA, 0),
            COALESCE(:IDVENDEDOR, 0), :OBSERVACIONES)
    RETURNING IDCUENTASMOVIMIENTOS INTO :CLAVE;
END^

/* Voucher line.  ID 0: new line with a fresh key.  Another ID: that line
   is rewritten when it exists, otherwise inserted with that key.  NUEVO
   returns the key of the line. */
CREATE PROCEDURE ARTICULOSMOVIMIENTOS_IU (
    ID              BIGINT,
    IDARTICULO      BIGINT,
    IDCUENTASMOVIMIENTOS BIGINT,
    FECHA           DATE,
    CANTIDAD        INTEGER,
    DETALLE         VARCHAR(50),
    COSTO           NUMERIC(18,2))
RETURNS (
    NUEVO           BIGINT)
AS
BEGIN
    IF (ID IS NULL OR ID = 0) THEN
        INSERT INTO ARTICULOSMOVIMIENTOS (ID, IDARTICULO, IDCUENTASMOVIMIENTOS,
                                          FECHA, CANTIDAD, DETALLE, COSTO)
        VALUES (0, COALESCE(:IDARTICULO, 0), :IDCUENTASMOVIMIENTOS,
                :FECHA, :CANTIDAD, :DETALLE, :COSTO)
        RETURNING ID INTO :NUEVO;
    ELSE
        UPDATE OR INSERT INTO ARTICULOSMOVIMIENTOS (ID, IDARTICULO,
                                          IDCUENTASMOVIMIENTOS, FECHA,
                                          CANTIDAD, DETALLE, COSTO)
        VALUES (:ID, COALESCE(:IDARTICULO, 0), :IDCUENTASMOVIMIENTOS,
                :FECHA, :CANTIDAD, :DETALLE, :COSTO)
        MATCHING (ID)
        RETURNING ID INTO :NUEVO;
END^

/* Leaves VALOR in the CODIGOS row ID, creating the row when missing. */
CREATE PROCEDURE CODIGOS_U (
    ID              INTEGER,
    VALOR           NUMERIC(18,4))
AS
BEGIN
    UPDATE OR INSERT INTO CODIGOS (ID, VALOR)
    VALUES (:ID, :VALOR)
    MATCHING (ID);
END^

/* Rewrites the voucher IDCUENTASMOVIMIENTOS (all but its observations). */
CREATE PROCEDURE CUENTASMOVIMIENTOS_UPDATE (
    IDCUENTASMOVIMIENTOS BIGINT,
    IDCTA           BIGINT,
    NUMERO          VARCHAR(15),
    FECHA           DATE,
    CODIGO          SMALLINT,
    IMPORTE         NUMERIC(18,2),
    BONIFICACION    NUMERIC(18,2),
    RECARGO         NUMERIC(18,2),
    IVA1            NUMERIC(18,2),
    IVA2            NUMERIC(18,2),
    IMPUESTOS       NUMERIC(18,2),
    SALDO           NUMERIC(18,2),
    CANCELADA       SMALLINT,
    IDVENDEDOR      BIGINT)
AS
BEGIN
    UPDATE CUENTASMOVIMIENTOS
       SET IDCTA = :IDCTA,
           NUMERO = :NUMERO,
           FECHA = :FECHA,
           CODIGO = :CODIGO,
           IMPORTE = :IMPORTE,
           BONIFICACION = :BONIFICACION,
           RECARGO = :RECARGO,
           IVA1 = :IVA1,
           IVA2 = :IVA2,
           IMPUESTOS = :IMPUESTOS,
           SALDO = :SALDO,
           CANCELADA = COALESCE(:CANCELADA, 0),
           IDVENDEDOR = COALESCE(:IDVENDEDOR, 0)
     WHERE IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS;
END^

SET TERM ; ^

/* ------------------------------------------------------------------ */
/* Rights: any user of the installation                                */
/* ------------------------------------------------------------------ */

GRANT ALL ON EMPRESA TO PUBLIC;
GRANT ALL ON CUENTAS TO PUBLIC;
GRANT ALL ON ARTICULOS TO PUBLIC;
GRANT ALL ON VENDEDORES TO PUBLIC;
GRANT ALL ON DIRECCIONES TO PUBLIC;
GRANT ALL ON COMUNICACIONES TO PUBLIC;
GRANT ALL ON CUENTASMOVIMIENTOS TO PUBLIC;
GRANT ALL ON ARTICULOSMOVIMIENTOS TO PUBLIC;
GRANT ALL ON CODIGOS TO PUBLIC;
GRANT ALL ON NUMEROS_EMITIDOS TO PUBLIC;
GRANT ALL ON LISTAS TO PUBLIC;
GRANT ALL ON ELECTRONICA TO PUBLIC;
GRANT ALL ON ELECTRONICA_TICKETS TO PUBLIC;
GRANT ALL ON ELECTRONICA_CONTADORES TO PUBLIC;
GRANT ALL ON COMPROBANTES_ELECTRONICOS TO PUBLIC;
GRANT ALL ON ELECTRONICA_AUTORIZADOR TO PUBLIC;
GRANT ALL ON ANULACIONES_ELECTRONICAS TO PUBLIC;
GRANT ALL ON ELECTRONICA_CAEA_PUNTOS TO PUBLIC;
GRANT ALL ON ELECTRONICA_CAEA TO PUBLIC;
GRANT ALL ON COMPROBANTES_CAEA TO PUBLIC;
GRANT ALL ON ELECTRONICA_CAEA_SIN_MOVIMIENTO TO PUBLIC;
GRANT ALL ON TALONARIOS_CAI TO PUBLIC;
GRANT ALL ON COMPROBANTES_CAI TO PUBLIC;

GRANT USAGE ON SEQUENCE G_CUENTAS TO PUBLIC;
GRANT USAGE ON SEQUENCE G_ARTICULOS TO PUBLIC;
GRANT USAGE ON SEQUENCE G_VENDEDORES TO PUBLIC;
GRANT USAGE ON SEQUENCE G_DIRECCIONES TO PUBLIC;
GRANT USAGE ON SEQUENCE G_COMUNICACIONES TO PUBLIC;
GRANT USAGE ON SEQUENCE G_CUENTASMOVIMIENTOS TO PUBLIC;
GRANT USAGE ON SEQUENCE G_ARTICULOSMOVIMIENTOS TO PUBLIC;

GRANT EXECUTE ON PROCEDURE CUENTAS_INSERT TO PUBLIC;
GRANT EXECUTE ON PROCEDURE DIRECCIONES_INSERT TO PUBLIC;
GRANT EXECUTE ON PROCEDURE COMUNICACIONES_INSERT TO PUBLIC;
GRANT EXECUTE ON PROCEDURE CUENTASMOVIMIENTOS_INSERT TO PUBLIC;
GRANT EXECUTE ON PROCEDURE ARTICULOSMOVIMIENTOS_IU TO PUBLIC;
GRANT EXECUTE ON PROCEDURE CODIGOS_U TO PUBLIC;
GRANT EXECUTE ON PROCEDURE CUENTASMOVIMIENTOS_UPDATE TO PUBLIC;

COMMIT;
