#pragma once

#include <optional>
#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

class Dataset;

// What the header of the annulment window narrows the invoice list by.
struct FiltroFacturas
{
    qint64 sucursal = 0;
    qint64 numero = 0;
    // Customer chosen in the header; 0 = every customer.
    qint64 idCuenta = 0;
    std::optional<QDate> desde;
    std::optional<QDate> hasta;
};

// The invoice query's lines and the values of its parameters. Every typed value
// travels as a bound parameter; only the customer key, a number read from the
// database, is written into the text, as digits.
struct ConsultaFacturas
{
    QStringList lineas;
    QList<QPair<QString, QVariant>> parametros;
    // Lists that may hold most invoices are read in pages by this key as they are
    // browsed; those narrowed to a number or a customer come whole.
    QString clavePaginas;

    // Closes the list, gives it these lines and parameters and opens it again. Throws DbError.
    void AbrirEn(Dataset &facturas) const;
};

// Every invoice in force, of every customer and date.
ConsultaFacturas ConsultaFacturasPlana();
// The invoices in force that the header asks for.
ConsultaFacturas ArmarConsultaFacturas(const FiltroFacturas &filtro);
