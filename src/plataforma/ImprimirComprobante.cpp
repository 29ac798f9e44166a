#include "ImprimirComprobante.h"

#include "DisposicionComprobante.h"
#include "ImpresoraPlataforma.h"
#include "IniFile.h"
#include "Plataforma.h"

#include <algorithm>
#include <limits>
#include <QCoreApplication>

int ImpresoraDeLetra(int letra)
{
    const IniFile ini(Plataforma::rutaArchivoSistema(QStringLiteral("Impresoras.ini")));
    const qint64 indice = ini.readInteger(QStringLiteral("ImpresorasFacturas"),
                                          letra == 1 ? QStringLiteral("A") : QStringLiteral("B"), -1);
    if (indice < 0)
        return -1;
    return static_cast<int>(std::min<qint64>(indice, std::numeric_limits<int>::max()));
}

void ImprimirComprobante(const DatosImpresion &datos)
{
    const std::unique_ptr<ImpresoraPlataforma> impresora = ImpresoraPlataforma::crear();
    impresora->seleccionar(ImpresoraDeLetra(datos.letra));
    // Laid out before the job starts, so that a bad amount text leaves no half-printed page.
    const std::vector<TextoImpreso> textos =
        DisposicionComprobante(datos, [] { QCoreApplication::processEvents(); });
    impresora->comenzarDocumento();
    QString fuente = FuenteDraft12;
    impresora->fijarFuente(fuente);
    for (const TextoImpreso &t : textos) {
        if (t.fuente != fuente) {
            fuente = t.fuente;
            impresora->fijarFuente(fuente);
        }
        impresora->dibujarTexto(10 * t.columna, 20 * t.linea, t.texto);
    }
    impresora->terminarDocumento();
}
