// Key latency of the article search with a large list: each key from the key
// press to the repainted window, at 10,000, 100,000 and 300,000 articles.
#include "DatasetGrid.h"
#include "TBuscaStock.h"
#include "TmFacturacion.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

namespace {

QString palabra(QRandomGenerator &azar)
{
    static const char *const partes[] = {"TORNILLO", "tuerca", "Arandela", "CLAVO", "brocha", "PINZA",
                                         "Alicate",  "MECHA",  "lija",     "CINTA", "Pintura"};
    return QString::fromLatin1(partes[azar.bounded(11)]) + QLatin1Char(' ') +
           QString::number(azar.bounded(100000));
}

struct Medida
{
    double media = 0;
    double peor = 0;
};

// Sends one key and waits until the window has repainted.
template <class Tecla> Medida medir(int veces, Tecla tecla)
{
    Medida medida;
    QElapsedTimer reloj;
    for (int i = 0; i < veces; ++i) {
        reloj.start();
        tecla(i);
        QApplication::processEvents();
        const double ms = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
        medida.media += ms / veces;
        medida.peor = std::max(medida.peor, ms);
    }
    return medida;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TmFacturacion datos;
    mFacturacion = &datos;
    TBuscaStock busqueda;

    std::printf("%8s %-22s %10s %10s\n", "rows", "key", "mean ms", "worst ms");
    for (int filas : {10'000, 100'000, 300'000}) {
        QRandomGenerator azar(7);
        QList<QVariant> valores;
        valores.reserve(qsizetype{filas} * 4);
        for (int i = 0; i < filas; ++i) {
            valores.emplace_back(i + 1);
            valores.emplace_back(QString::number(azar.bounded(10'000'000)));
            valores.emplace_back(palabra(azar));
            valores.emplace_back(azar.bounded(100000) / 100.0);
        }
        datos.qStock.assign({QStringLiteral("IDARTICULOS"), QStringLiteral("CODIGO"),
                             QStringLiteral("DETALLE"), QStringLiteral("PRECIODEVENTA")},
                            std::move(valores));
        busqueda.show();
        QApplication::processEvents();
        QWidget *grilla = busqueda.DBGrid1;
        auto informe = [filas](const char *tecla, Medida medida) {
            std::printf("%8d %-22s %10.3f %10.3f\n", filas, tecla, medida.media, medida.peor);
        };
        const QByteArray texto = "12345678";
        informe("character", medir(200, [&](int i) {
                    if (i % 8 == 0)
                        for (int j = 0; j < 8; ++j)
                            QTest::keyClick(grilla, Qt::Key_Backspace);
                    QTest::keyClick(grilla, texto.at(i % 8));
                }));
        informe("backspace", medir(100, [&](int i) {
                    if (i % 4 == 0)
                        QTest::keyClicks(grilla, QStringLiteral("4321"));
                    QTest::keyClick(grilla, Qt::Key_Backspace);
                }));
        informe("down arrow", medir(200, [&](int) { QTest::keyClick(grilla, Qt::Key_Down); }));
        informe("page down", medir(100, [&](int) { QTest::keyClick(grilla, Qt::Key_PageDown); }));
        informe("ctrl-o (re-order)",
                medir(10, [&](int) { QTest::keyClick(grilla, Qt::Key_O, Qt::ControlModifier); }));
        QTest::keyClick(grilla, Qt::Key_Escape);
        QApplication::processEvents();
        QElapsedTimer reloj;
        reloj.start();
        busqueda.show();
        QApplication::processEvents();
        std::printf("%8d %-22s %10.3f\n", filas, "show", static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        busqueda.hide();
    }
    mFacturacion = nullptr;
    return 0;
}
