// Cost of one search key in a cached list: the ordered locate against a linear
// scan of the same list, at 10,000, 100,000 and 1,000,000 rows.
#include "Connection.h"
#include "Dataset.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace {

QString nombre(QRandomGenerator &azar)
{
    static const char *const partes[] = {"GARCIA", "gomez",   "Perez",   "LOPEZ", "Martinez",
                                         "DIAZ",   "Alvarez", "ROMERO",  "sosa",  "Torres",
                                         "RUIZ",   "Acosta",  "BENITEZ", "Medina"};
    QString texto;
    for (int i = 0; i < 3; ++i)
        texto += QString::fromLatin1(partes[azar.bounded(14)]) + QLatin1Char(' ');
    return texto + QString::number(azar.bounded(1000000));
}

// The search a list without an order would need: every row until the first match.
int scan(const Dataset &lista, int columna, const QString &prefijo)
{
    for (int i = 0; i < lista.count(); ++i)
        if (lista.valueAt(i, columna).toString().startsWith(prefijo, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Connection sinBase;
    std::printf("%10s %14s %14s %10s\n", "rows", "locate ns/key", "scan ns/key", "order ms");
    for (int filas : {10'000, 100'000, 1'000'000}) {
        QRandomGenerator azar(42);
        QList<QVariant> valores;
        valores.reserve(qsizetype{filas} * 2);
        for (int i = 0; i < filas; ++i) {
            valores.emplace_back(i);
            valores.emplace_back(nombre(azar));
        }
        Dataset lista(sinBase, {QStringLiteral("select")});
        lista.assign({QStringLiteral("ID"), QStringLiteral("RAZONSOCIAL")}, std::move(valores));
        QElapsedTimer reloj;
        reloj.start();
        lista.setOrder(QStringLiteral("RAZONSOCIAL"));
        const qint64 ordenMs = reloj.elapsed();

        // Keys as an operator types them: each a longer prefix of some name, some with no match.
        QStringList claves;
        for (int i = 0; i < 2000; ++i) {
            const QString objetivo = lista.valueAt(azar.bounded(filas), 1).toString();
            claves << objetivo.left(1 + azar.bounded(8)).toLower() +
                          (i % 10 == 0 ? QStringLiteral("#") : QString());
        }
        reloj.restart();
        int encontrados = 0;
        for (const QString &clave : std::as_const(claves))
            encontrados += lista.locate(clave) ? 1 : 0;
        const double locateNs =
            static_cast<double>(reloj.nsecsElapsed()) / static_cast<double>(claves.size());

        const int muestras = filas >= 1'000'000 ? 20 : 200;
        reloj.restart();
        int escaneados = 0;
        for (int i = 0; i < muestras; ++i)
            escaneados += scan(lista, 1, claves[i]) >= 0 ? 1 : 0;
        const double scanNs = static_cast<double>(reloj.nsecsElapsed()) / muestras;
        std::printf("%10d %14.0f %14.0f %10lld   (found %d/%d, %d/%d)\n", filas, locateNs, scanNs,
                    static_cast<long long>(ordenMs), encontrados, static_cast<int>(claves.size()), escaneados,
                    muestras);
    }
    return 0;
}
