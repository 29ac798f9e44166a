#pragma once

#include "PlatformPrinter.h"

#include <QFont>
#include <QHash>
#include <QString>

class QPainter;
class QPrinter;

// The platform printer over Qt's print system. Texts go to (x, y) in 1/120 inch
// whatever the device's resolution. A font asked for by name that the system
// lacks ("Draft 12cpi", "Draft 17cpi") becomes a fixed-pitch font of the pitch its
// name gives (12 or 17 characters per inch; 12 when the name says none).
class QtPrinter : public PlatformPrinter
{
public:
    // Prints on the installed printer chosen by select.
    QtPrinter();
    // Writes the job to a PDF file instead, on a letter page measured from its corner.
    explicit QtPrinter(QString archivoPdf);
    ~QtPrinter() override;

    void select(int indice) override;
    void beginDocument() override;
    void setFont(const QString &nombre) override;
    void drawText(int x, int y, const QString &texto) override;
    void endDocument() override;

    // The printer chosen, the default one's name until select runs.
    QString nombreImpresora() const;

private:
    QFont fuenteDe(const QString &nombre);

    QString m_archivoPdf;
    QString m_nombre;
    bool m_seleccionada = false;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QHash<QString, QFont> m_fuentes;
};
