#pragma once

#include "ImpresoraPlataforma.h"

#include <QFont>
#include <QHash>
#include <QString>

class QPainter;
class QPrinter;

// The platform printer over Qt's print system. Texts go to (x, y) in 1/120 inch
// whatever the device's resolution. A font asked for by name that the system
// lacks ("Draft 12cpi", "Draft 17cpi") becomes a fixed-pitch font of the pitch its
// name gives (12 or 17 characters per inch; 12 when the name says none).
class ImpresoraQt : public ImpresoraPlataforma
{
public:
    // Prints on the installed printer chosen by seleccionar.
    ImpresoraQt();
    // Writes the job to a PDF file instead, on a letter page measured from its corner.
    explicit ImpresoraQt(QString archivoPdf);
    ~ImpresoraQt() override;

    void seleccionar(int indice) override;
    void comenzarDocumento() override;
    void fijarFuente(const QString &nombre) override;
    void dibujarTexto(int x, int y, const QString &texto) override;
    void terminarDocumento() override;

    // The printer chosen, the default one's name until seleccionar runs.
    QString nombreImpresora() const;

private:
    QFont fuenteDe(const QString &nombre);

    QString FArchivoPdf;
    QString FNombre;
    bool FSeleccionada = false;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QPainter> FPainter;
    QHash<QString, QFont> FFuentes;
};
