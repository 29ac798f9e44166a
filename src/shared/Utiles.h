#pragma once

#include <QString>

// Left padding used for branch and voucher numbers.
QString RellenarIzquierda(const QString &texto, const QString &relleno, int ancho);

// Folder of the running program, absolute, without a trailing separator.
QString CarpetaPrograma();
