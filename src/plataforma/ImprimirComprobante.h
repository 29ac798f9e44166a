#pragma once

#include "DatosImpresion.h"

// Prints one copy of the voucher as one job on the printer that Impresoras.ini
// assigns to its letter (the default printer when none is). Throws PrinterError
// when the printer fails and ErrorConversion for an amount text that is not a number.
void ImprimirComprobante(const DatosImpresion &datos);

// Position of the printer assigned to a letter (1 = A, any other B); -1 for none.
int ImpresoraDeLetra(int letra);

// Whether Impresoras.ini marks the printer of that name (its queue) as one that
// takes its own text commands: section "ModoImpresoras", the name as key, the value
// "Texto" (any case). Any other value, or none, is a graphic printer.
bool ImpresoraEnTexto(const QString &nombre);
