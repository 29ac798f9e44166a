#include "ImprimirComprobante.h"

#include "DisposicionComprobante.h"
#include "IniFile.h"
#include "Plataforma.h"
#include "PlatformPrinter.h"

#include <algorithm>
#include <limits>
#include <QCoreApplication>

namespace {
IniFile impresorasIni()
{
    return IniFile(Plataforma::rutaArchivoSistema(QStringLiteral("Impresoras.ini")));
}
} // namespace

int ImpresoraDeLetra(int letra)
{
    const IniFile ini = impresorasIni();
    const qint64 indice = ini.readInteger(QStringLiteral("ImpresorasFacturas"),
                                          letra == 1 ? QStringLiteral("A") : QStringLiteral("B"), -1);
    if (indice < 0)
        return -1;
    return static_cast<int>(std::min<qint64>(indice, std::numeric_limits<int>::max()));
}

bool ImpresoraEnTexto(const QString &nombre)
{
    return impresorasIni()
               .readString(QStringLiteral("ModoImpresoras"), nombre, QString())
               .trimmed()
               .compare(QLatin1String("Texto"), Qt::CaseInsensitive) == 0;
}

void ImprimirComprobante(const DatosImpresion &datos)
{
    const std::unique_ptr<PlatformPrinter> impresora = PlatformPrinter::create();
    impresora->select(ImpresoraDeLetra(datos.letra));
    // Laid out before the job starts, so that a bad amount text leaves no half-printed page.
    const std::vector<TextoImpreso> textos =
        DisposicionComprobante(datos, [] { QCoreApplication::processEvents(); });
    impresora->beginDocument();
    QString fuente = FuenteDraft12;
    impresora->setFont(fuente);
    for (const TextoImpreso &t : textos) {
        if (t.fuente != fuente) {
            fuente = t.fuente;
            impresora->setFont(fuente);
        }
        impresora->drawText(10 * t.columna, 20 * t.linea, t.texto);
    }
    impresora->endDocument();
}
