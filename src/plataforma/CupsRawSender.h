#pragma once

#include <QByteArray>
#include <QString>

// Jobs that reach a CUPS queue byte for byte (no filter touches them), through the
// CUPS library on the server it is set up for (CUPS_SERVER, client.conf).
class CupsRawSender
{
public:
    static bool queueExists(const QString &cola);
    // One job of one document. Throws PrinterError when the server refuses it.
    static void send(const QString &cola, const QString &titulo, const QByteArray &datos);
};
