/*
 * Records in NUMEROS_EMITIDOS the numbers of the vouchers already stored that
 * it does not hold yet, and lists the numbers issued more than once.  Run
 * after loading vouchers by other means than the programs (scripts/crear-base.sh
 * does, after its data scripts), and by scripts/migrar-numeros.sh on a database
 * made before the table existed.
 *
 * A voucher row does not carry its letter: it is the customer's, A for an
 * Inscripto (IVA 1) and B for every other category, as the programs decide
 * it.  The stored number is "BBBB-NNNNNNNN" (branch, number).  Of a number
 * stored twice, the older voucher is recorded.
 */
SET TERM ^ ;
EXECUTE BLOCK
AS
BEGIN
    INSERT INTO NUMEROS_EMITIDOS (LETRA, SUCURSAL, NUMERO, IDCUENTASMOVIMIENTOS)
    SELECT v.LETRA, v.SUCURSAL, v.NUMERO, MIN(v.ID)
    FROM (SELECT IIF(c.IVA = 1, 1, 2) AS LETRA,
                 CAST(SUBSTRING(m.NUMERO FROM 1 FOR POSITION('-' IN m.NUMERO) - 1) AS INTEGER) AS SUCURSAL,
                 CAST(SUBSTRING(m.NUMERO FROM POSITION('-' IN m.NUMERO) + 1) AS BIGINT) AS NUMERO,
                 m.IDCUENTASMOVIMIENTOS AS ID
          FROM CUENTASMOVIMIENTOS m
          JOIN CUENTAS c ON c.IDCTA = m.IDCTA
          WHERE m.NUMERO SIMILAR TO '[0-9]+[-][0-9]+' AND CHAR_LENGTH(m.NUMERO) <= 24) v
    WHERE NOT EXISTS (SELECT 1 FROM NUMEROS_EMITIDOS e
                      WHERE e.LETRA = v.LETRA AND e.SUCURSAL = v.SUCURSAL AND e.NUMERO = v.NUMERO)
    GROUP BY v.LETRA, v.SUCURSAL, v.NUMERO;
END^
SET TERM ; ^
COMMIT;

/* Numbers held by more than one voucher of the same letter and branch. */
SELECT IIF(c.IVA = 1, 'A', 'B') AS LETRA, m.NUMERO AS NUMERO_EMITIDO_MAS_DE_UNA_VEZ,
       COUNT(*) AS VECES, LIST(m.IDCUENTASMOVIMIENTOS) AS COMPROBANTES
FROM CUENTASMOVIMIENTOS m
JOIN CUENTAS c ON c.IDCTA = m.IDCTA
WHERE m.NUMERO SIMILAR TO '[0-9]+[-][0-9]+' AND CHAR_LENGTH(m.NUMERO) <= 24
GROUP BY 1, 2
HAVING COUNT(*) > 1;
