/*
 * The table of the credit notes that annulled an authorized invoice (the same as
 * in esquema.sql), for a database made before it; scripts/migrar-electronica.sh
 * runs it. Until it exists Marquel annuls no electronic invoice and says so.
 */
SET AUTODDL ON;

/* The credit notes with which Marquel annulled an authorized invoice: the note's
   voucher row and the invoice's.  A note ARCA rejects is removed, and the invoice
   it annulled is in force again (CANCELADA 0); a note prints the goods it took
   back as the quantities returned. */
CREATE TABLE ANULACIONES_ELECTRONICAS (
    IDNOTA          BIGINT NOT NULL,
    IDFACTURA       BIGINT NOT NULL,
    CONSTRAINT PK_ANULACIONES_ELECTRONICAS PRIMARY KEY (IDNOTA)
);

GRANT ALL ON ANULACIONES_ELECTRONICAS TO PUBLIC;

COMMIT;
